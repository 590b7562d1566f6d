#pragma once
// registers clean-up: the groups of tables the clean-up screen empties, top to bottom.
#include <QString>
#include <vector>

namespace registers {

struct CleanUpGroup {
    const char *box;     // the S/N field that chooses the group
    QString label;       // its caption
    QString question;    // asked before the group is emptied
};

// The five groups in the screen's order: products, stock ledger, purchases, clients, suppliers.
const std::vector<CleanUpGroup> &CleanUpGroups();

// Runs the statements of group `index` as one unit: all of them or, when one fails, none (the
// DbError reaches the caller with the group as it was).
void EmptyGroup(int index);

} // namespace registers
