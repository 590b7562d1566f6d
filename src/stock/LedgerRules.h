#pragma once
// ledger: the stock ledger ESTFIC and every rule that reads or writes it. Stock is never stored:
// every figure is a sum over the product's ledger rows at the moment it is needed. Screens and
// reports call these; none writes ledger SQL of its own.
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

namespace ledger {

// What a sum read from the ledger counts as: a null sum (no rows) or one that cannot be read as
// a number counts as 0. The one decision every balance makes.
double SumValue(const QVariant &sum);

// Sums of one product's rows.
struct Sums {
    double entries = 0;   // tent
    double exits = 0;     // tsai
    double balance() const { return entries - exits; }
};

// All-time rule: every row of the code, whatever its date (rows dated in the future count).
// The equality on CODIGO is what lets Firebird walk the ESTFIC(CODIGO) index.
QString AllTimeBalanceSql(const QString &code);
Sums AllTimeSums(const QString &code);
double AllTimeBalance(const QString &code);

// Dated-window rule: the rows from 1 January 2001 to `today` inclusive.
QString DatedWindowSql(const QDate &today);
QString DatedBalanceSql(const QString &code, const QDate &today);
double DatedBalance(const QString &code, const QDate &today);

// Lot rule: the rows of one lot (SDATA) within the dated window.
QString LotBalanceSql(const QString &code, const QString &lot, const QDate &today);
double LotBalance(const QString &code, const QString &lot, const QDate &today);

// Grouped sums over the whole ledger, read once; each product is then found in memory rather
// than summed on its own. The natural plan keeps Firebird from walking the code index, which
// measured eight times slower on a million rows.
inline const QString kGroupedSumsSql = QStringLiteral(
    "Select codigo, sum(saida) as tsai, sum(entrada) as tent from estfic group by codigo PLAN (ESTFIC NATURAL)");

class GroupedBalances {
public:
    // Reads the grouped sums (query "pesquisa").
    static GroupedBalances Read();
    // The ESTGERAL recomputation for reports that keep the figures in their own copy: every
    // product's ESTGERAL is set to 0 in the database first, then the sums are read.
    static GroupedBalances ResetAndRead();

    // The code's balance, compared whole and case-sensitively; 0 for a code without rows.
    double balance(const QString &code) const { return m_balance.value(code, 0.0); }
    bool contains(const QString &code) const { return m_balance.contains(code); }
    int size() const { return int(m_balance.size()); }

private:
    QHash<QString, double> m_balance;
};

// "update produtos set estgeral = '0'": the first step of every recomputation.
void ResetEstGeral();
// The recomputation that stores the balance in the database, rounded to whole units.
void StoreEstGeral(const QString &code, double balance);

// Lines of one product.
int LineCount(const QString &code);
// Deletes every line of the code; returns how many went.
qint64 DeleteLines(const QString &code);

// The initial stock of a product: one entry line, "Estoque Inicial", on the date given.
void PostInitialStock(const QString &code, const QDate &date, double quantity);

} // namespace ledger
