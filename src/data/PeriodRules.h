#pragma once
// period: the ledger read over a window of dates, for the period reports (balances per product,
// entry and exit listings, the movement card, the purchase summary). The query texts are the
// system's own, every value bound; the plan is chosen by the window.
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>

class QueryScope;
namespace vx {
class MemTable;
}

namespace period {

// The previous-balance window of the balances starts here: older lines never count.
QDate PreviousWindowStart();

// A window this short is left to the optimiser (through a DATA index where the database has
// one); longer ones scan the ledger in storage order, which on a million rows beat the index by
// three to four times. No statement names an index: older databases have none.
constexpr int kIndexedWindowDays = 62;
bool ScansInStorageOrder(const QDate &from, const QDate &to);
QString PlanFor(const QDate &from, const QDate &to);

// A read of the ledger (or of the products a balance lists): the statement and the values bound
// to its marks. Made by the functions below and run here or by the builders of this layer; a
// report asks for rows (ForEachRow, or a builder), never for the text.
struct Read {
    QString sql;
    QVariantList params;
};
// Runs the read and hands each row to `row` (columns by their names in the texts below).
void ForEachRow(const Read &read, const std::function<void(const QueryScope &row)> &row);

// "select codigo,SUM(entrada) as eent, SUM(saida) as esai from estfic where ( data between ? and
// ?) group by codigo", with the plan of the window.
Read PeriodSumsRead(const QDate &from, const QDate &to);

struct Movement {
    double entries = 0; // eent
    double exits = 0;   // esai
};
// The grouped sums of the window, read once; unreadable
// sums count as 0.
QHash<QString, Movement> PeriodSums(const QDate &from, const QDate &to);

// Entry lines of a period (entry report), all of them or of one invoice ("0" lists all); an
// invoice that is no whole number selects nothing.
Read EntryLines(const QString &invoice, const QDate &from, const QDate &to);
// Exit lines of a period with the product's name and sale price (exit report), likewise.
Read ExitLines(const QString &invoice, const QDate &from, const QDate &to);
// Exit lines of a period, of one cost centre unless the code is all zeros; a cost centre that is
// no number is centre 0.
Read CostCentreExits(const QDate &from, const QDate &to, const QString &costCentre);
// Every line of one client (filtered by date by the caller); a client code that is no whole
// number selects nothing.
Read ClientLines(const QString &client);
// One product's lines between two dates, of one supplier (PEDIDO) and one client when above 0;
// a code longer than the column selects nothing.
Read CardLines(const QString &code, const QDate &from, const QDate &to, int supplier, int client);
// The products of the monthly balance (one group, whatever form its code is stored in) or of
// the supplier balance (one supplier), with the supplier's name as NOMEFORNE; every product
// when the code is 0.
Read BalanceProducts(bool bySupplier, int code);
// Entry lines of a period with product, supplier and group names, in date order. The group is
// matched in its stored text form: a group code that is not a number names no group.
Read PurchaseSummary(const QDate &from, const QDate &to);

// True when an invoice field asks for every invoice: "0" once trimmed.
bool AllInvoices(const QString &invoice);

} // namespace period
