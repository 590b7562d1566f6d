#include "kits/KitRules.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/SqlHelpers.h"
#include "platform/Locale.h"
#include "platform/MemTable.h"

#include <QHash>

namespace kits {

namespace {
QString probeSql(const QString &code)
{
    return QStringLiteral("select * from KitMaster where codigo = ") + QuotedSql(code);
}
} // namespace

void LoadKits(vx::MemTable &set)
{
    LoadWorkingSet(set, QStringLiteral("KitMaster"), QStringLiteral("select * from KitMaster order by codigo"));
    set.setCaption(QStringLiteral("VALOT"), QStringLiteral("VALOR"));
    set.setDisplayFormat(QStringLiteral("VALOT"), QStringLiteral("0.00"));
}

bool KitExists(const QString &code)
{
    NamedQuery &q = ExecNamedQuery(QStringLiteral("KitMaster"), probeSql(code), QStringLiteral("open"));
    const bool found = !q.eof();
    q.close();
    return found;
}

void InsertKit(const QString &code)
{
    ExecNamedQuery(QStringLiteral("Atualiza"),
                   QStringLiteral("insert into KitMaster (id,codigo) values (GEN_ID(KITMASTER,1),") + QuotedSql(code) + u')',
                   QStringLiteral("exec"));
}

bool DeleteKit(int id, const QString &code)
{
    bool deleted = false;
    RunInTransaction([&] {
        deleted = Exec(QStringLiteral("delete from KitMaster where id = ") + IntToSqlText(id)) > 0;
        if (deleted)
            Exec(QStringLiteral("delete from KitProd where codigo = ") + QuotedSql(code));
    });
    return deleted;
}

void LoadKitLines(vx::MemTable &lines, const QString &kitCode)
{
    LoadWorkingSet(lines, QStringLiteral("KitProd"), QStringLiteral("select * from KitProd where codigo = ") + QuotedSql(kitCode));
    // The cost of each line's product, read once for the whole kit; the first product of a
    // code counts, as a lookup by code finds it.
    QHash<QString, double> costs;
    QueryScope q(QStringLiteral("select codigo, custo from produtos where codigo in "
                                "(select codprod from kitprod where codigo = ?)"),
                 {kitCode});
    while (q.next())
        if (!costs.contains(q.text(QStringLiteral("CODIGO"))))
            costs.insert(q.text(QStringLiteral("CODIGO")), q.number(QStringLiteral("CUSTO")));
    if (!lines.hasColumn(QStringLiteral("VALOR")))
        lines.addColumn(QStringLiteral("VALOR"), QMetaType::Double, QStringLiteral("0.00"));
    for (int r = 0; r < lines.count(); ++r)
        lines.setValue(r, QStringLiteral("VALOR"), costs.value(lines.value(r, QStringLiteral("CODPROD")).toString(), 0.0));
    // Filled in for the grid, not changed by the user.
    lines.acceptChanges();
    lines.setDisplayFormat(QStringLiteral("QUANT"), QStringLiteral("0"));
    lines.setCaption(QStringLiteral("CODPROD"), QStringLiteral("Cod Produto"));
    lines.setCaption(QStringLiteral("NOME"), QStringLiteral("Nome"));
    lines.first();
}

double CompositionCost(const vx::MemTable &lines)
{
    double total = 0;
    for (int r = 0; r < lines.count(); ++r)
        total += lines.value(r, QStringLiteral("VALOR")).toDouble() * lines.value(r, QStringLiteral("QUANT")).toDouble();
    return total;
}

QString CostText(double cost) { return PadNumberLeft(QStringLiteral("0.00"), 12, cost); }

void AddKitLine(const QString &kitCode, const QString &productCode, const QString &name, double quantity)
{
    ExecNamedQuery(QStringLiteral("atualiza"),
                   QStringLiteral("insert into kitprod (id,codigo,codprod,nome,quant) values (GEN_ID(KITPROD,1),")
                       + QuotedSql(kitCode) + u',' + QuotedSql(productCode) + u',' + QuotedSql(name.left(19)) + u','
                       + QuotedSql(FloatToSqlText(quantity)) + u')',
                   QStringLiteral("exec"));
}

void DeleteKitLine(int id)
{
    ExecNamedQuery(QStringLiteral("atualiza"),
                   QStringLiteral("delete from kitprod where id = ") + QuotedSql(vx::FormatFloat(QStringLiteral("0"), id)),
                   QStringLiteral("exec"));
}

} // namespace kits
