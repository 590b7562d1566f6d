/*
 * Reads and writes purchase orders: headers in COMPRAS, their items in COMPPED (tied only by
 * CODPED holding the header's CODIGO), and receipt marks in PEDIDO_RECEBIDO. New order numbers
 * come from company::TakeOrderNumber, which is given the highest number either table holds.
 * Headers and items both draw ids from the COMPRAS generator. Amounts are rounded to three
 * decimals and range-checked by amount() before they are bound. OnOrder sums the items of recent
 * orders that have no receipt row, so MarkReceived is what takes an order out of that sum.
 */
#include "data/OrderStore.h"

#include "data/CompanyStore.h"
#include "core/DataScope.h"
#include "base/Errors.h"
#include "base/Locale.h"
#include "base/MemTable.h"

#include "base/Seams.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace purchasing {

namespace {
// Amounts are kept to three decimals, as orders have always been written; one the column
// cannot hold is refused in Portuguese before the database sees it.
double amount(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= vx::LargestAmount)
        throw vx::ConversionError(QStringLiteral("O valor %1 é maior do que o banco de dados aceita.").arg(value));
    // Example: 2,34567 becomes 2345,67 thousandths, rounds to 2346 and is kept as 2,346; halves
    // round away from zero.
    return std::round(value * 1000) / 1000;
}

// Items count as well: nothing ties them to a header, and a new order must not take over items
// left with their number.
int highestNumberInUse(fb::Connection *connection)
{
    // Example: headers up to 12 and items left under 15 give 15, so the next number handed out is
    // past both.
    return Scalar(QStringLiteral("select max(n) from (select max(codigo) as n from compras "
                                 "union all select max(codped) from compped)"),
                  {}, connection)
        .toInt();
}
} // namespace

