#include "settings/CompanyRules.h"
#include "core/DataScope.h"

namespace settings {

void LoadCompany(vx::MemTable &copy) { LoadWorkingSet(copy, QStringLiteral("EMPRESA"), QStringLiteral("Select * from empresa")); }

void WriteCompany(const QStringList &columns, const QVariantList &values)
{
    if (columns.isEmpty())
        return;
    QStringList sets, marks;
    for (const QString &c : columns) {
        sets << c + QStringLiteral(" = ?");
        marks << QStringLiteral("?");
    }
    RunInTransaction([&] {
        // No WHERE: the company record is the table's one row.
        if (Exec(QStringLiteral("update empresa set ") + sets.join(QStringLiteral(", ")), values) > 0)
            return;
        Exec(QStringLiteral("insert into empresa (") + columns.join(u',') + QStringLiteral(", SCL1, SCL5, VENDA) values (")
                 + marks.join(u',') + QStringLiteral(", 0, 0, 0)"),
             values);
    });
}

} // namespace settings
