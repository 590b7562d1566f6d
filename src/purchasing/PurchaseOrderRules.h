#pragma once
// purchasing: the rules of purchase orders (numbering, items, totals, the printed lines).
// Plain functions of values and the database, so they can be driven without a screen.
#include <QString>

namespace fb {
class Connection;
}
namespace vx {
class MemTable;
}

namespace purchasing {

// Takes the next order number from EMPRESA.SCL5 and creates the order's header row, in one unit:
// the company row is locked first, so two workstations never get the same number. A null SCL5
// counts as 0 (the first order is 1); a database without the company row gets one.
int TakeNewOrder(fb::Connection *connection = nullptr);

// The header of one order (every column of COMPRAS); no row when there is none.
void LoadOrder(vx::MemTable &header, int number);
// The first order the database gives, as the screen shows on opening; its number, or 0.
int LoadFirstOrder(vx::MemTable &header);

// The items of one order with their product name (NOME) and TOTAL = QUANT x CUSTO.
void LoadItems(vx::MemTable &items, int number);

struct Totals {
    double pedido = 0;   // sum of the items' totals
    double ipi = 0;      // IPI / 100 x total, over the items with IPI
    double total() const { return pedido + ipi; }
};
Totals OrderTotals(const vx::MemTable &items);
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
void DeleteItem(int itemId);
// Header and items go together.
void DeleteOrder(int number);

// The printed order's lines: one per item in the grid's order, then blank lines up to 24.
constexpr int kPrintedLines = 24;
void BuildPrintTable(vx::MemTable &print, const vx::MemTable &items);

} // namespace purchasing
