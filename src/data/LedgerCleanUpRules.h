#pragma once
// ledger clean-up: emptying the whole stock ledger when a business starts its records afresh.
// Runs in the caller's unit, so the registers it goes with are emptied in the same transaction.

namespace ledger {

// "delete from estfic": every line of every product.
void DeleteAllLines();

// Every line gone and every product's ESTGERAL back to 0 (the stored ENTRADA, SAIDA and
// ESTOQUE stay as they are).
void ClearLedger();

} // namespace ledger
