/*
 * Plain functions that read products, kits, parties and ledger balances and turn them into the
 * texts the movement screens show. Numbers are formatted here so the screens only place strings.
 * Names come back as optional values, empty when the code is unknown.
 */
#include "movements/MovementRules.h"
#include "core/DataScope.h"
#include "core/SqlHelpers.h"
#include "base/Locale.h"
#include "platform/Seams.h"
#include "data/KitStore.h"
#include "data/PartyStore.h"
#include "data/LedgerRules.h"
#include "data/ProductStore.h"

namespace movements {

ProductShown ShowProduct(const QString &code)
{
    ProductShown p;
    const std::optional<products::Product> stored = products::ProductByCode(code);
    // An unknown code returns found as false with all texts empty.
    if (!stored)
        return p;
    p.found = true;
    p.code = stored->code;
    p.name = stored->name;
    p.cost = vx::FormatFloat(QStringLiteral("0.0000"), stored->cost);
    // A product with no supplier gives an empty supplier text.
    p.supplier = stored->supplier ? QString::number(*stored->supplier) : QString();
    p.location = stored->location;
    p.supplierName = stored->supplierName;
    // The stock is the all-time balance of the stored code; the "0.#" format shows at most one
    // decimal.
    p.stock = vx::FormatFloat(QStringLiteral("0.#"), ledger::AllTimeBalance(p.code));
    return p;
}

KitShown ShowKit(const QString &kitCode)
{
    KitShown k;
    // KITMASTER.CODIGO holds 10 characters; a longer code names no kit.
    if (kitCode.size() > 10)
        return k;
    const std::optional<kits::KitHead> head = kits::ReadKitHead(kitCode);
    k.found = head.has_value();
    if (k.found) {
        k.name = QStringLiteral("[KIT] ") + head->name;
        k.value = vx::FormatFloat(QStringLiteral("0.0000"), head->value);
    }
    return k;
}

// The int code is turned into decimal text for the party lookup; the next two functions do the
// same.
std::optional<QString> SupplierName(int code) { return parties::SupplierName(QString::number(code)); }

std::optional<QString> CostCentreName(int code) { return parties::CostCentreName(QString::number(code)); }

std::optional<QString> ClientName(int code) { return parties::ClientName(QString::number(code)); }

QStringList CostCentreItems()
{
    QStringList items;
    for (const auto &[code, name] : parties::CostCentres())
        items << PadNumberLeft(QStringLiteral("#0"), 10, double(code)) + QStringLiteral(" - ") + name;
    return items;
}

// Trimming drops the padding, so the item for code 42 gives back "42".
QString CostCentreOfItem(const QString &item) { return item.left(10).trimmed(); }

QString LotStockText(const QString &code, const QString &lot)
{
    // The lot's balance as of today.
    return vx::FormatFloat(QStringLiteral("0.0"), ledger::LotBalance(code, lot, vx::today()));
}

ledger::LinePeriod ChoosePeriodLines(const QString &code, const QString &firstDay, const QString &lastDay)
{
    return ledger::PeriodOfLines(code, firstDay, lastDay);
}

} // namespace movements
