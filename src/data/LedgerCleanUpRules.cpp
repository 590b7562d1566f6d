/*
 * Empties the stock ledger: every line deleted first, then each product's ESTGERAL reset.
 */
#include "data/LedgerCleanUpRules.h"

#include "core/DataScope.h"
#include "data/LedgerRules.h"

namespace ledger {

void DeleteAllLines()
{
    Exec(QStringLiteral("delete from estfic"));
}

void ClearLedger()
{
    DeleteAllLines();
    ResetEstGeral();
}

} // namespace ledger
