#pragma once
// settings: the database-wide options: whether stock may go negative (EMPRESA.SCL1), and how long
// a purchase order counts as on order.
#include <QString>
#include <optional>

namespace settings {

// True when the company record refuses exits below zero (SCL1 = 1).
bool NegativeStockRefused();

// Sets SCL1 of every company row to 1 or 0; database errors reach the caller.
void StoreNegativeStockRefused(bool refused);

// How many days a purchase order not yet received counts as on order in the purchase suggestion
// (the shop's own setting, 60 unless set).
int OpenOrderDays();
// The days typed: a whole number from 1 to 3650; none otherwise.
std::optional<int> OpenOrderDaysFromText(const QString &typed);
// Both settings of the screen in one unit; database errors reach the caller, nothing written.
void StoreConfiguration(bool negativeStockRefused, int openOrderDays);

} // namespace settings
