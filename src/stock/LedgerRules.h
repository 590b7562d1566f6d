#pragma once
// Stock is never stored: every figure is a sum over the product's ledger rows (ESTFIC) at the
// moment it is needed. This module holds those sums, one function per rule.
#include <QString>

namespace ledger {

// Sums of one product's rows; a null sum (no rows) or an unreadable one counts as 0.
struct Sums {
    double entries = 0;   // tent
    double exits = 0;     // tsai
    double balance() const { return entries - exits; }
};

// All-time rule: every row of the code, whatever its date (rows dated in the future count).
// The equality on CODIGO is what lets Firebird walk the ESTFIC(CODIGO) index.
QString AllTimeBalanceSql(const QString &code);

// Runs the all-time rule on the shared query Pesquisa and closes it again, so no transaction
// stays open behind the screen. Database errors reach the caller.
Sums AllTimeSums(const QString &code);
double AllTimeBalance(const QString &code);

} // namespace ledger
