/*
 * Implements the stock ledger rules over ESTFIC and the PRODUTOS columns they touch. Balances are
 * never stored: readSums runs a one-row sum query and passes its two columns through SumValue,
 * while ReadGroupedSums builds a code-to-balance hash that GroupedBalances wraps for reports.
 * These reads run on the system connection, on a given one, or on the connection ReadAside hands
 * in. Writers bind every number through NumberValue and draw line ids from the ESTFIC generator,
 * either ahead (NextLineId, NextFreeLineId) or inline (LineInsert::generatedId). A posting locks
 * its products first (LockProduct needs an open transaction on the connection), then reads
 * balances and averages and writes the line and costs, so everything it decides on is read under
 * the lock.
 */
#include "data/LedgerRules.h"
#include "data/CompanyStore.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/Errors.h"
#include "base/Locale.h"

#include <algorithm>
#include <cmath>

namespace ledger {

double SumValue(const QVariant &sum)
{
    if (sum.isNull() || !sum.isValid())
        return 0.0;
    bool ok = false;
    const double v = sum.toDouble(&ok);
    return ok ? v : 0.0;
}

// Scaled to tenths and rounded half away from zero, so only a stock whose size is below 0,05 is
// none. 0,04 gives 0,4 and rounds to 0. 0,05 gives 0,5, rounds to 1 and counts as stock.
bool StockIsNone(double stock) { return std::round(stock * 10) == 0; }

namespace {

// Reads by position, so the query must select the exits sum first and the entries sum second, as
// kAllTimeBalanceSql does. Callers only append conditions after its where, which keeps that order.
// No row leaves both sums at 0.
Sums readSums(const QString &sql, const QVariantList &params, fb::Connection *on = nullptr)
{
    QueryScope q(sql, params, on);
    Sums s;
    if (q.next()) {
        s.exits = SumValue(q.value(0));
        s.entries = SumValue(q.value(1));
    }
    return s;
}

// The first day the dated window counts.
const QDate kWindowStart(2001, 1, 1);

} // namespace

Sums AllTimeSums(const QString &code, fb::Connection *on) { return readSums(kAllTimeBalanceSql, {code}, on); }
double AllTimeBalance(const QString &code, fb::Connection *on) { return AllTimeSums(code, on).balance(); }

double DatedBalance(const QString &code, const QDate &today, fb::Connection *on)
{
    // The window's two marks follow the code's, so the values run code, window start, today.
    return readSums(kAllTimeBalanceSql + kDatedWindowSql, {code, kWindowStart, today}, on).balance();
}

double LotBalance(const QString &code, const QString &lot, const QDate &today)
{
    // The lot condition sits between the code and the window, so the bound values must run code,
    // lot, window start, today.
    return readSums(kAllTimeBalanceSql + QStringLiteral(" and sdata = ?") + kDatedWindowSql, {code, lot, kWindowStart, today})
        .balance();
}

GroupedBalances GroupedBalances::Read()
{
    GroupedBalances out;
    // Reads on the data module's connection; the names tent and tsai are the aliases
    // kGroupedSumsSql gives its sums.
    out.m_balance = ReadGroupedSums(SystemConnection(), kGroupedSumsSql, QStringLiteral("tent"), QStringLiteral("tsai"));
    return out;
}

QHash<QString, double> ReadGroupedSums(fb::Connection &connection, const QString &sql, const QString &entries,
                                       const QString &exits, const QVariantList &params)
{
    // Keyed by the CODIGO text as returned; a grouped query gives one row per code. Each value is
    // the entries column less the exits column, each null read as 0: tent 10 and tsai 3,5 give
    // 6,5.
    QHash<QString, double> out;
    QueryScope q(sql, params, &connection);
    while (q.next())
        out.insert(q.text(QStringLiteral("codigo")), SumValue(q.value(entries)) - SumValue(q.value(exits)));
    return out;
}

std::future<GroupedBalances> GroupedBalances::ReadAside()
{
    // The lambda builds the result on the connection ReadAside passes in, not on the system
    // connection.
    return ::ReadAside([](fb::Connection &connection) {
        GroupedBalances out;
        out.m_balance = ReadGroupedSums(connection, kGroupedSumsSql, QStringLiteral("tent"), QStringLiteral("tsai"));
        return out;
    });
}

GroupedBalances GroupedBalances::ReadDated(const QDate &day, fb::Connection *on)
{
    GroupedBalances out;
    // Without `on` the read falls back to the data module's connection. The dates fill the query's
    // two marks, window start first, then day.
    out.m_balance = ReadGroupedSums(on ? *on : SystemConnection(), kDatedGroupedSumsSql, QStringLiteral("tent"),
                                    QStringLiteral("tsai"), {kWindowStart, day});
    return out;
}

std::future<GroupedBalances> GroupedBalances::ReadDatedAside(const QDate &day)
{
    // day is captured by value, so the read does not depend on the caller's variable once this
    // returns.
    return ::ReadAside([day](fb::Connection &connection) { return ReadDated(day, &connection); });
}

GroupedBalances GroupedBalances::ResetAndRead()
{
    // ESTGERAL is zeroed before the sums are read. The sums come from the ledger, not from
    // ESTGERAL, so the reset does not change them.
    ResetEstGeral();
    return Read();
}

void ResetEstGeral()
{
    // Rows already at 0 are left alone: the same end, without rewriting every product each time.
    Exec(QStringLiteral("update produtos set estgeral = '0' where estgeral is distinct from 0"));
}

int LineCount(const QString &code)
{
    // count(*) yields a row even for a code without lines, which then gives 0.
    return Scalar(QStringLiteral("select count(*) from estfic where codigo = ?"), {code}).toInt();
}

qint64 DeleteLines(const QString &code)
{
    return Exec(QStringLiteral("delete from estfic where codigo = ?"), {code});
}

void PostInitialStock(const QString &code, const QDate &date, double quantity)
{
    // Through its two-digit text, as the dialog has always written it: the century is the window's.
    Exec(QStringLiteral("insert into estfic (id,codigo,data,historico,entrada) values (GEN_ID(ESTFIC,1),?,?,?,?)"),
         {code, vx::StrToDate(vx::DateToStr(date)), QStringLiteral("Estoque Inicial"), NumberValue(quantity)});
}

void NormaliseLots()
{
    // Both updates share one unit, so null lots and empty ones become "0" together or not at all.
    RunInTransaction([] {
        Exec(QStringLiteral("update estfic set sdata = '0' where sdata is null"));
        Exec(QStringLiteral("update estfic set sdata = '0' where sdata = ''"));
    });
}

// ---------------------------------------------------------------- correcting lines

LinePeriod PeriodOfLines(const QString &code, const QString &firstDay, const QString &lastDay)
{
    return {code, vx::StrToDate(firstDay), vx::StrToDate(lastDay)};
}

void LoadPeriodLines(vx::MemTable &lines, const LinePeriod &period)
{
    // ESTFIC.CODIGO holds 14 characters: a longer code would be refused when bound; a null one
    // names no line and still gives the list its columns.
    const QVariant code = period.code.size() > 14 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(period.code);
    // Both days are inclusive, as between is.
    LoadTable(lines, QStringLiteral("select * from estfic where codigo = ? and data between ? and ? order by data"),
              {code, period.firstDay, period.lastDay});
}

qint64 UpdateLine(qint64 id, const QDate &date, const QString &history, double in, double out, double costCentre)
{
    // Counted: a line gone is not a line written.
    return Exec(QStringLiteral("update estfic set data = ?, Historico = ?, entrada = ?, saida = ?, ccusto = ? where id = ?"),
                {date, history, NumberValue(in), NumberValue(out), NumberValue(costCentre), id});
}

qint64 DeleteLine(qint64 id) { return Exec(QStringLiteral("delete from estfic where id = ?"), {id}); }

// ---------------------------------------------------------------- writing lines

QVariant NumberValue(double value)
{
    // Non-finite values and any size at or past vx::LargestAmount are refused before formatting.
    if (!std::isfinite(value) || std::fabs(value) >= vx::LargestAmount)
        throw vx::ConversionError(QStringLiteral("O valor %1 é maior do que o banco de dados aceita.").arg(value));
    // Rounded as the screens show it, then with a point whatever the workstation's separator.
    const QString s = vx::FormatFloat(QStringLiteral("0.000"), value);
    // In a three-decimal text the separator is always the fourth character from the end, whatever
    // the workstation uses, so it is cut out and a point put in: 2,5 formats as "2,500" and is
    // bound as "2.500".
    return QString(s.left(s.size() - 4) + u'.' + s.right(3));
}

qint64 NextLineId(fb::Connection *on)
{
    // Any id at or below 0 is refused before anything is written; the message gives an empty
    // GERAID table as the cause.
    const qint64 id = Scalar(QStringLiteral("SELECT GEN_ID(ESTFIC,1) AS teste FROM GeraID"), {}, on).toLongLong();
    if (id <= 0)
        throw StatedRefusal(QStringLiteral("A tabela GERAID do banco de dados está vazia: sem a linha dela nenhum "
                                           "lançamento pode ser numerado. Nada foi gravado."));
    return id;
}

qint64 NextFreeLineId(fb::Connection *on)
{
    const qint64 id = NextLineId(on);
    // The id is returned at once when no ledger row holds it.
    if (!Scalar(QStringLiteral("select first 1 1 from estfic where id = ?"), {id}, on).isValid())
        return id;
    // One step over the highest id: every workstation's next draw lands past the ledger too.
    const qint64 highest = Scalar(QStringLiteral("select max(id) from estfic"), {}, on).toLongLong();
    // Moves the generator by the gap plus one. Id 100 with a highest id of 250 steps by 151, and
    // 251 is returned, past every row. The max with 0 keeps the step at 1 when the highest id is
    // below the drawn one.
    return Scalar(QStringLiteral("SELECT GEN_ID(ESTFIC, cast(? as bigint)) FROM GeraID"), {std::max<qint64>(highest - id, 0) + 1}, on)
        .toLongLong();
}

QVector<WrittenLine> LinesWithId(qint64 id, fb::Connection *on)
{
    QVector<WrittenLine> out;
    // Every row with the id is collected, not just the first.
    QueryScope q(QStringLiteral("select codigo, data, nfiscal, entrada, saida from estfic where id = ?"), {id}, on);
    while (q.next())
        out.push_back({q.text(QStringLiteral("CODIGO")), q.value(QStringLiteral("DATA")).toDate(),
                       q.value(QStringLiteral("NFISCAL")), SumValue(q.value(QStringLiteral("ENTRADA"))),
                       SumValue(q.value(QStringLiteral("SAIDA")))});
    return out;
}

// Compared in rounded thousandths. 2,5 and 2,5004 both give 2500 and match. 2,5 and 2,5006 give
// 2500 and 2501 and do not.
bool SameQuantity(double a, double b) { return std::round(a * 1000) == std::round(b * 1000); }

LineInsert &LineInsert::add(const QString &column, const QString &mark, const QVariant &value)
{
    // Columns and marks grow in step, but only a "?" mark adds a parameter. An inline GEN_ID
    // column therefore leaves the parameters lined up with the remaining marks.
    m_columns << column;
    m_marks << mark;
    if (mark == u"?")
        m_params << value;
    return *this;
}

LineInsert &LineInsert::drawnId(const QString &column, qint64 id) { return add(column, QStringLiteral("?"), id); }
LineInsert &LineInsert::generatedId(const QString &column) { return add(column, QStringLiteral("GEN_ID(ESTFIC,1)"), {}); }
LineInsert &LineInsert::text(const QString &column, const QString &value) { return add(column, QStringLiteral("?"), value); }
LineInsert &LineInsert::number(const QString &column, double value) { return add(column, QStringLiteral("?"), NumberValue(value)); }
LineInsert &LineInsert::date(const QString &column, const QDate &value) { return add(column, QStringLiteral("?"), value); }

QString LineInsert::sql() const
{
    // Columns and marks are joined in the order they were added, with nothing removed, so a column
    // added twice appears twice.
    return QStringLiteral("insert into EstFic (") + m_columns.join(u',') + QStringLiteral(")  values (")
           + m_marks.join(u',') + u')';
}

void LineInsert::execute(fb::Connection *on) const { Exec(sql(), m_params, on); }

// ---------------------------------------------------------------- products moved by a line

LockedProduct LockProduct(const QString &code, fb::Connection *on)
{
    fb::Connection &c = on ? *on : SystemConnection();
    // Refused before any query runs when the chosen connection has no open transaction.
    if (!ActiveTransaction(c))
        throw vx::Error(QStringLiteral("LockProduct needs the caller's TransactionScope"));
    QueryScope q(QStringLiteral("select codigo, medio, custo, minimo from produtos where codigo = ? with lock"), {code}, &c);
    LockedProduct p;
    // Every row of the code is fetched, so every one is locked; the first gives the values.
    while (q.next()) {
        // Later rows are still fetched, and so locked, but do not change the first row's values.
        // When no row has the code, found stays false and every other field keeps its default.
        if (p.found)
            continue;
        p.found = true;
        p.code = q.text(QStringLiteral("CODIGO"));
        p.average = q.number(QStringLiteral("MEDIO"));
        p.lastCost = q.number(QStringLiteral("CUSTO"));
        p.minimum = q.number(QStringLiteral("MINIMO"));
    }
    return p;
}

bool LineExists(qint64 id, fb::Connection *on)
{
    return Scalar(QStringLiteral("select 1 from estfic where id = ?"), {id}, on).isValid();
}

QHash<QString, LockedProduct> LockProducts(const QStringList &codes, fb::Connection *on)
{
    // Sorting before unique removes every duplicate, not only neighbours, so each code is locked
    // once. Callers with the same codes take the locks in the same order.
    QStringList ordered = codes;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    QHash<QString, LockedProduct> out;
    for (const QString &code : ordered)
        out.insert(code, LockProduct(code, on));
    return out;
}

std::optional<double> AverageAfterEntry(double stock, double average, double quantity, double unitCost)
{
    // The products and the sum are worked out in long double; the result returns to double only at
    // the end.
    const long double s = stock, m = average, q = quantity, c = unitCost;
    const long double units = s + q;
    // When S + Q shows as 0 (below 0,05) there is no average: a stock of -5 and an entry of 5
    // leave no units to divide by.
    if (StockIsNone(double(units)))
        return std::nullopt;
    // Example: a stock of 10 at 4 plus 5 at 7 gives (40 + 35) / 15 = 5.
    const long double r = (s * m + q * c) / units;
    // A result too large for a double, infinite once converted, also gives none.
    if (!std::isfinite(double(r)))
        return std::nullopt;
    return double(r);
}

void WriteEntryCost(const QString &code, const EntryCost &e, fb::Connection *on)
{
    if (const auto average = AverageAfterEntry(e.stock, e.average, e.quantity, e.unitCost)) {
        try {
            Exec(QStringLiteral("update produtos set medio = ? where codigo = ?"), {NumberValue(*average), code}, on);
        } catch (const vx::ConversionError &) {
            // An average beyond what the column holds: the old one stays, as for a refusal.
        } catch (const vx::DbError &err) {
            // The average is a courtesy: a value the column refuses leaves the old one. Losing the
            // connection or the row lock is another matter, and the unit must not go on.
            if (IsConflict(err) || IsConnectionLost(err))
                throw;
        }
    }
    // The last cost is written whether or not the average was, and a refusal here propagates.
    Exec(QStringLiteral("update produtos set Custo = ? where codigo = ?"), {NumberValue(e.unitCost), code}, on);
}

bool WriteReceiptCost(const QString &code, const EntryCost &e, double salePrice, fb::Connection *on)
{
    // Unlike WriteEntryCost, no average means no statement at all, so last cost and sale price
    // also stay as they were.
    const auto average = AverageAfterEntry(e.stock, e.average, e.quantity, e.unitCost);
    if (!average)
        return false;
    // NumberValue may throw ConversionError for any of the three values before the statement runs.
    Exec(QStringLiteral("update produtos set medio = ?,custo = ?,Valor = ? where codigo = ?"),
         {NumberValue(*average), NumberValue(e.unitCost), NumberValue(salePrice), code}, on);
    return true;
}

void WriteSupplier(const QString &code, int supplier, fb::Connection *on)
{
    Exec(QStringLiteral("update produtos set fornecedor = ? where codigo = ?"), {supplier, code}, on);
}

// ---------------------------------------------------------------- company switches

int NegativeStockSwitch(fb::Connection *on) { return company::NegativeStockSwitch(on); }

bool ExitRefused(int negativeStockSwitch, double datedBalance, double quantity)
{
    // Any switch value other than 1 never refuses.
    if (negativeStockSwitch != 1)
        return false;
    // Scaled to millionths and rounded. A balance of 2 with an exit of 2,0000004 gives -0,4, which
    // rounds to 0 and passes; an exit of 2,000001 gives -1 and is refused.
    return std::round((datedBalance - quantity) * 1e6) < 0;
}

QString MinimumStockWarning(double minimum, double shownStock, double quantity)
{
    const double after = shownStock - quantity;
    // Warns only when the minimum is positive and strictly above the stock left. Minimum 5, stock
    // 6, exit 2 leaves 4 and warns; stock 7 leaves 5 and does not. The stock left is shown with no
    // decimals.
    if (!(minimum > 0 && minimum > after))
        return QString();
    return QStringLiteral("Produto com estoque inferior ao minimo. \rminimo: ") + vx::FloatToStr(minimum)
           + QStringLiteral("   Estoque atual: ") + vx::FormatFloat(QStringLiteral("0"), after);
}

} // namespace ledger
