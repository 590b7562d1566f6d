/*
 * Reads and writes named text settings in CONFIGURACAO, one statement per call, and builds the
 * open-order days setting on top of them. A stored value that is blank, not a whole number or not
 * above 0 reads as the default. Storing checks the range before anything is written.
 */
#include "data/ShopSettingsStore.h"

#include "core/DataScope.h"

namespace shopsettings {

namespace {
const QString kOpenOrderDays = QStringLiteral("PEDIDO_ABERTO_DIAS");
}

std::optional<QString> Read(const QString &name, fb::Connection *on)
{
    QueryScope q(QStringLiteral("select valor from configuracao where nome = ?"), {name}, on);
    if (!q.next())
        return std::nullopt;
    return q.text(QStringLiteral("VALOR"));
}

void Write(const QString &name, const QString &value, fb::Connection *on)
{
    // The "update or insert … matching (nome)" statement keeps one row per name, so a second Write
    // replaces the value instead of adding a row.
    Exec(QStringLiteral("update or insert into configuracao (nome, valor) values (?, ?) matching (nome)"), {name, value}, on);
}

int OpenOrderDays(fb::Connection *on)
{
    bool ok = false;
    const int days = Read(kOpenOrderDays, on).value_or(QString()).trimmed().toInt(&ok);
    return ok && days > 0 ? days : kDefaultOpenOrderDays;
}

void StoreOpenOrderDays(int days)
{
    if (days < 1 || days > 3650)
        throw vx::ConversionError(QStringLiteral("Informe de 1 a 3650 dias para um pedido contar como em aberto."));
    Write(kOpenOrderDays, QString::number(days));
}

} // namespace shopsettings
