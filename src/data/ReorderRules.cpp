/*
 * Implements the purchase suggestion rule and the orders made from it. Small pure functions give
 * the average daily exits, the stock target, the suggested quantity rounded to packs, and the days
 * in stock walked from a day-by-day ledger. Suggest reads suppliers, products, all-time balances,
 * the window's day movements, open orders and pack sizes, then runs each product through those
 * functions into a Line. GenerateOrders holds the company row's lock for the whole transaction, so
 * order numbers are taken one workstation at a time. It refuses or skips lines, groups the rest by
 * supplier, writes one order each and an audit line.
 */
#include "data/ReorderRules.h"

#include "core/DataScope.h"
#include "core/Session.h"
#include "data/Audit.h"
#include "data/LedgerRules.h"
#include "data/OrderStore.h"
#include "data/PartyStore.h"
#include "data/PositionRules.h"
#include "data/ShopSettingsStore.h"
#include "base/Locale.h"
#include "base/Seams.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace reorder {

namespace {
// Quantities are compared and rounded at the three decimals the ledger keeps.
double reorderThousandths(double v) { return std::round(v * 1000) / 1000; }

// An invalid date means the clock's today.
QDate reorderTodayOr(const QDate &d) { return d.isValid() ? d : vx::today(); }

// Zero or a negative value falls back to the shop setting, read through `on`.
int reorderOpenDays(int days, fb::Connection *on) { return days > 0 ? days : shopsettings::OpenOrderDays(on); }
} // namespace

// The divisor is at least 1, so a product with no days in stock does not divide by zero: 45 exits
// over 0 days gives 45.
double AverageDailyExits(double exits, int inStockDays) { return exits / std::max(1, inStockDays); }

double Target(double minimum, double maximum, double averageDailyExits, int daysToCover)
{
    // A MAXIMO above 0 wins outright; otherwise, with minimum 10, average 2 and 30 days, the
    // target is 10 + 2 x 30 = 70.
    return maximum > 0 ? maximum : minimum + averageDailyExits * daysToCover;
}

double SuggestedQuantity(double target, double balance, double onOrder, double pack)
{
    // Rounding before the sign test keeps a floating residue such as 0.0000001 from asking for a
    // whole pack.
    const double missing = reorderThousandths(target - balance - onOrder);
    if (missing <= 0)
        return 0;
    // The negated test also sends a NaN pack to 1.
    if (!(pack > 0))
        pack = 1;
    // A remainder of the doubles' arithmetic (12.0000001 of a box of 12) is no second box.
    const double packs = std::ceil(missing / pack - 1e-9);
    // Target 70, balance 20, nothing on order, pack 12: 50 missing, 50/12 = 4.17, which rounds up
    // to 5 packs, or 60.
    return reorderThousandths(packs * pack);
}

int InStockDays(double opening, const QVector<DayMove> &moves, const QDate &first, const QDate &last)
{
    // An invalid or reversed range has no days.
    if (!first.isValid() || !last.isValid() || last < first)
        return 0;
    double balance = opening;
    int days = 0;
    QDate next = first;   // the first day not yet counted
    for (const DayMove &m : moves) {
        // Moves must be in ascending date order: rows before `first` are skipped, and the first
        // row after `last` ends the walk.
        if (m.day < first)
            continue;
        if (m.day > last)
            break;
        // The days without rows before this one keep the balance they started with.
        if (reorderThousandths(balance) > 0)
            days += int(next.daysTo(m.day));
        const double start = balance;
        balance += m.entries - m.exits;
        // A day counts when the balance is positive at its start or end, or when it had exits. For
        // example, opening 0 with 5 in and 5 out that day still counts.
        if (reorderThousandths(start) > 0 || reorderThousandths(balance) > 0 || reorderThousandths(m.exits) > 0)
            ++days;
        next = m.day.addDays(1);
    }
    // The days after the last row keep the final balance: with next on the 10th and last on the
    // 12th, 2 + 1 = 3 more days.
    if (reorderThousandths(balance) > 0 && next <= last)
        days += int(next.daysTo(last)) + 1;
    return days;
}

double Suggestion::packFor(const QString &code, int supplier) const
{
    // Map keys are stored trimmed, so the code is trimmed to match them.
    const QString key = code.trimmed();
    const auto bySupplier = supplierPacks.constFind(key);
    if (bySupplier != supplierPacks.cend()) {
        const auto it = bySupplier->constFind(supplier);
        if (it != bySupplier->cend())
            return *it;
    }
    // The supplier's own pack comes first, then the smallest barcode box, then 1.
    return boxPacks.value(key, 1.0);
}

