#pragma once
// shopsettings (store): the shop's own settings that every workstation shares, kept in the
// program's table CONFIGURACAO (one value a name); older workstations never read it.
#include <QString>
#include <optional>

namespace fb {
class Connection;
}

namespace shopsettings {

// The stored text of a setting; none when it was never set.
std::optional<QString> Read(const QString &name, fb::Connection *on = nullptr);
void Write(const QString &name, const QString &value, fb::Connection *on = nullptr);

// How many days a purchase order not yet received still counts as on order.
inline constexpr int kDefaultOpenOrderDays = 60;
// The stored number of days; the default when unset or not a whole number above 0.
int OpenOrderDays(fb::Connection *on = nullptr);
// Throws vx::ConversionError (nothing written) for a number of days below 1 or above 3650.
void StoreOpenOrderDays(int days);

} // namespace shopsettings
