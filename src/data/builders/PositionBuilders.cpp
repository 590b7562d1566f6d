/*
 * Loads products into an in-memory table, adds a normalised group column, puts each product's
 * ledger balance into ESTGERAL, then filters and sorts the rows each position report walks.
 * RecomputeBalances starts the grouped-sums read on another attachment, clears ESTGERAL and runs
 * the report's own loading meanwhile, then waits, calling `waiting`. ApplyBalances keeps balances
 * in the table only. StoreBalances writes whole units back and gives the table the same values, so
 * later filters compare exactly what was stored. The quick position instead fills its own table
 * from a local product table and a separate balances map.
 */
#include "data/builders/PositionBuilders.h"

#include "base/Locale.h"
#include "data/LedgerRules.h"
#include "data/PositionRules.h"

#include <QVector>

#include <chrono>
#include <future>

namespace reports {

double CellNumber(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return vx::StrToFloatDef(v.toString(), 0);
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

namespace {

void step(const Progress &progress, int done, int count)
{
    // Progress is optional: an empty std::function is skipped, since calling it would throw
    // std::bad_function_call.
    if (progress)
        progress(done, count);
}

// Waits for a read running on another attachment, calling `waiting` about every 40 ms.
template <class T>
T awaitAside(std::future<T> &pending, const Waiting &waiting)
{
    // Polls in 40 ms slices so the caller can repaint between them. get() then returns the result,
    // or rethrows whatever the read threw.
    while (pending.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready)
        if (waiting)
            waiting();
    return pending.get();
}

// ESTGERAL of a table's stored row as a number.
double storedNumber(const vx::MemTable &products, int storageRow, int column)
{
    // Used by the filter predicates below, which read cells by the row index they are handed.
    return CellNumber(products.storageValue(storageRow, column));
}

} // namespace

// ---- the steps the builders share ---------------------------------------------------------------

void LoadProducts(vx::MemTable &products, const position::ProductSelection &selection)
{
    // The filter is cleared first so loading and the GRUPO fill see every row, not those left
    // visible by an earlier report on the same table.
    products.clearFilter();
    position::LoadProductRows(products, selection);
    // The table may be reused, so GRUPO is added only when it is missing.
    if (!products.hasColumn(kGroupColumn))
        products.addColumn(kGroupColumn, QMetaType::QString);
    const int group = products.columnIndex(QStringLiteral("CLASSE"));
    // GRUPO comes from CLASSE through GroupKey. RestrictProducts passes the chosen group through
    // the same function, so both sides compare in one form.
    products.fillColumn(kGroupColumn, [&](int row) {
        return position::GroupKey(products.storageValue(row, group).toString());
    });
    products.first();
}

void RestrictProducts(vx::MemTable &products, const std::optional<QString> &group, bool withBalanceOnly)
{
    // With no group and no balance restriction, the filter is simply dropped.
    if (!group && !withBalanceOnly) {
        products.clearFilter();
        return;
    }
    // The chosen group is converted once, outside the predicate, instead of once per row.
    const std::optional<QString> key = group ? std::optional<QString>(position::GroupKey(*group)) : std::nullopt;
    const int groupColumn = products.columnIndex(kGroupColumn);
    const int balance = products.columnIndex(QStringLiteral("ESTGERAL"));
    products.setFilter([=](const vx::MemTable &t, int row) {
        // The balance test is "not 0", so a product with a negative balance stays in.
        return (!key || t.storageValue(row, groupColumn) == *key)
               && (!withBalanceOnly || t.storageValue(row, balance).toDouble() != 0);
    });
}

ledger::GroupedBalances RecomputeBalances(const std::function<void()> &meanwhile, const Waiting &waiting)
{
    // The read starts before the reset and `meanwhile`, so the sums are gathered while both run
    // here.
    std::future<ledger::GroupedBalances> sums = ledger::GroupedBalances::ReadAside();
    ledger::ResetEstGeral();
    if (meanwhile)
        meanwhile();
    return awaitAside(sums, waiting);
}

void ApplyBalances(vx::MemTable &products, const ledger::GroupedBalances &balances, const Progress &progress)
{
    // The table is never written back: the balances go in as if loaded.
    const int count = products.count();
    const int code = products.columnIndex(QStringLiteral("CODIGO"));
    products.fillColumn(QStringLiteral("ESTGERAL"), [&](int row) {
        // Reports progress once per row, with `row` as done and the table's count as count.
        step(progress, row, count);
        return QVariant(balances.balance(products.storageValue(row, code).toString()));
    });
}

void StoreBalances(vx::MemTable &products, const ledger::GroupedBalances &balances, const Progress &progress)
{
    // Clears the filter so every product is counted and stored. stored[row] below relies on the
    // fill's row matching the storage index i used in this loop.
    products.clearFilter();
    const int count = products.count();
    const int code = products.columnIndex(QStringLiteral("CODIGO"));
    QVector<position::StoredBalance> stored;
    stored.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString c = products.storageValue(i, code).toString();
        stored.append({c, balances.balance(c)});
    }
    position::StoreEstGerals(stored, progress);
    // The table gets the same whole-unit balances that were stored, not the raw sums.
    products.fillColumn(QStringLiteral("ESTGERAL"),
                        [&](int row) { return QVariant(position::WholeUnits(stored[row].balance)); });
}

// ---- the reports ----------------------------------------------------------------------------------

void BuildInventoryRows(vx::MemTable &products, const InventoryFilter &filter, const Progress &progress, const Waiting &waiting)
{
    // The database keeps 0 in ESTGERAL: the balances live in the table only.
    const ledger::GroupedBalances balances = RecomputeBalances([&] {
        LoadProducts(products, position::ProductSelection().reading(
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("UNIDADE"),
                                    QStringLiteral("CLASSE"), QStringLiteral("ESTGERAL"), filter.unitColumn}));
    }, waiting);
    // Balances go in before the group restriction and the sort, so every loaded product carries
    // one.
    ApplyBalances(products, balances, progress);
    RestrictProducts(products, filter.group);
    products.sortBy(kGroupColumn + QStringLiteral(";NOME"));
}

