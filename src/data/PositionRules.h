#pragma once
// position: the ledger and product-table rules of the stock position reports: the group code in
// one stored form, the quick report's own grouped sums and work columns, and balances stored
// into ESTGERAL for many products in one unit.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <future>
#include <optional>

namespace vx {
class MemTable;
}

namespace position {

// The group code in one form, whatever form a row or a selection list holds it in: trimmed and
// padded with zeros to six characters ("5", "000005" and "0005" are all "000005"; an empty
// code is "000000"). The product register stores the code unpadded, older rows and the lists
// padded; comparing this form selects a group's products in every report.
QString GroupKey(const QString &code);
// The same form computed by the database from a text column: "lpad(trim(classe), 6, '0')".
QString GroupKeySql(const QString &column);
// The same form of a number column (the group register's CODIGO), compared as text.
QString GroupNumberKeySql(const QString &column);
// A condition of a statement and the values bound to its marks.
struct Condition {
    QString sql;
    QVariantList params;
};
// For the SQL of a report that selects one group: "lpad(trim(classe), 6, '0') = ?" with the
// group's key ("000005") bound to it.
Condition GroupCondition(const QString &selectedCode, const QString &column = QStringLiteral("classe"));

// The quick report's grouped sums, "eent" and "esai", with the natural plan.
inline const QString kQuickSumsSql = QStringLiteral(
    "select codigo,SUM(entrada) as eent, SUM(saida) as esai from estfic  group by codigo PLAN (ESTFIC NATURAL)");
// Balance of every code that has ledger rows, read on an attachment of its own in another thread
// (see ReadAside) while the caller loads the products; a sum that cannot be read is 0.
std::future<QHash<QString, double>> QuickBalancesAside();

// The quick report clears every work column of the products first. Rows already at 0 are left
// alone: the same end, without rewriting every product on every run.
void ResetWorkColumns();

// A balance in the whole units ESTGERAL keeps ("0" mask: 4.6 is 5, -0.4 is 0).
double WholeUnits(double balance);

struct StoredBalance {
    QString code;
    double balance = 0;
};
// Stores each balance in ESTGERAL rounded to whole units, all in one unit of work. A balance
// that rounds to 0 is not written: the recomputation has just set every ESTGERAL to 0. The
// statements go to the server a hundred at a time, in execute blocks compiled once.
// `progress` hears (done, count) as the rows go by.
void StoreEstGerals(const QVector<StoredBalance> &balances,
                    const std::function<void(int done, int count)> &progress = nullptr);

// ---- the products a report lists (bound values only) ------------------------------------------

// Which products, and in what order the database hands them over: the reports sort again, and
// rows that tie keep this order.
struct ProductSelection {
    enum class Order { Stored, GroupThenName, GroupThenCode };
    std::optional<QString> group;   // the group selected (any form of its code); none: every group
    bool withMinimumOnly = false;   // MINIMO not 0
    QDate expiringBy;               // when valid: VALIDADE from 1 January 2001 to this day
    Order order = Order::Stored;
    // The product listing prints only code, name, stock, cost, group, supplier, price, tax
    // mark and unit: the other columns are not read.
    bool listingColumns = false;
    // When not empty, only these columns are read: a report reads what it prints, compares and
    // sorts on. Every column otherwise (a blob among them).
    QStringList columns;

    ProductSelection &ofGroup(std::optional<QString> code) { group = std::move(code); return *this; }
    ProductSelection &orderedBy(Order o) { order = o; return *this; }
    ProductSelection &reading(QStringList names) { columns = std::move(names); return *this; }
};
// Replaces the rows of `products` with the selected products.
void LoadProductRows(vx::MemTable &products, const ProductSelection &selection);

} // namespace position