Suggestion Suggest(const Filter &filter, const std::function<void(const QString &)> &stage)
{
    // An empty `stage` makes every report a no-op.
    const auto tell = [&stage](const char *what) {
        if (stage)
            stage(QString::fromUtf8(what));
    };
    const QDate today = reorderTodayOr(filter.today);
    // The window ends today and is inclusive: 90 days starts at today - 89. A windowDays of 0 or
    // less is treated as 1.
    const QDate first = today.addDays(1 - std::max(1, filter.windowDays));
    const QDate since = today.addDays(-reorderOpenDays(filter.openOrderDays, nullptr));
    Suggestion out;

    tell("Lendo os fornecedores...");
    // Suppliers with a null code are left out; the rest are keyed by the integer value of their
    // code.
    for (const auto &[code, name] : parties::Suppliers())
        if (!code.isNull())
            out.supplierNames.insert(code.toInt(), name);

    tell("Lendo os produtos...");
    struct Product {
        QString code, name, unit;
        int supplier = 0;
        double minimum = 0, maximum = 0, cost = 0;
    };
    QVector<Product> products;
    {
        // Products without a code, or with a blank one, are never suggested; ordering by codigo
        // gives the lines their order.
        QString sql = QStringLiteral("select codigo, nome, unidade, fornecedor, minimo, maximo, custo from produtos "
                                     "where codigo is not null and trim(codigo) <> ''");
        QVariantList params;
        // The group condition's parameters are added before the supplier's, in the same order as
        // their placeholders in the SQL.
        if (filter.group) {
            const position::Condition c = position::GroupCondition(*filter.group);
            sql += QStringLiteral(" and ") + c.sql;
            params += c.params;
        }
        if (filter.supplier) {
            sql += QStringLiteral(" and fornecedor = ?");
            params << *filter.supplier;
        }
        sql += QStringLiteral(" order by codigo");
        QueryScope q(sql, params);
        while (q.next())
            products.push_back({q.text(QStringLiteral("CODIGO")), q.text(QStringLiteral("NOME")), q.text(QStringLiteral("UNIDADE")),
                                int(q.integer(QStringLiteral("FORNECEDOR"))), q.number(QStringLiteral("MINIMO")),
                                q.number(QStringLiteral("MAXIMO")), q.number(QStringLiteral("CUSTO"))});
    }

    tell("Somando o estoque...");
    // All-time balance per product code, from the grouped ledger sums of the entry and exit
    // columns.
    const QHash<QString, double> balances =
        ledger::ReadGroupedSums(SystemConnection(), ledger::kGroupedSumsSql, QStringLiteral("tent"), QStringLiteral("tsai"));

    tell("Lendo as saídas do período...");
    // The window's rows and those dated after it, a day a row: the balance at the window's start is
    // the all-time balance less these, and the days in stock are walked from there.
    QHash<QString, QVector<DayMove>> moves;
    {
        // Rows from `first` on, including any dated after today, one per code and day; those after
        // today still correct the opening balance below.
        QueryScope q(QStringLiteral("select codigo, data, sum(entrada) as tent, sum(saida) as tsai from estfic "
                                    "where data >= ? group by codigo, data"),
                     {first});
        while (q.next())
            moves[q.text(QStringLiteral("CODIGO"))].push_back({q.value(QStringLiteral("DATA")).toDate(),
                                                               ledger::SumValue(q.value(QStringLiteral("TENT"))),
                                                               ledger::SumValue(q.value(QStringLiteral("TSAI")))});
    }

    tell("Lendo os pedidos em aberto...");
    // Only orders dated from `since` on count as on order.
    const QHash<QString, double> onOrder = purchasing::OnOrder(since);
    {
        // Oldest changes come first, so a later row for the same product and supplier replaces the
        // earlier one on insert, and the newest factor wins.
        QueryScope q(QStringLiteral("select fornecedor, produto, fator from fornecedor_codigo where fator > 1 "
                                    "order by alterado nulls first"));
        while (q.next())
            out.supplierPacks[q.text(QStringLiteral("PRODUTO")).trimmed()].insert(int(q.integer(QStringLiteral("FORNECEDOR"))),
                                                                                q.number(QStringLiteral("FATOR")));
    }
    {
        // Only boxes above 1 are kept, and the smallest per product.
        QueryScope q(QStringLiteral("select produto, min(fator) as fator from produto_codbarras where fator > 1 group by produto"));
        while (q.next())
            out.boxPacks.insert(q.text(QStringLiteral("PRODUTO")).trimmed(), q.number(QStringLiteral("FATOR")));
    }

    tell("Calculando...");
    out.lines.reserve(products.size());
    for (const Product &p : products) {
        Line l;
        l.code = p.code;
        l.name = p.name;
        l.unit = p.unit;
        l.supplier = p.supplier;
        l.supplierName = out.supplierNames.value(p.supplier);
        l.balance = balances.value(p.code, 0.0);
        l.minimum = p.minimum;
        l.maximum = p.maximum;
        l.cost = p.cost;
        // With the filter on, a product with no MINIMO (0 or less) is dropped. So is one whose
        // balance, at three decimals, is not below its MINIMO. Such products skip the rest of the
        // work.
        if (filter.belowMinimumOnly && !(p.minimum > 0 && reorderThousandths(l.balance) < reorderThousandths(p.minimum)))
            continue;
        l.onOrder = onOrder.value(p.code, 0.0);

        QVector<DayMove> days = moves.value(p.code);
        // The SQL's group by gives no order, and InStockDays needs ascending dates.
        std::sort(days.begin(), days.end(), [](const DayMove &a, const DayMove &b) { return a.day < b.day; });
        double after = 0;
        // `after` nets every row from `first` on, future ones included; exits count only up to
        // today.
        for (const DayMove &m : days) {
            after += m.entries - m.exits;
            if (m.day <= today)
                l.exits += m.exits;
        }
        // The balance before the window is the all-time balance less what came after: balance 30
        // with a net +10 since `first` opens at 20.
        l.inStockDays = InStockDays(l.balance - after, days, first, today);
        l.averageDailyExits = AverageDailyExits(l.exits, l.inStockDays);
        // The pack follows the product's own supplier.
        l.pack = out.packFor(p.code, p.supplier);
        l.suggested = SuggestedQuantity(Target(l.minimum, l.maximum, l.averageDailyExits, filter.daysToCover), l.balance,
                                        l.onOrder, l.pack);
        out.lines.push_back(l);
    }
    return out;
}

