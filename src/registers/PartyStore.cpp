/*
 * Looks up the name for a typed code among suppliers, clients or cost centres, and lists every
 * cost centre. Each name lookup goes through nameByCode. Text that is not a whole number returns
 * no name without querying, and a code with no row also returns no name.
 */
#include "registers/PartyStore.h"
#include "core/DataScope.h"
#include "registers/RegisterRules.h"

namespace parties {

namespace {
std::optional<QString> nameByCode(const QString &sql, const QString &codeText)
{
    const auto code = registers::WholeCode(codeText);
    if (!code)
        return std::nullopt;
    QueryScope q(sql, {*code});
    // No row for the code returns nullopt, not an empty name.
    if (!q.next())
        return std::nullopt;
    // The first column of the result is read by position, so each query's selected column is the
    // name.
    return q.text(q.columns().value(0));
}
} // namespace

std::optional<QString> SupplierName(const QString &codeText)
{
    return nameByCode(QStringLiteral("select first 1 nome from fornecedor where codigo = ?"), codeText);
}

std::optional<QString> ClientName(const QString &codeText)
{
    return nameByCode(QStringLiteral("select first 1 nome from clientes where codigo = ?"), codeText);
}

std::optional<QString> CostCentreName(const QString &codeText)
{
    return nameByCode(QStringLiteral("select first 1 genero from genero where codigo = ?"), codeText);
}

QList<QPair<qint64, QString>> CostCentres()
{
    QList<QPair<qint64, QString>> out;
    // Cost centres come back ordered by code, as (CODIGO, GENERO) pairs.
    QueryScope q(QStringLiteral("select codigo, genero from genero order by codigo"));
    while (q.next())
        out.append({q.integer(QStringLiteral("CODIGO")), q.text(QStringLiteral("GENERO"))});
    return out;
}

} // namespace parties
