/*
 * Builds the printed purchase order from a saved order. BuildPrintedOrderRows first reads the
 * header through LoadOrder, then the items through LoadItems. It then gets the totals from those
 * items and the page lines from BuildPrintTable. The item columns defined in LoadItems are the
 * names that OrderTotals and BuildPrintTable read back, so a renamed column must change in all
 * three. The functions share no state beyond the tables passed to them.
 */
#include "data/builders/PurchaseOrderBuilder.h"

#include "data/OrderStore.h"
#include "data/RegisterRules.h"

namespace purchasing {

void LoadItems(vx::MemTable &items, int number)
{
    // Columns are added only while the table has none, so loading a second order into the same
    // table keeps one set of columns.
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
    // Rows are filled into the columns above, whether they were just added or already there.
    LoadItemRows(items, number);
}

// IPI is a percentage of each item's TOTAL. For example, TOTAL 200 with IPI 10 adds 200 to pedido
// and 20 to ipi, so total() is 220. An empty table gives zeros.
Totals OrderTotals(const vx::MemTable &items)
{
    Totals t;
    for (int row = 0; row < items.count(); ++row) {
        const double total = items.value(row, QStringLiteral("TOTAL")).toDouble();
        const double ipi = items.value(row, QStringLiteral("IPI")).toDouble();
        t.pedido += total;
        // Items whose IPI is zero or missing add nothing to ipi.
        if (ipi != 0)
            t.ipi += ipi / 100.0 * total;
    }
    return t;
}

void BuildPrintTable(vx::MemTable &print, const vx::MemTable &items)
{
    // The column list is emptied before the print columns are added, so the table holds only these
    // seven.
    print.defineColumns({});
    for (const char *text : {"CODIGO", "NOME", "CLASSE"})
        print.addColumn(QString::fromLatin1(text), QMetaType::QString);
    for (const char *number : {"ENTRADA", "CUSTO", "ENT", "SAI"})
        print.addColumn(QString::fromLatin1(number), QMetaType::Double);
    for (int row = 0; row < items.count(); ++row) {
        print.append();
        // CODIGO is cut to 14 characters and NOME to 25.
        print.setValue(QStringLiteral("CODIGO"), items.value(row, QStringLiteral("CODIGO")).toString().left(14));
        print.setValue(QStringLiteral("NOME"), items.value(row, QStringLiteral("NOME")).toString().left(25));
        print.setValue(QStringLiteral("ENTRADA"), items.value(row, QStringLiteral("QUANT")));
        print.setValue(QStringLiteral("CUSTO"), items.value(row, QStringLiteral("CUSTO")));
        // The item's ICM fills ENT and its IPI fills SAI.
        print.setValue(QStringLiteral("ENT"), items.value(row, QStringLiteral("ICM")));
        print.setValue(QStringLiteral("SAI"), items.value(row, QStringLiteral("IPI")));
    }
    // Padding stops at kPrintedLines. An order with more items than that keeps every item and gets
    // no blank lines.
    while (print.count() < kPrintedLines) {
        print.append();
        // Blank lines carry only this CLASSE text.
        print.setValue(QStringLiteral("CLASSE"), QStringLiteral("1233"));
    }
    // The items come first in their order and the blank lines fill the page.
    print.first();
}

std::optional<PrintedOrderHead> BuildPrintedOrderRows(vx::MemTable &print, int number)
{
    vx::MemTable header;
    LoadOrder(header, number);
    // No header row means no such order, so the print table is left untouched.
    if (header.isEmpty())
        return std::nullopt;
    header.first();
    PrintedOrderHead h;
    h.pedido = header.text(QStringLiteral("CODIGO")).trimmed();
    h.data = header.value(QStringLiteral("DATA")).toDate();
    h.entrega = header.value(QStringLiteral("ENTREGA")).toDate();
    h.prazo = header.text(QStringLiteral("PRAZO"));
    h.obs = header.text(QStringLiteral("OBS"));
    // A FORNE that WholeCode rejects becomes supplier 0.
    h.supplier = registers::WholeCode(header.text(QStringLiteral("FORNE"))).value_or(0);
    vx::MemTable items;
    LoadItems(items, number);
    h.totals = OrderTotals(items);
    // The totals are taken from the items before BuildPrintTable copies them into the page lines.
    BuildPrintTable(print, items);
    return h;
}

} // namespace purchasing