Generated GenerateOrders(const QVector<OrderLine> &lines, int openOrderDays, const QDate &todayGiven, fb::Connection *on)
{
    const QDate today = reorderTodayOr(todayGiven);
    // Unlike Suggest, the setting is read through the given connection.
    const QDate since = today.addDays(-reorderOpenDays(openOrderDays, on));
    Generated out;
    RunInTransaction(
        [&] {
            // The result is cleared at the start of the body, so lists from an earlier run of it
            // are not kept.
            out = Generated();
            TransactionScope scope(on);
            // Every order number is taken under this lock: holding it from the start makes a second
            // workstation's generation wait for this one and then see its orders.
            scope.lock(QStringLiteral("select scl5 from empresa with lock"));
            // Open orders are read after the lock, so orders another workstation committed before
            // it are seen.
            const QHash<QString, double> open = purchasing::OnOrder(since, on);
            QSet<int> suppliers;
            {
                // Only registered supplier codes are accepted for a line.
                QueryScope q(QStringLiteral("select codigo from fornecedor where codigo is not null"), {}, on);
                while (q.next())
                    suppliers.insert(int(q.integer(QStringLiteral("CODIGO"))));
            }
            // A QMap keeps suppliers in ascending order, which is the order of the order numbers
            // returned.
            QMap<int, QVector<purchasing::NewItem>> bySupplier;
            QSet<QString> taken;
            for (const OrderLine &l : lines) {
                const double quantity = reorderThousandths(l.quantity);
                // A blank code, a repeated code (the first accepted one wins), a quantity that
                // rounds to 0 or less, or a supplier of 0 or less or unregistered is refused.
                if (l.code.trimmed().isEmpty() || taken.contains(l.code) || !(quantity > 0) || l.supplier <= 0
                    || !suppliers.contains(l.supplier)) {
                    out.refused << l.code;
                    continue;
                }
                // A product with an open order is left out, so two generations never order it
                // twice.
                if (reorderThousandths(open.value(l.code, 0.0)) > 0) {
                    out.alreadyOnOrder << l.code;
                    continue;
                }
                taken.insert(l.code);
                bySupplier[l.supplier].push_back({l.code, quantity, l.cost});
            }
            for (auto it = bySupplier.cbegin(); it != bySupplier.cend(); ++it)
                out.orders << purchasing::WriteNewOrder(it.key(), today, kOrderObservation, it.value(), on);
            if (!out.orders.isEmpty()) {
                // The event names the one order, or the first and last numbers when there are
                // several.
                const QString event = out.orders.size() == 1
                                          ? QStringLiteral("Sugestão de Compra: pedido %1").arg(out.orders.first())
                                          : QStringLiteral("Sugestão de Compra: pedidos %1 a %2")
                                                .arg(out.orders.first())
                                                .arg(out.orders.last());
                // The event text is cut to 40 characters.
                InsertAuditLine(event.left(40), vx::DateTimeToStr(vx::now()), on);
            }
            // Orders and the audit line are committed together, only after all of them were
            // written.
            scope.commit();
        },
        5, on);
    return out;
}

} // namespace reorder
