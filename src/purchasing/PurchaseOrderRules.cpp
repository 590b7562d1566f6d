#include "purchasing/PurchaseOrderRules.h"

#include "core/DataScope.h"
#include "core/SqlHelpers.h"
#include "platform/MemTable.h"
#include "stock/ProductStore.h"

namespace purchasing {

int TakeNewOrder(fb::Connection *connection)
{
    int number = 0;
    RunInTransaction(
        [&] {
            TransactionScope scope(connection);
            // The lock waits for another workstation's numbering and then reads what it wrote.
            if (scope.lock(QStringLiteral("select scl5 from empresa with lock")) == 0)
                Exec(QStringLiteral("insert into empresa (scl5) values (0)"), {}, connection);
            const QVariant last = Scalar(QStringLiteral("select max(coalesce(scl5, 0)) from empresa"), {}, connection);
            number = last.toInt() + 1;
            Exec(QStringLiteral("update empresa set scl5 = ?"), {number}, connection);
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

void LoadItems(vx::MemTable &items, int number)
{
    if (items.columns().isEmpty()) {
        const struct {
            const char *name;
            QMetaType::Type type;
            const char *caption;
            const char *format;
        } columns[] = {{"CODIGO", QMetaType::QString, "Codigo", ""}, {"NOME", QMetaType::QString, "Nome", ""},
                       {"QUANT", QMetaType::Double, "Quant", ""},    {"CUSTO", QMetaType::Double, "Custo", "0.00"},
                       {"IPI", QMetaType::Int, "IPI", ""},           {"ICM", QMetaType::Int, "ICM", ""},
                       {"TOTAL", QMetaType::Double, "Total", "0.00"}, {"ID", QMetaType::Int, "ID", ""}};
        for (const auto &c : columns) {
            items.addColumn(QString::fromLatin1(c.name), c.type, QString::fromLatin1(c.format));
            items.setCaption(QString::fromLatin1(c.name), QString::fromLatin1(c.caption));
        }
    }
    LoadTable(items,
              QStringLiteral("select c.id, c.codigo, c.quant, c.custo, c.ipi, c.icm, "
                             "coalesce(c.quant, 0) * coalesce(c.custo, 0) as total, "
                             "(select first 1 p.nome from produtos p where p.codigo = c.codigo) as nome "
                             "from compped c where c.codped = ? order by c.id"),
              {number});
}

Totals OrderTotals(const vx::MemTable &items)
{
    Totals t;
    for (int row = 0; row < items.count(); ++row) {
        const double total = items.value(row, QStringLiteral("TOTAL")).toDouble();
        const double ipi = items.value(row, QStringLiteral("IPI")).toDouble();
        t.pedido += total;
        if (ipi != 0)
            t.ipi += ipi / 100.0 * total;
    }
    return t;
}

QString TotalText(double value) { return PadNumberLeft(QStringLiteral("#0.00"), 12, value); }

namespace {
void insertItem(int order, const Item &item)
{
    Exec(QStringLiteral("insert into compped (id,codped,codigo,quant,custo,icm,ipi) "
                        "values (GEN_ID(COMPRAS,1),?,?,?,?,?,?)"),
         {order, products::NormaliseCode(item.code), FloatToSqlText(item.quant), FloatToSqlText(item.cost), FloatToSqlText(item.icm),
          FloatToSqlText(item.ipi)});
}
} // namespace

void InsertItem(int order, const Item &item) { insertItem(order, item); }

void ReplaceItem(int itemId, int order, const Item &item)
{
    RunInTransaction([&] {
        insertItem(order, item);
        Exec(QStringLiteral("delete from compped where id = ?"), {itemId});
    });
}

void DeleteItem(int itemId) { Exec(QStringLiteral("delete from compped where id = ?"), {itemId}); }

void DeleteOrder(int number)
{
    RunInTransaction([&] {
        Exec(QStringLiteral("delete from compras where codigo = ?"), {number});
        Exec(QStringLiteral("delete from compped where codped = ?"), {number});
    });
}

void BuildPrintTable(vx::MemTable &print, const vx::MemTable &items)
{
    print.defineColumns({});
    for (const char *text : {"CODIGO", "NOME", "CLASSE"})
        print.addColumn(QString::fromLatin1(text), QMetaType::QString);
    for (const char *number : {"ENTRADA", "CUSTO", "ENT", "SAI"})
        print.addColumn(QString::fromLatin1(number), QMetaType::Double);
    for (int row = 0; row < items.count(); ++row) {
        print.append();
        print.setValue(QStringLiteral("CODIGO"), items.value(row, QStringLiteral("CODIGO")).toString().left(14));
        print.setValue(QStringLiteral("NOME"), items.value(row, QStringLiteral("NOME")).toString().left(25));
        print.setValue(QStringLiteral("ENTRADA"), items.value(row, QStringLiteral("QUANT")));
        print.setValue(QStringLiteral("CUSTO"), items.value(row, QStringLiteral("CUSTO")));
        print.setValue(QStringLiteral("ENT"), items.value(row, QStringLiteral("ICM")));
        print.setValue(QStringLiteral("SAI"), items.value(row, QStringLiteral("IPI")));
    }
    while (print.count() < kPrintedLines) {
        print.append();
        print.setValue(QStringLiteral("CLASSE"), QStringLiteral("1233"));
    }
    // The items come first in their order and the blank lines fill the page.
    print.first();
}

} // namespace purchasing
