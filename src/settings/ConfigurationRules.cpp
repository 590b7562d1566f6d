#include "settings/ConfigurationRules.h"
#include "core/DataModule.h"
#include "core/SqlHelpers.h"

namespace settings {

bool NegativeStockRefused()
{
    NamedQuery &empresa =
        ExecNamedQuery(QStringLiteral("Empresa"), QStringLiteral("select * from empresa"), QStringLiteral("open"));
    const QVariant scl1 = empresa.value(QStringLiteral("SCL1"));
    empresa.close();
    return !scl1.isNull() && scl1.toInt() == 1;
}

void StoreNegativeStockRefused(bool refused)
{
    // No WHERE: the company record is the table's one row.
    ExecNamedQuery(QStringLiteral("Atualiza"),
                   QStringLiteral("update empresa  set SCL1 = ")
                       + QuotedSql(refused ? QStringLiteral("1") : QStringLiteral("0")),
                   QStringLiteral("exec"));
}

} // namespace settings
