#include "stock/LedgerRules.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/SqlHelpers.h"
#include "platform/Errors.h"
#include "platform/Locale.h"

namespace ledger {

double SumValue(const QVariant &sum)
{
    if (sum.isNull() || !sum.isValid())
        return 0.0;
    bool ok = false;
    const double v = sum.toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {

Sums readSums(const QString &sql)
{
    NamedQuery &q = ExecNamedQuery(QStringLiteral("pesquisa"), sql, QStringLiteral("open"));
    Sums s;
    // A column the statement did not return reads as an unreadable sum: 0.
    const auto field = [&q](const QString &name) {
        try {
            return SumValue(q.value(name));
        } catch (const vx::Error &) {
            return 0.0;
        }
    };
    s.exits = field(QStringLiteral("TSAI"));
    s.entries = field(QStringLiteral("TENT"));
    q.close();
    return s;
}

} // namespace

QString AllTimeBalanceSql(const QString &code)
{
    return QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = ") + QuotedSql(code);
}

Sums AllTimeSums(const QString &code) { return readSums(AllTimeBalanceSql(code)); }
double AllTimeBalance(const QString &code) { return AllTimeSums(code).balance(); }

QString DatedWindowSql(const QDate &today)
{
    return QStringLiteral(" and ( data between cast(") + DateToSqlText(QStringLiteral("01/01/01"))
           + QStringLiteral("as date) and cast(") + DateToSqlText(vx::DateToStr(today)) + QStringLiteral(" as date))");
}

QString DatedBalanceSql(const QString &code, const QDate &today) { return AllTimeBalanceSql(code) + DatedWindowSql(today); }
double DatedBalance(const QString &code, const QDate &today) { return readSums(DatedBalanceSql(code, today)).balance(); }

QString LotBalanceSql(const QString &code, const QString &lot, const QDate &today)
{
    return AllTimeBalanceSql(code) + QStringLiteral("and  sdata = ") + QuotedSql(lot) + DatedWindowSql(today);
}

double LotBalance(const QString &code, const QString &lot, const QDate &today)
{
    return readSums(LotBalanceSql(code, lot, today)).balance();
}

GroupedBalances GroupedBalances::Read()
{
    GroupedBalances out;
    NamedQuery &q = ExecNamedQuery(QStringLiteral("pesquisa"), kGroupedSumsSql, QStringLiteral("open"));
    for (; !q.eof(); q.next())
        out.m_balance.insert(q.text(QStringLiteral("codigo")),
                             SumValue(q.value(QStringLiteral("tent"))) - SumValue(q.value(QStringLiteral("tsai"))));
    q.close();
    return out;
}

GroupedBalances GroupedBalances::ResetAndRead()
{
    ResetEstGeral();
    return Read();
}

void ResetEstGeral()
{
    ExecNamedQuery(QStringLiteral("Atualiza"), QStringLiteral("update produtos set estgeral = '0'"), QStringLiteral("exec"));
}

void StoreEstGeral(const QString &code, double balance)
{
    ExecNamedQuery(QStringLiteral("Atualiza"),
                   QStringLiteral("update produtos set estgeral = ") + QuotedSql(vx::FormatFloat(QStringLiteral("0"), balance))
                       + QStringLiteral(" where codigo = ") + QuotedSql(code),
                   QStringLiteral("exec"));
}

int LineCount(const QString &code)
{
    return Scalar(QStringLiteral("select count(*) from estfic where codigo = ?"), {code}).toInt();
}

qint64 DeleteLines(const QString &code)
{
    return Exec(QStringLiteral("delete from estfic where codigo = ") + QuotedSql(code));
}

void PostInitialStock(const QString &code, const QDate &date, double quantity)
{
    ExecNamedQuery(QStringLiteral("atualiza"),
                   QStringLiteral("insert into estfic (id,codigo,data,historico,entrada) values (GEN_ID(ESTFIC,1),")
                       + QuotedSql(code) + u',' + DateToSqlText(vx::DateToStr(date)) + u','
                       + QuotedSql(QStringLiteral("Estoque Inicial")) + u',' + QuotedSql(FloatToSqlText(quantity)) + u')',
                   QStringLiteral("exec"));
}

} // namespace ledger
