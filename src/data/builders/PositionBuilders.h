#pragma once
// The stock position reports' builders: filter values in, the rows each band layout walks out,
// no widgets. They read the products through the one selection of the position rules (only the
// columns each report prints, compares and sorts on) and the balances through the ledger rules;
// the screens only gather the filter, show progress and lay the rows out.
#include "base/MemTable.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace ledger {
class GroupedBalances;
}
namespace position {
struct ProductSelection;
}

namespace reports {

// Hears (done, count) as the rows go by.
using Progress = std::function<void(int done, int count)>;
// Called about every 40 ms while a read runs on another attachment: a screen repaints there, a
// builder never runs the event loop itself.
using Waiting = std::function<void()>;

// Column the product rows carry beside the product's own: its group code in the one form every
// report compares, breaks and sorts on.
inline const QString kGroupColumn = QStringLiteral("GRUPO");

// A cell as a number: null and what does not read as one count 0, as the printed columns show it.
double CellNumber(const QVariant &value);

// ---- the steps the builders share ---------------------------------------------------------------

// Reads the selected products into the table and adds GRUPO.
void LoadProducts(vx::MemTable &products, const position::ProductSelection &selection);
// Keeps only the products of `group` (none: every group) and, when asked, only those whose
// ESTGERAL is not 0.
void RestrictProducts(vx::MemTable &products, const std::optional<QString> &group, bool withBalanceOnly = false);
// The recomputation's start: every product's ESTGERAL to 0, then the grouped ledger sums. The sums
// are read on another attachment while the clearing and `meanwhile` (the report's own loading)
// run here, so the two take the time of the longer. The wait calls `waiting`.
ledger::GroupedBalances RecomputeBalances(const std::function<void()> &meanwhile = {}, const Waiting &waiting = {});
// Each product's balance into its ESTGERAL, in the table only.
void ApplyBalances(vx::MemTable &products, const ledger::GroupedBalances &balances, const Progress &progress = {});
// Each product's balance stored in its own row's ESTGERAL (whole units); the table takes the same
// whole-number balances. Another workstation running a report meanwhile rewrites ESTGERAL with
// its own: the report prints from the table, never from ESTGERAL read back.
void StoreBalances(vx::MemTable &products, const ledger::GroupedBalances &balances, const Progress &progress = {});

// ---- the reports ----------------------------------------------------------------------------------

// Inventory: every product of the group with its balance (kept in the table only) and the price
// it is valued at, by group and name.
struct InventoryFilter {
    std::optional<QString> group;              // none: every group
    QString unitColumn = QStringLiteral("CUSTO");   // "MEDIO", "CUSTO" or "VALOR"
};
void BuildInventoryRows(vx::MemTable &products, const InventoryFilter &filter, const Progress &progress = {},
                  const Waiting &waiting = {});

// Counting sheet: the products of the group by group and then name or code.
struct CountingFilter {
    std::optional<QString> group;
    bool byName = false;            // else by code
    bool withBalanceOnly = false;   // "Somente com saldos": a negative balance is one to count too
};
void BuildCountingRows(vx::MemTable &products, const CountingFilter &filter, const Progress &progress = {},
                  const Waiting &waiting = {});

// Minimum stock: the products with a minimum, their whole-number balances stored in ESTGERAL;
// those below their minimum, by group and name.
void BuildMinimumStockRows(vx::MemTable &products, const Progress &progress = {},
                  const Waiting &waiting = {});

// Expiry: the products expiring from 1 January 2001 to `expiringBy`, their balances stored in
// ESTGERAL; those whose whole-number balance is not 0, by group and name.
struct ExpiryFilter {
    QDate expiringBy;
};
void BuildExpiryRows(vx::MemTable &products, const ExpiryFilter &filter, const Progress &progress = {},
                  const Waiting &waiting = {});

// Quick position: its own table, one row per product with a code and a name (CODIGO, NOME,
// ESTGERAL, CUSTO, CLASSE and FORNECEDOR as whole numbers, VALOR, IMPFISCAL), by group and name.
// Every product's work columns are reset to 0 on the way, as the report always did.
struct QuickPositionFilter {
    std::optional<QString> group;
    bool inStockOnly = false;   // "Somente com estoque": a positive balance
};
void BuildQuickPositionRows(vx::MemTable &table, const QuickPositionFilter &filter, const Progress &progress = {},
                  const Waiting &waiting = {});

// Product listing: the listing's columns of the group's products, by group and name or code.
struct ListingFilter {
    std::optional<QString> group;
    bool byName = false;
};
void BuildProductListingRows(vx::MemTable &products, const ListingFilter &filter);

// Price table: every column of the group's products, by group and name.
void BuildPriceTableRows(vx::MemTable &products, const std::optional<QString> &group);

} // namespace reports
