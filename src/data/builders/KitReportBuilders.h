#pragma once
// kits: the kit listing's builder, with no widgets: the kits and their lines from the kit store,
// as the rows the listing's bands walk.
#include "platform/MemTable.h"

namespace kits {

// One row per component (KITID, CODIGO, NOME, VALOT, CODPROD, PRODUTO, QUANT, LINHA true), or one
// without a component (LINHA false) for a kit that has none, kits in code order and components
// in the order they were added. Lines of a code no kit has are left out.
void BuildKitListingRows(vx::MemTable &rows);

} // namespace kits
