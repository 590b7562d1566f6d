#pragma once
// purchasing: the rules of purchase orders (numbering, items, totals, the printed lines).
// Plain functions of values and the database, so they can be driven without a screen.
#include "data/OrderStore.h"
#include "data/PartyStore.h"
#include "data/builders/PurchaseOrderBuilder.h"

#include <QString>

namespace vx {
class MemTable;
}

namespace purchasing {

// LoadItems, OrderTotals and the printed lines (BuildPrintTable) are the printed order's
// builder's (data/builders/PurchaseOrderBuilder.h).

// How the screen and the printed order show a total: "#0.00" padded to 12.
QString TotalText(double value);

struct Item {
    QString code;   // product code as typed; written as products::NormaliseCode makes it
    double quant = 0;
    double cost = 0;
    double icm = 0;
    double ipi = 0;
};
void InsertItem(int order, const Item &item);
// The changed item is written as a new row and the old one removed in the same unit, so a
// refused write leaves the old item where it was.
void ReplaceItem(int itemId, int order, const Item &item);

// The company's name and address as a printed order shows them (its first row); empty texts
// when there is none.
parties::Address CompanyAddress();

// The order the order screen shows when it next opens, instead of the first one (a screen that
// made orders opens it for review by name). Taken once: the opening after shows the first again.
void ShowOrderOnNextOpen(int number);
int TakeOrderToShow();

} // namespace purchasing