void BuildCountingRows(vx::MemTable &products, const CountingFilter &filter, const Progress &progress, const Waiting &waiting)
{
    const ledger::GroupedBalances balances = RecomputeBalances([&] {
        LoadProducts(products,
                     position::ProductSelection()
                         .orderedBy(filter.byName ? position::ProductSelection::Order::GroupThenName
                                                  : position::ProductSelection::Order::GroupThenCode)
                         .reading({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("LOCACAO"),
                                   QStringLiteral("UNIDADE"), QStringLiteral("FORNECEDOR"), QStringLiteral("MINIMO"),
                                   QStringLiteral("ESTGERAL"), QStringLiteral("CLASSE")}));
    }, waiting);
    ApplyBalances(products, balances, progress);
    // Here a negative balance also passes withBalanceOnly, because the test is "not 0".
    RestrictProducts(products, filter.group, filter.withBalanceOnly);
    products.sortBy(kGroupColumn + (filter.byName ? QStringLiteral(";NOME") : QStringLiteral(";CODIGO")));
}

void BuildMinimumStockRows(vx::MemTable &products, const Progress &progress, const Waiting &waiting)
{
    const ledger::GroupedBalances balances = RecomputeBalances([&] {
        position::ProductSelection withMinimum;
        withMinimum.withMinimumOnly = true;
        withMinimum.reading({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("UNIDADE"),
                             QStringLiteral("ESTGERAL"), QStringLiteral("MINIMO"), QStringLiteral("CUSTO"),
                             QStringLiteral("CLASSE")});
        LoadProducts(products, withMinimum);
    }, waiting);
    // StoreBalances clears the filter, so the minimum filter set next is the only one in force.
    StoreBalances(products, balances, progress);
    // The whole-number balances just stored decide who is below the minimum.
    const int current = products.columnIndex(QStringLiteral("ESTGERAL"));
    const int minimum = products.columnIndex(QStringLiteral("MINIMO"));
    products.setFilter([=](const vx::MemTable &t, int row) {
        // Both cells go through CellNumber, so a null MINIMO counts 0. For example, a balance of
        // -1 with a null minimum gives -1 < 0, and the product is listed.
        return storedNumber(t, row, current) < storedNumber(t, row, minimum);
    });
    products.sortBy(kGroupColumn + QStringLiteral(";NOME"));
}

void BuildExpiryRows(vx::MemTable &products, const ExpiryFilter &filter, const Progress &progress, const Waiting &waiting)
{
    const ledger::GroupedBalances balances = RecomputeBalances([&] {
        position::ProductSelection expiring;
        expiring.expiringBy = filter.expiringBy;
        expiring.reading({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("UNIDADE"),
                          QStringLiteral("VALIDADE"), QStringLiteral("ESTGERAL"), QStringLiteral("CLASSE")});
        LoadProducts(products, expiring.orderedBy(position::ProductSelection::Order::GroupThenName));
    }, waiting);
    StoreBalances(products, balances, progress);
    // The expired products whose whole-number balance is not 0.
    const int current = products.columnIndex(QStringLiteral("ESTGERAL"));
    // Only the whole-number balance decides. A product whose stored balance rounds to 0 drops out.
    products.setFilter([current](const vx::MemTable &t, int row) { return storedNumber(t, row, current) != 0; });
    products.sortBy(kGroupColumn + QStringLiteral(";NOME"));
}

