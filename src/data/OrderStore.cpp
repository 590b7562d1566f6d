#include "data/OrderStore.h"

#include "data/CompanyStore.h"
#include "core/DataScope.h"
#include "platform/Errors.h"
#include "platform/Locale.h"
#include "platform/MemTable.h"

#include <cmath>

namespace purchasing {

namespace {
// Amounts are kept to three decimals, as orders have always been written; one the column
// cannot hold is refused in Portuguese before the database sees it.
double amount(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= vx::LargestAmount)
        throw vx::ConversionError(QStringLiteral("O valor %1 é maior do que o banco de dados aceita.").arg(value));
    return std::round(value * 1000) / 1000;
}
} // namespace

int TakeNewOrder(fb::Connection *connection)
{
    int number = 0;
    RunInTransaction(
        [&] {
            TransactionScope scope(connection);
            number = company::TakeOrderNumber(connection, [connection] {
                // Items count as well: nothing ties them to a header, and a new order must not
                // take over items left with their number.
                return Scalar(QStringLiteral("select max(n) from (select max(codigo) as n from compras "
                                             "union all select max(codped) from compped)"),
                              {}, connection)
                    .toInt();
            });
            Exec(QStringLiteral("insert into compras (id,codigo) values (GEN_ID(COMPRAS,1),?)"), {number}, connection);
            scope.commit();
        },
        5, connection);
    return number;
}

void LoadOrder(vx::MemTable &header, int number)
{
    LoadTable(header, QStringLiteral("select * from compras where codigo = ?"), {number});
}

int LoadFirstOrder(vx::MemTable &header)
{
    LoadTable(header, QStringLiteral("select first 1 * from compras"));
    return header.isEmpty() ? 0 : header.integer(QStringLiteral("CODIGO"));
}

bool OrderExists(int number)
{
    return Scalar(QStringLiteral("select first 1 codigo from compras where codigo = ?"), {number}).isValid();
}

std::optional<OrderHead> ReadOrderHead(int number)
{
    QueryScope q(QStringLiteral("select first 1 forne, aplicacao, pagamento from compras where codigo = ?"), {number});
    if (!q.next())
        return std::nullopt;
    return OrderHead{int(q.integer(QStringLiteral("FORNE"))), q.text(QStringLiteral("APLICACAO")),
                     q.text(QStringLiteral("PAGAMENTO"))};
}

void LoadOrderList(vx::MemTable &rows)
{
    // The supplier's name is looked up by FORNE: the order keeps only the code.
    LoadTable(rows, QStringLiteral("select c.codigo, c.data, c.obs, "
                                   "(select first 1 f.nome from fornecedor f where f.codigo = c.forne) as nome "
                                   "from compras c order by c.codigo desc"));
}

void LoadItemRows(vx::MemTable &items, int number)
{
    LoadTable(items,
              QStringLiteral("select c.id, c.codigo, c.quant, c.custo, c.ipi, c.icm, "
                             "coalesce(c.quant, 0) * coalesce(c.custo, 0) as total, "
                             "(select first 1 p.nome from produtos p where p.codigo = c.codigo) as nome "
                             "from compped c where c.codped = ? order by c.id"),
              {number});
}

void WriteItem(int order, const QString &code, double quant, double cost, double icm, double ipi)
{
    Exec(QStringLiteral("insert into compped (id,codped,codigo,quant,custo,icm,ipi) "
                        "values (GEN_ID(COMPRAS,1),?,?,?,?,?,?)"),
         {order, code, amount(quant), amount(cost), amount(icm), amount(ipi)});
}

void DeleteItem(int itemId) { Exec(QStringLiteral("delete from compped where id = ?"), {itemId}); }

void DeleteOrder(int number)
{
    RunInTransaction([&] {
        Exec(QStringLiteral("delete from compras where codigo = ?"), {number});
        Exec(QStringLiteral("delete from compped where codped = ?"), {number});
    });
}

void DeleteAllOrders()
{
    Exec(QStringLiteral("delete from compras"));
    Exec(QStringLiteral("delete from CompPed"));
}

void WritePendingHeader(vx::MemTable &header) { WritePendingRows(header, QStringLiteral("compras")); }

} // namespace purchasing
