#pragma once
// reorder: the purchase suggestion. For each product, how much to order from its supplier so that
// the stock reaches its target, less what is already on order, rounded up to the supplier's box;
// and the orders made from the lines the user ticked, one per supplier.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace fb {
class Connection;
}

namespace reorder {

// ---- the rule, as plain functions ------------------------------------------------------------

// Exits of the window over the days it was in stock; a product never in stock counts 1 day.
double AverageDailyExits(double exits, int inStockDays);
// MAXIMO when above 0; else MINIMO + average x days to cover.
double Target(double minimum, double maximum, double averageDailyExits, int daysToCover);
// Target - balance - on order, rounded up to a whole number of packs (a pack of 1 without one),
// never below 0.
double SuggestedQuantity(double target, double balance, double onOrder, double pack);

// One day's ledger movement of a product (the rows of that date added up).
struct DayMove {
    QDate day;
    double entries = 0, exits = 0;
};
// The days from `first` to `last` on which the product had stock: its balance was above 0 at the
// day's start or end, or it had an exit that day (it could only sell what it had). `opening` is the
// balance before `first`; `moves` the days with rows, in date order (others are skipped).
int InStockDays(double opening, const QVector<DayMove> &moves, const QDate &first, const QDate &last);

// ---- the suggestion -----------------------------------------------------------------------------

struct Filter {
    std::optional<QString> group;     // any form of the group's code; none: every group
    std::optional<int> supplier;      // the product's FORNECEDOR; none: every supplier
    bool belowMinimumOnly = false;    // only products whose balance is below their MINIMO
    int daysToCover = 30;
    int windowDays = 90;              // the history: the window ends today
    QDate today;                      // invalid: the clock's
    int openOrderDays = 0;            // an order older than this is no longer on order; 0: the setting
};

struct Line {
    QString code, name, unit;
    int supplier = 0;                 // 0: none, or a code no registered supplier has
    QString supplierName;
    double balance = 0;               // all-time balance
    double minimum = 0, maximum = 0;
    double onOrder = 0;
    double exits = 0;                 // in the window
    int inStockDays = 0;
    double averageDailyExits = 0;
    double pack = 1;                  // units of the supplier's box
    double suggested = 0;
    double cost = 0;                  // CUSTO
};

struct Suggestion {
    QVector<Line> lines;              // every product the filter selects, in code order
    // The supplier's box of a product, per supplier (what an invoice taught), and the smallest box
    // among the product's extra barcodes: the pack when the user moves a line to another supplier.
    QHash<QString, QHash<int, double>> supplierPacks;
    QHash<QString, double> boxPacks;
    QHash<int, QString> supplierNames;
    double packFor(const QString &code, int supplier) const;
};

// Reads products, balances, the window's movements, what is on order and the packs, and applies
// the rule. Throws vx::DbError. `stage` hears what is being read, for a status line.
Suggestion Suggest(const Filter &filter, const std::function<void(const QString &)> &stage = {});

// ---- the orders ---------------------------------------------------------------------------------

struct OrderLine {
    QString code;
    int supplier = 0;
    double quantity = 0;
    double cost = 0;
};
struct Generated {
    QVector<int> orders;              // numbers, in supplier order
    QStringList alreadyOnOrder;       // codes left out: an order of them is open (made meanwhile)
    QStringList refused;              // codes left out: a quantity of 0 or less, or no supplier
};
// One order per supplier with its lines (a product once; items at the line's cost), all in one
// unit under the company row's lock, which the order numbers are taken under: a second
// workstation generating at the same time waits, then finds these orders open and leaves their
// products out. The audit line names the orders. Throws vx::DbError, writing nothing.
Generated GenerateOrders(const QVector<OrderLine> &lines, int openOrderDays = 0, const QDate &today = {},
                         fb::Connection *on = nullptr);

// The observation of an order made here.
inline const QString kOrderObservation = QStringLiteral("SUGESTAO DE COMPRA");

} // namespace reorder
