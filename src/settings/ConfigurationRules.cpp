/*
 * Reads and stores the two database-wide options: the negative-stock switch in the company record,
 * and the open-order days in the shop settings. Typed days are checked here, and
 * StoreConfiguration writes both settings in one transaction, so both change or neither does.
 */
#include "settings/ConfigurationRules.h"
#include "core/DataScope.h"
#include "data/CompanyStore.h"
#include "data/ShopSettingsStore.h"
#include "base/MemTable.h"

namespace settings {

bool NegativeStockRefused()
{
    // Read as the screen's copy of the record, like the company screen, so no transaction stays open.
    vx::MemTable record;
    company::LoadCompany(record);
    // No company row or a null SCL1 reads as allowed. Only an SCL1 of exactly 1 refuses.
    return !record.isEmpty() && !record.value(0, QStringLiteral("SCL1")).isNull()
           && record.value(0, QStringLiteral("SCL1")).toInt() == 1;
}

void StoreNegativeStockRefused(bool refused) { company::StoreNegativeStockSwitch(refused ? 1 : 0); }

int OpenOrderDays() { return shopsettings::OpenOrderDays(); }

std::optional<int> OpenOrderDaysFromText(const QString &typed)
{
    bool ok = false;
    const int days = typed.trimmed().toInt(&ok);
    // Surrounding spaces are trimmed first. " 30 " gives 30, while "0", "3651" and "abc" give
    // none.
    return ok && days >= 1 && days <= 3650 ? std::optional<int>(days) : std::nullopt;
}

void StoreConfiguration(bool negativeStockRefused, int openOrderDays)
{
    // Both writes run in one transaction, so a failure in the second undoes the first.
    RunInTransaction([&] {
        StoreNegativeStockRefused(negativeStockRefused);
        shopsettings::StoreOpenOrderDays(openOrderDays);
    });
}

} // namespace settings
