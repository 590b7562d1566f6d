#include "stock/LedgerRules.h"
#include "core/SqlHelpers.h"
#include "core/DataModule.h"
#include "platform/Errors.h"

namespace ledger {

namespace {

double sumOrZero(const NamedQuery &q, const QString &field)
{
    try {
        return q.isNull(field) ? 0.0 : q.number(field);
    } catch (const vx::Error &) {
        return 0.0;
    }
}

} // namespace

QString AllTimeBalanceSql(const QString &code)
{
    return QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = ") + QuotedSql(code);
}

Sums AllTimeSums(const QString &code)
{
    NamedQuery &q = ExecNamedQuery(QStringLiteral("pesquisa"), AllTimeBalanceSql(code), QStringLiteral("open"));
    Sums s;
    s.exits = sumOrZero(q, QStringLiteral("TSAI"));
    s.entries = sumOrZero(q, QStringLiteral("TENT"));
    q.close();
    return s;
}

double AllTimeBalance(const QString &code) { return AllTimeSums(code).balance(); }

} // namespace ledger
