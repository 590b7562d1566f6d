/*
 * Carries one order number from another screen to the next opening of the order screen, formats
 * totals for display, and writes order items with the product code normalised. Replacing an item
 * inserts the new row and then deletes the old one, both inside one RunInTransaction call.
 */
#include "purchasing/PurchaseOrderRules.h"

#include "data/CompanyStore.h"
#include "core/DataScope.h"
#include "core/SqlHelpers.h"
#include "base/MemTable.h"
#include "data/ProductStore.h"

#include <utility>

namespace purchasing {

namespace {
int g_orderToShow = 0;
}

void ShowOrderOnNextOpen(int number) { g_orderToShow = number; }

// std::exchange returns the stored number and resets it to 0, so only the first call after
// ShowOrderOnNextOpen sees the number and any later call returns 0.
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

} // namespace purchasing
