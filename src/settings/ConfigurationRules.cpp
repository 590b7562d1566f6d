#include "settings/ConfigurationRules.h"
#include "data/CompanyStore.h"
#include "platform/MemTable.h"

namespace settings {

bool NegativeStockRefused()
{
    // Read as the screen's copy of the record, like the company screen, so no transaction stays open.
    vx::MemTable record;
    company::LoadCompany(record);
    return !record.isEmpty() && !record.value(0, QStringLiteral("SCL1")).isNull()
           && record.value(0, QStringLiteral("SCL1")).toInt() == 1;
}

void StoreNegativeStockRefused(bool refused) { company::StoreNegativeStockSwitch(refused ? 1 : 0); }

} // namespace settings
