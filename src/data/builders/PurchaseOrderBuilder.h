#pragma once
// purchasing: the printed purchase order's builder, with no widgets: a saved order's header and
// items from the order store, as the rows and texts the printed layout takes.
#include "base/MemTable.h"

#include <QDate>
#include <QString>
#include <optional>

namespace purchasing {

// The items of one order with their product name (NOME) and TOTAL = QUANT x CUSTO.
void LoadItems(vx::MemTable &items, int number);

struct Totals {
    double pedido = 0;   // sum of the items' totals
    double ipi = 0;      // IPI / 100 x total, over the items with IPI
    double total() const { return pedido + ipi; }
};
Totals OrderTotals(const vx::MemTable &items);

// The printed order's lines: one per item in the grid's order, then blank lines up to 24.
constexpr int kPrintedLines = 24;
void BuildPrintTable(vx::MemTable &print, const vx::MemTable &items);

// What the printed order shows above and below its lines.
struct PrintedOrderHead {
    QString pedido;          // the order number as stored
    QDate data, entrega;     // null when not given
    QString prazo, obs;
    int supplier = 0;        // FORNE; 0 when none
    Totals totals;
};

// A saved order as it prints: its lines in `print` (as BuildPrintTable makes them from the
// order's items) and its header; nothing without the order.
std::optional<PrintedOrderHead> BuildPrintedOrderRows(vx::MemTable &print, int number);

} // namespace purchasing
