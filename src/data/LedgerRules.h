#pragma once
// ledger: the stock ledger ESTFIC and every rule that reads or writes it. Stock is never stored:
// every figure is a sum over the product's ledger rows at the moment it is needed. Screens and
// reports call these; none writes ledger SQL of its own.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <future>
#include <optional>

namespace fb {
class Connection;
}
namespace vx {
class MemTable;
}

namespace ledger {

// Every rule below runs on the data module's connection, with its values bound, and inside
// the caller's open TransactionScope when there is one (a receipt line, a posting): its statements
// then commit or roll back with the caller's unit. `on` names another connection instead (a
// second workstation in one process: the tests and benchmarks); null means the data module's.

// What a sum read from the ledger counts as: a null sum (no rows) or one that cannot be read as
// a number counts as 0. The one decision every balance makes.
double SumValue(const QVariant &sum);
// Each code's entries less exits from a query grouped by CODIGO, read on `connection`.
QHash<QString, double> ReadGroupedSums(fb::Connection &connection, const QString &sql, const QString &entries,
                                       const QString &exits, const QVariantList &params = {});

// A stock compared with 0 as the screens show it ("0.#", one decimal): one that shows as 0 is
// none. Quantities are DOUBLE, so 0,1 + 0,2 - 0,3 adds up to a remainder, never exactly 0; every
// rule that asks whether a stock is none asks here.
bool StockIsNone(double stock);

// Sums of one product's rows.
struct Sums {
    double entries = 0;   // tent
    double exits = 0;     // tsai
    double balance() const { return entries - exits; }
};

// All-time rule: every row of the code, whatever its date (rows dated in the future count).
// The equality on CODIGO is what lets Firebird walk the ESTFIC(CODIGO) index. One mark: the code.
inline const QString kAllTimeBalanceSql =
    QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = ?");
Sums AllTimeSums(const QString &code, fb::Connection *on = nullptr);
double AllTimeBalance(const QString &code, fb::Connection *on = nullptr);

// Dated-window rule: the rows from 1 January 2001 to `today` inclusive. Two marks: the dates.
inline const QString kDatedWindowSql = QStringLiteral(" and ( data between ? and ?)");
double DatedBalance(const QString &code, const QDate &today, fb::Connection *on = nullptr);

// Lot rule: the rows of one lot (SDATA) within the dated window.
double LotBalance(const QString &code, const QString &lot, const QDate &today);

// Grouped sums over the whole ledger, read once; each product is then found in memory rather
// than summed on its own. The natural plan keeps Firebird from walking the code index, which
// measured eight times slower on a million rows.
inline const QString kGroupedSumsSql = QStringLiteral(
    "Select codigo, sum(saida) as tsai, sum(entrada) as tent from estfic group by codigo PLAN (ESTFIC NATURAL)");

// The dated-window rule for every code at once: each code's rows from 1 January 2001 to `day`
// inclusive (a row dated that day is before the end of it). Two marks: the dates.
inline const QString kDatedGroupedSumsSql =
    QStringLiteral("Select codigo, sum(saida) as tsai, sum(entrada) as tent from estfic where ( data between ? and ?) "
                   "group by codigo PLAN (ESTFIC NATURAL)");

class GroupedBalances {
public:
    // Reads the grouped sums.
    static GroupedBalances Read();
    // Every code's dated-window balance at the end of `day`, on `on` when given (a posting's unit).
    static GroupedBalances ReadDated(const QDate &day, fb::Connection *on = nullptr);
    // The same read on an attachment of its own in another thread.
    static std::future<GroupedBalances> ReadDatedAside(const QDate &day);
    // The same read on an attachment of its own in another thread (see ReadAside): the caller
    // loads what it prints in the same time.
    static std::future<GroupedBalances> ReadAside();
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

// ESTGERAL set to 0 for every product: the first step of every recomputation, and the clean-up's.
void ResetEstGeral();

// Lines of one product.
int LineCount(const QString &code);
// Deletes every line of the code; returns how many went.
qint64 DeleteLines(const QString &code);

// The initial stock of a product: one entry line, "Estoque Inicial", on the date given.
void PostInitialStock(const QString &code, const QDate &date, double quantity);

// Every line without a lot (null or empty SDATA) gets the lot "0". Served by the SDATA index, so
// once the ledger is tidy it touches nothing.
void NormaliseLots();

// ---------------------------------------------------------------- correcting lines

// The product and period whose lines the line editor lists.
struct LinePeriod {
    QString code;
    QDate firstDay, lastDay;
};
// The days are "dd/mm/yy" texts as typed; one that is no date throws ConversionError.
LinePeriod PeriodOfLines(const QString &code, const QString &firstDay, const QString &lastDay);
// Replaces the rows of `lines` with the product's lines of the period, in date order (every
// column of ESTFIC). A code longer than the column selects nothing.
void LoadPeriodLines(vx::MemTable &lines, const LinePeriod &period);
// Rewrites date, history, quantities and cost centre of the line with this id. Returns the lines
// changed: 0 when another workstation deleted it meanwhile.
qint64 UpdateLine(qint64 id, const QDate &date, const QString &history, double in, double out, double costCentre);
// Deletes the line with this id; returns the lines deleted.
qint64 DeleteLine(qint64 id);

// ---------------------------------------------------------------- writing lines

// A number as every ledger writer binds it: the text with three decimals and a point ("2.500"),
// integer columns included (converted as the engine converts text: "12.500" into an INTEGER
// becomes 13).
QVariant NumberValue(double value);

// The next line id, drawn ahead from the ESTFIC generator through GeraID. Generators are outside
// transactions: an id drawn by a unit that rolls back is simply never used.
qint64 NextLineId(fb::Connection *on = nullptr);
// A line id no ledger row holds yet. Where the generator is behind the ledger's ids (a database
// copied, merged or restored by other tools, rows another program inserted) it is first moved
// past the highest id, so the ids drawn after this one are free as well.
qint64 NextFreeLineId(fb::Connection *on = nullptr);

// What tells one written line from another: product, date, document and quantities.
struct WrittenLine {
    QString code;          // CODIGO
    QDate date;            // DATA
    QVariant document;     // NFISCAL, null when none
    double entries = 0;    // ENTRADA, null as 0
    double exits = 0;      // SAIDA, null as 0
};
// The rows holding this id: none, one, or (in a ledger without keys) several.
QVector<WrittenLine> LinesWithId(qint64 id, fb::Connection *on = nullptr);
// Two quantities are the same line's when they agree to the three decimals a writer keeps.
bool SameQuantity(double a, double b);

// One ESTFIC row as a writer inserts it: the columns in the writer's own order, each value bound. For example the single movement:
//   LineInsert().drawnId("id", NextLineId()).text("pagamento", ...).number("entrada", q)...execute();
// and a receipt line: LineInsert().generatedId("id").text("pagamento", ...)...execute();
// The text is "insert into EstFic (<columns>)  values (<marks>)".
class LineInsert {
public:
    LineInsert &drawnId(const QString &column, qint64 id);
    LineInsert &generatedId(const QString &column);               // GEN_ID(ESTFIC,1), inline
    LineInsert &text(const QString &column, const QString &value);
    LineInsert &number(const QString &column, double value);       // NumberValue
    LineInsert &date(const QString &column, const QDate &value);
    QString sql() const;
    const QVariantList &params() const { return m_params; }
    void execute(fb::Connection *on = nullptr) const;

private:
    LineInsert &add(const QString &column, const QString &mark, const QVariant &value);
    QStringList m_columns, m_marks;
    QVariantList m_params;
};

// ---------------------------------------------------------------- products moved by a line
//
// A document of several lines (a goods receipt) in one unit, as the single movement does it:
//   RunInTransaction([&] {
//       const auto locked = LockProducts(codesOfAllLines);     // first, and in code order
//       for (const Line &l : lines) {
//           const double stock = AllTimeBalance(l.code);         // before this line's row
//           LineInsert().generatedId("id").text("codigo", l.code)...execute();
//           WriteReceiptCost(l.code, {stock, locked.value(l.code).average, l.quantity, l.cost}, l.price);
//       }
//   });
// A product that appears on two lines has the first line's average as the second's basis:
// read it again (LockProduct, the row is already held) rather than from `locked`.

// A product's row as a posting reads it: under its lock, so the values are the committed ones
// and stay so until the caller's unit ends.
struct LockedProduct {
    bool found = false;
    QString code;              // CODIGO as stored
    double average = 0;        // MEDIO
    double lastCost = 0;       // CUSTO
    double minimum = 0;        // MINIMO
};

// SELECT … WITH LOCK of every PRODUTOS row of the code, in the caller's open TransactionScope
// (throws vx::Error without one: a lock outside a unit would be released at once). Under read
// committed it waits for another workstation's posting of the same product and then returns
// the row as that posting committed it. Everything a posting reads to decide what it writes
// (balance, MEDIO, the negative-stock check) is read after this.
LockedProduct LockProduct(const QString &code, fb::Connection *on = nullptr);
// Whether the ledger holds a line with this ID (a receipt line written before a crash).
bool LineExists(qint64 id, fb::Connection *on = nullptr);
// Several products (the components of a kit): each code once, in code order, so two
// workstations moving overlapping kits never wait on each other. Returns them by code.
QHash<QString, LockedProduct> LockProducts(const QStringList &codes, fb::Connection *on = nullptr);

// The cost update of an entry of `quantity` at `unitCost` into a stock of `stock` whose average
// cost is `average`: the weighted average (S×M + Q×C) / (S + Q), in extended precision; a
// negative stock enters as it is. None when S + Q is none (StockIsNone): the average stays as it
// was, rather than a division by a rounding remainder giving an astronomical average.
std::optional<double> AverageAfterEntry(double stock, double average, double quantity, double unitCost);

struct EntryCost {
    double stock = 0;          // the product's all-time balance before this entry (read under the lock)
    double average = 0;        // its MEDIO (read under the lock)
    double quantity = 0;
    double unitCost = 0;
};

// As the single movement writes it: "update produtos set medio = …" (left out when the average
// cannot be computed, and a refusal of that one statement, or an average beyond what the column
// holds, ignored), then
// "update produtos set Custo = …" (the last cost paid).
void WriteEntryCost(const QString &code, const EntryCost &entry, fb::Connection *on = nullptr);
// As the goods receipt writes it: average, last cost and sale price in one statement
// "update produtos set medio = …,custo = …,Valor = … where codigo = …". When the average cannot
// be computed nothing is written and false is returned.
bool WriteReceiptCost(const QString &code, const EntryCost &entry, double salePrice, fb::Connection *on = nullptr);

// An entry of kind "1" makes its supplier the product's usual one.
void WriteSupplier(const QString &code, int supplier, fb::Connection *on = nullptr);

// ---------------------------------------------------------------- company switches

// The company record's SCL1: 1 means an exit may not take stock below zero. Read afresh.
int NegativeStockSwitch(fb::Connection *on = nullptr);

inline const QString kNegativeStockText = QStringLiteral("Erro... saida superior ao estoque");

// The negative-stock rule: with the switch at 1, an exit that leaves the dated balance below zero
// is refused. Exactly zero is allowed; the difference is compared at a millionth of a unit, so the
// binary remainder of summing decimal quantities (0,1 + 0,2 - 0,3) never refuses an exact exit.
bool ExitRefused(int negativeStockSwitch, double datedBalance, double quantity);

// The minimum-stock warning of an accepted exit: the notice text when the product has a minimum
// (MINIMO > 0) and the stock shown minus the quantity falls below it; empty otherwise.
QString MinimumStockWarning(double minimum, double shownStock, double quantity);

} // namespace ledger
