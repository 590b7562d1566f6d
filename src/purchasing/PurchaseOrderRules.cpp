#include "purchasing/PurchaseOrderRules.h"

#include "data/CompanyStore.h"
#include "core/DataScope.h"
#include "core/SqlHelpers.h"
#include "base/MemTable.h"
#include "data/ProductStore.h"

#include <utility>

namespace purchasing {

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
    LoadItemRows(items, number);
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

namespace {
int g_orderToShow = 0;
}

void ShowOrderOnNextOpen(int number) { g_orderToShow = number; }

int TakeOrderToShow() { return std::exchange(g_orderToShow, 0); }

QString TotalText(double value) { return PadNumberLeft(QStringLiteral("#0.00"), 12, value); }

namespace {
void insertItem(int order, const Item &item)
{
    WriteItem(order, products::NormaliseCode(item.code), item.quant, item.cost, item.icm, item.ipi);
}
} // namespace

void InsertItem(int order, const Item &item) { insertItem(order, item); }

void ReplaceItem(int itemId, int order, const Item &item)
{
    RunInTransaction([&] {
        insertItem(order, item);
        DeleteItem(itemId);
    });
}

parties::Address CompanyAddress()
{
    const company::Record c = company::ReadCompany();
    return {c.name, c.address, c.city, c.state, c.cnpj, c.registration};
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
