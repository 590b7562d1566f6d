#include "movements/MovementRules.h"
#include "core/DataModule.h"
#include "core/SqlHelpers.h"
#include "platform/Locale.h"
#include "platform/Seams.h"
#include "stock/LedgerRules.h"
#include "stock/ProductStore.h"

namespace movements {

namespace {

// Runs a lookup on the named query, hands its first row to `read` when there is one, and
// closes the query again, so no transaction stays open while the screen waits.
template <class Read>
bool lookUp(const QString &query, const QString &sql, Read read)
{
    NamedQuery &q = ExecNamedQuery(query, sql, QStringLiteral("open"));
    const bool found = !q.isEmpty();
    if (found)
        read(q);
    q.close();
    return found;
}

std::optional<QString> nameByCode(const QString &query, const QString &table, const QString &column, int code)
{
    QString name;
    if (!lookUp(query, QStringLiteral("select * from ") + table + QStringLiteral(" where codigo = ") + IntToSqlText(code),
                [&](NamedQuery &q) { name = q.text(column); }))
        return std::nullopt;
    return name;
}

} // namespace

ProductShown ShowProduct(const QString &code)
{
    ProductShown p;
    const std::optional<products::Product> stored = products::ProductByCode(code);
    if (!stored)
        return p;
    p.found = true;
    p.code = stored->code;
    p.name = stored->name;
    p.cost = vx::FormatFloat(QStringLiteral("0.0000"), stored->cost);
    p.supplier = stored->supplier ? QString::number(*stored->supplier) : QString();
    p.location = stored->location;
    p.supplierName = stored->supplierName;
    p.stock = vx::FormatFloat(QStringLiteral("0.#"), ledger::AllTimeBalance(p.code));
    return p;
}

KitShown ShowKit(const QString &kitCode)
{
    KitShown k;
    k.found = lookUp(QStringLiteral("kitmaster"), QStringLiteral("select * from kitmaster where codigo = ") + QuotedSql(kitCode),
                     [&](NamedQuery &q) {
                         k.name = QStringLiteral("[KIT] ") + q.text(QStringLiteral("NOME"));
                         k.value = vx::FormatFloat(QStringLiteral("0.0000"), q.number(QStringLiteral("VALOT")));
                     });
    return k;
}

std::optional<QString> SupplierName(int code)
{
    return nameByCode(QStringLiteral("fornecedor"), QStringLiteral("fornecedor"), QStringLiteral("NOME"), code);
}

std::optional<QString> CostCentreName(int code)
{
    return nameByCode(QStringLiteral("genero"), QStringLiteral("genero"), QStringLiteral("GENERO"), code);
}

std::optional<QString> ClientName(int code)
{
    return nameByCode(QStringLiteral("atualiza"), QStringLiteral("clientes"), QStringLiteral("NOME"), code);
}

QStringList CostCentreItems()
{
    QStringList items;
    NamedQuery &q = ExecNamedQuery(QStringLiteral("genero"), QStringLiteral("select * from genero order by codigo"), QStringLiteral("open"));
    for (; !q.eof(); q.next())
        items << PadNumberLeft(QStringLiteral("#0"), 10, q.number(QStringLiteral("CODIGO"))) + QStringLiteral(" - ")
                     + q.text(QStringLiteral("GENERO"));
    q.close();
    return items;
}

QString CostCentreOfItem(const QString &item) { return item.left(10).trimmed(); }

QString LotStockText(const QString &code, const QString &lot)
{
    return vx::FormatFloat(QStringLiteral("0.0"), ledger::LotBalance(code, lot, vx::today()));
}

} // namespace movements
