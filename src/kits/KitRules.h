#pragma once
// kits: the rules of the kit register and the composition editor, as plain functions of texts
// and the database, so they can be driven without the screens.
#include "data/KitStore.h"

#include <QString>
#include <optional>

namespace vx {
class MemTable;
}

namespace kits {

// The kit's lines, with VALOR: the cost of each line's
// product (0 when no product has that code any more).
void LoadKitLines(vx::MemTable &lines, const QString &kitCode);
// Sum of product cost times quantity over the lines loaded by LoadKitLines.
double CompositionCost(const vx::MemTable &lines);
// How the editor shows it: width 12, two decimals.
QString CostText(double cost);

} // namespace kits
