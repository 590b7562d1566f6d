#pragma once
// settings: the one database-wide option, whether stock may go negative (EMPRESA.SCL1).

namespace settings {

// True when the company record refuses exits below zero (SCL1 = 1).
bool NegativeStockRefused();

// Sets SCL1 of every company row to 1 or 0; database errors reach the caller.
void StoreNegativeStockRefused(bool refused);

} // namespace settings