void BuildQuickPositionRows(vx::MemTable &table, const QuickPositionFilter &filter, const Progress &progress, const Waiting &waiting)
{
    // The sums are read on another attachment while the products load here.
    std::future<QHash<QString, double>> sums = position::QuickBalancesAside();
    // The work columns are reset while the sums are read on the other attachment.
    position::ResetWorkColumns();
    vx::MemTable products;
    position::LoadProductRows(products, position::ProductSelection().ofGroup(filter.group).reading(
                                            {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CUSTO"),
                                             QStringLiteral("CLASSE"), QStringLiteral("FORNECEDOR"),
                                             QStringLiteral("VALOR"), QStringLiteral("IMPFISCAL")}));
    // The target table is emptied and its columns redefined on every run, in the order the rows
    // below are built.
    table.clearFilter();
    table.clear();
    table.defineColumns({{QStringLiteral("CODIGO"), QMetaType::QString, {}, {}},
                         {QStringLiteral("NOME"), QMetaType::QString, {}, {}},
                         {QStringLiteral("ESTGERAL"), QMetaType::Double, {}, {}},
                         {QStringLiteral("CUSTO"), QMetaType::Double, {}, {}},
                         {QStringLiteral("CLASSE"), QMetaType::Int, {}, {}},
                         {QStringLiteral("FORNECEDOR"), QMetaType::Int, {}, {}},
                         {QStringLiteral("VALOR"), QMetaType::Double, {}, {}},
                         {QStringLiteral("IMPFISCAL"), QMetaType::QString, {}, {}}});
    // Waits only after the local products are loaded and the table is defined, so those steps
    // overlap the read.
    const QHash<QString, double> balances = awaitAside(sums, waiting);

    const auto whole = [](const QVariant &v) -> QVariant {
        bool ok = false;
        // Text is trimmed and read as an integer. " 12 " gives 12, while "12.5" or empty text
        // gives an invalid QVariant, which becomes a null cell.
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? QVariant(n) : QVariant();
    };
    const auto column = [&products](const char *name) { return products.columnIndex(QString::fromLatin1(name)); };
    const int codeCol = column("CODIGO"), nameCol = column("NOME"), costCol = column("CUSTO"),
              priceCol = column("VALOR"), groupCol = column("CLASSE"), supplierCol = column("FORNECEDOR"),
              fiscalCol = column("IMPFISCAL");
    // A column the selection did not return has index -1 and reads as null instead of touching
    // storage.
    const auto cell = [&products](int row, int col) { return col < 0 ? QVariant() : products.storageValue(row, col); };
    // Rows in the order of the table's columns.
    QVector<QVector<QVariant>> rows;
    const int count = products.count();
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        step(progress, i, count);
        const int at = products.storageIndex(i);
        const QString code = cell(at, codeCol).toString();
        const QString name = cell(at, nameCol).toString();
        // Rows without a code or a name are skipped entirely, whatever their balance.
        if (code.trimmed().isEmpty() || name.trimmed().isEmpty())
            continue;
        // A code missing from the sums counts 0. With inStockOnly set, 0 and negative balances are
        // skipped.
        const double balance = balances.value(code, 0.0);
        if (filter.inStockOnly && balance <= 0)
            continue;
        const QVariant groupNumber = whole(cell(at, groupCol));
        // A CLASSE that is not a whole number becomes 0, whereas an unreadable FORNECEDOR stays
        // null.
        rows.push_back({code, name, balance, cell(at, costCol), groupNumber.isValid() ? groupNumber : QVariant(0),
                        whole(cell(at, supplierCol)), cell(at, priceCol), cell(at, fiscalCol)});
    }
    table.sortBy(QStringLiteral("classe;nome"));   // before the rows: one sort
    table.loadRows(std::move(rows));
}

void BuildProductListingRows(vx::MemTable &products, const ListingFilter &filter)
{
    position::ProductSelection listed = position::ProductSelection().ofGroup(filter.group).orderedBy(
        filter.byName ? position::ProductSelection::Order::GroupThenName
                      : position::ProductSelection::Order::GroupThenCode);
    // The listing asks the selection for its own column set rather than naming columns here.
    listed.listingColumns = true;
    LoadProducts(products, listed);
    // The selection's order is reapplied on the table, breaking on GRUPO rather than on raw
    // CLASSE.
    products.sortBy(kGroupColumn + (filter.byName ? QStringLiteral(";NOME") : QStringLiteral(";CODIGO")));
}

void BuildPriceTableRows(vx::MemTable &products, const std::optional<QString> &group)
{
    // No column list is given, so the selection's default columns are loaded.
    LoadProducts(products,
                 position::ProductSelection().ofGroup(group).orderedBy(position::ProductSelection::Order::GroupThenName));
    products.sortBy(kGroupColumn + QStringLiteral(";NOME"));
}

} // namespace reports