int TakeNewOrder(fb::Connection *connection)
{
    int number = 0;
    // The number is taken and the header inserted in one scope that commits them together.
    RunInTransaction(
        [&] {
            TransactionScope scope(connection);
            number = company::TakeOrderNumber(connection, [connection] { return highestNumberInUse(connection); });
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
    // 0 stands for no order at all; otherwise this is the CODIGO of the first header the engine
    // returns.
    return header.isEmpty() ? 0 : header.integer(QStringLiteral("CODIGO"));
}

bool OrderExists(int number)
{
    return Scalar(QStringLiteral("select first 1 codigo from compras where codigo = ?"), {number}).isValid();
}

std::optional<OrderHead> ReadOrderHead(int number)
{
    QueryScope q(QStringLiteral("select first 1 forne, aplicacao, pagamento from compras where codigo = ?"), {number});
    // No header with that number gives none.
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
    // The line total counts a null quantity or cost as 0, so 3 at a null cost totals 0. The
    // product name is looked up per item and is null when no product has the code.
    LoadTable(items,
              QStringLiteral("select c.id, c.codigo, c.quant, c.custo, c.ipi, c.icm, "
                             "coalesce(c.quant, 0) * coalesce(c.custo, 0) as total, "
                             "(select first 1 p.nome from produtos p where p.codigo = c.codigo) as nome "
                             "from compped c where c.codped = ? order by c.id"),
              {number});
}

void WriteItem(int order, const QString &code, double quant, double cost, double icm, double ipi)
{
    // Item ids come from the same COMPRAS generator as headers. Each amount is rounded and
    // range-checked first, so a refused value throws before the insert.
    Exec(QStringLiteral("insert into compped (id,codped,codigo,quant,custo,icm,ipi) "
                        "values (GEN_ID(COMPRAS,1),?,?,?,?,?,?)"),
         {order, code, amount(quant), amount(cost), amount(icm), amount(ipi)});
}

void DeleteItem(int itemId) { Exec(QStringLiteral("delete from compped where id = ?"), {itemId}); }

void DeleteOrder(int number)
{
    // Header and items go in one unit, header first. Items are deleted by CODPED even when no
    // header existed.
    RunInTransaction([&] {
        Exec(QStringLiteral("delete from compras where codigo = ?"), {number});
        Exec(QStringLiteral("delete from compped where codped = ?"), {number});
    });
}

void DeleteAllOrders()
{
    // Deletes the headers, then every item, including items whose header is already gone.
    Exec(QStringLiteral("delete from compras"));
    Exec(QStringLiteral("delete from CompPed"));
}

void WritePendingHeader(vx::MemTable &header) { WritePendingRows(header, QStringLiteral("compras")); }

int WriteNewOrder(int supplier, const QDate &date, const QString &observation, const QVector<NewItem> &items,
                  fb::Connection *connection)
{
    // Number, header and items commit together at the end of one scope; a refused amount throws
    // before the commit is reached.
    TransactionScope scope(connection);
    const int number = company::TakeOrderNumber(connection, [connection] { return highestNumberInUse(connection); });
    Exec(QStringLiteral("insert into compras (id,codigo,forne,data,obs) values (GEN_ID(COMPRAS,1),?,?,?,?)"),
         {number, supplier, date, observation.left(60)}, connection);
    // Prepared once and run for each item, with ICM and IPI fixed at 0.
    PreparedStatement item(QStringLiteral("insert into compped (id,codped,codigo,quant,custo,icm,ipi) "
                                          "values (GEN_ID(COMPRAS,1),?,?,?,?,0,0)"),
                           connection);
    for (const NewItem &i : items)
        item.exec({number, i.code, amount(i.quant), amount(i.cost)});
    scope.commit();
    return number;
}

void MarkReceived(const QList<int> &orders, int document, const QString &user, fb::Connection *connection)
{
    RunInTransaction(
        [&] {
            // For each order number this adds one receipt row per header with that number. Headers
            // with a null id and headers already marked are skipped, so repeating the call adds
            // nothing, and a number without a header adds nothing.
            for (int order : orders)
                Exec(QStringLiteral("insert into pedido_recebido (pedido_id, codped, nfiscal, recebido, usuario) "
                                    "select c.id, c.codigo, cast(? as integer), cast(? as timestamp), cast(? as varchar(20)) "
                                    "from compras c where c.codigo = ? and c.id is not null "
                                    "and not exists (select 1 from pedido_recebido r where r.pedido_id = c.id)"),
                     {document, vx::now(), user.left(20), order}, connection);
        },
        3, connection);
}

bool IsReceived(int order, fb::Connection *connection)
{
    QueryScope q(QStringLiteral("select count(*) as n, "
                                "sum(iif(exists (select 1 from pedido_recebido r where r.pedido_id = c.id), 1, 0)) as recebidos "
                                "from compras c where c.codigo = ?"),
                 {order}, connection);
    if (!q.next())
        return false;
    const qint64 n = q.integer(QStringLiteral("N"));
    // Received only when every header with the number has a receipt row. Two headers with one
    // marked give n 2 and recebidos 1, so false; no header at all gives n 0 and false.
    return n > 0 && q.integer(QStringLiteral("RECEBIDOS")) == n;
}

QHash<QString, double> OnOrder(const QDate &since, fb::Connection *connection)
{
    // The open orders first (few: recent and not received), then one pass over the items from the
    // lowest open number on; the items table may have no index on the order number.
    QSet<int> open;
    int lowest = 0;
    {
        QueryScope q(QStringLiteral("select distinct c.codigo from compras c where c.data >= ? and c.codigo is not null "
                                    "and not exists (select 1 from pedido_recebido r where r.pedido_id = c.id)"),
                     {since}, connection);
        while (q.next()) {
            const int number = int(q.integer(QStringLiteral("CODIGO")));
            open.insert(number);
            // The first number seeds lowest and later ones only lower it: open orders 7, 3 and 9
            // give 3.
            lowest = open.size() == 1 ? number : std::min(lowest, number);
        }
    }
    QHash<QString, double> out;
    // With no open order, the item query does not run at all.
    if (open.isEmpty())
        return out;
    // Items from the lowest open number up are scanned, and only those of an open order add to
    // their product's total. With 3 and 7 open, the items of order 5 are read but skipped.
    QueryScope q(QStringLiteral("select codped, codigo, quant from compped where codped >= ?"), {lowest}, connection);
    while (q.next())
        if (open.contains(int(q.integer(QStringLiteral("CODPED")))))
            out[q.text(QStringLiteral("CODIGO"))] += q.number(QStringLiteral("QUANT"));
    return out;
}

} // namespace purchasing
