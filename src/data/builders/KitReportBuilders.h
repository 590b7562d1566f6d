#pragma once
// kits: the kit listing's and the kit sheet's builders, with no widgets: the kits and their lines
// from the kit store, as the rows the reports' bands walk.
#include "base/MemTable.h"

namespace kits {

// One row per component (KITID, CODIGO, NOME, VALOT, CODPROD, PRODUTO, QUANT, LINHA true), or one
// without a component (LINHA false) for a kit that has none, kits in code order and components
// in the order they were added. Lines of a code no kit has are left out.
void BuildKitListingRows(vx::MemTable &rows);

// The sheet of one kit: its lines in the order read (CODIGO, CODPROD, NOME, QUANT, CUSTO), each
// with the cost of its product, null when no product has that code any more. None for a code
// longer than the kit code column.
void BuildKitSheetRows(vx::MemTable &rows, const QString &kitCode);

} // namespace kits
