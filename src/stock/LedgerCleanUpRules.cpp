/*
 * Empties the stock ledger: it deletes every EstFic line, then sets every product's estgeral to
 * '0', so the stored totals match the empty ledger.
 */
#include "stock/LedgerCleanUpRules.h"

#include "core/DataModule.h"
#include "stock/LedgerRules.h"

namespace ledger {

void DeleteAllLines()
{
    // There is no WHERE clause: every line of every product goes.
    ExecNamedQuery(QStringLiteral("Atualiza"), QStringLiteral("delete from estfic"), QStringLiteral("exec"));
}

void ClearLedger()
{
    DeleteAllLines();
    ResetEstGeral();
}

} // namespace ledger
