/*
 * Reads and writes the stock ledger EstFic and the product fields it drives. Balances come from
 * the entrada and saida sums, read per product over all time, up to a day, per lot, or for every
 * product at once. Lines are added through LineInsert, numbered by the ESTFIC generator, and
 * updated or deleted by id, with the count of rows changed returned. Product rows are locked
 * inside the caller's transaction before average cost, last cost and supplier are written. Most
 * calls take an optional connection: null runs them on the named queries, otherwise they run on
 * that connection.
 */
#include "stock/LedgerRules.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "core/SqlHelpers.h"
#include "platform/Errors.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cmath>

namespace ledger {

double SumValue(const QVariant &sum)
{
    // Null, invalid or non-numeric input reads as 0. A SQL sum over no lines is null, so a product
    // without lines has both sums at 0.
    if (sum.isNull() || !sum.isValid())
        return 0.0;
    bool ok = false;
    const double v = sum.toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {

// A statement without rows: on the named query, or on the other connection given.
void run(const QString &queryName, const QString &sql, fb::Connection *on)
{
    if (on)
        Exec(sql, {}, on);
    else
        ExecNamedQuery(queryName, sql, QStringLiteral("exec"));
}

Sums readSums(const QString &sql, fb::Connection *on = nullptr)
{
    // With a connection the columns are read by position, the first as exits and the second as
    // entries. When no row comes back, both stay 0.
    if (on) {
        QueryScope q(sql, {}, on);
        Sums s;
        if (q.next()) {
            s.exits = SumValue(q.value(0));
            s.entries = SumValue(q.value(1));
        }
        return s;
    }
    // The named query path reads the columns by name, TSAI and TENT.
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
    // The code is quoted into the statement. The dated and lot forms append their conditions to
    // this WHERE clause.
    return QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = ") + QuotedSql(code);
}

Sums AllTimeSums(const QString &code, fb::Connection *on) { return readSums(AllTimeBalanceSql(code), on); }
double AllTimeBalance(const QString &code, fb::Connection *on) { return AllTimeSums(code, on).balance(); }

QString DatedWindowSql(const QDate &today)
{
    // The text starts with " and (" so it can be appended to a WHERE clause. Its upper bound is
    // `today`, converted through DateToStr and DateToSqlText.
    return QStringLiteral(" and ( data between cast(") + DateToSqlText(QStringLiteral("01/01/01"))
           + QStringLiteral("as date) and cast(") + DateToSqlText(vx::DateToStr(today)) + QStringLiteral(" as date))");
}

QString DatedBalanceSql(const QString &code, const QDate &today) { return AllTimeBalanceSql(code) + DatedWindowSql(today); }
double DatedBalance(const QString &code, const QDate &today, fb::Connection *on)
{
    return readSums(DatedBalanceSql(code, today), on).balance();
}

QString LotBalanceSql(const QString &code, const QString &lot, const QDate &today)
{
    // The lot condition comes before the date window, so both restrict the one product's lines.
    return AllTimeBalanceSql(code) + QStringLiteral("and  sdata = ") + QuotedSql(lot) + DatedWindowSql(today);
}

double LotBalance(const QString &code, const QString &lot, const QDate &today)
{
    return readSums(LotBalanceSql(code, lot, today)).balance();
}

GroupedBalances GroupedBalances::Read()
{
    GroupedBalances out;
    // Each row gives a code and its tent and tsai sums. The balance is entries minus exits, so
    // tent 12 and tsai 5 give 7.
    NamedQuery &q = ExecNamedQuery(QStringLiteral("pesquisa"), kGroupedSumsSql, QStringLiteral("open"));
    for (; !q.eof(); q.next())
        out.m_balance.insert(q.text(QStringLiteral("codigo")),
                             SumValue(q.value(QStringLiteral("tent"))) - SumValue(q.value(QStringLiteral("tsai"))));
    q.close();
    return out;
}

QHash<QString, double> ReadGroupedSums(fb::Connection &connection, const QString &sql, const QString &entries,
                                       const QString &exits)
{
    QHash<QString, double> out;
    // This is the same reduction as Read, on the given connection, with the column names supplied
    // by the caller.
    QueryScope q(sql, {}, &connection);
    while (q.next())
        out.insert(q.text(QStringLiteral("codigo")), SumValue(q.value(entries)) - SumValue(q.value(exits)));
    return out;
}

std::future<GroupedBalances> GroupedBalances::ReadAside()
{
    // The read runs on the connection that ReadAside supplies, and the caller gets the result
    // through the returned future.
    return ::ReadAside([](fb::Connection &connection) {
        GroupedBalances out;
        out.m_balance = ReadGroupedSums(connection, kGroupedSumsSql, QStringLiteral("tent"), QStringLiteral("tsai"));
        return out;
    });
}

GroupedBalances GroupedBalances::ResetAndRead()
{
    // Every product's estgeral is set to '0' before the balances are read.
    ResetEstGeral();
    return Read();
}

void ResetEstGeral()
{
    // There is no WHERE clause: every product is set to '0'.
    ExecNamedQuery(QStringLiteral("Atualiza"), QStringLiteral("update produtos set estgeral = '0'"), QStringLiteral("exec"));
}

void StoreEstGeral(const QString &code, double balance)
{
    // The balance is formatted with the mask "0" and written into the row of `code` only.
    ExecNamedQuery(QStringLiteral("Atualiza"),
                   QStringLiteral("update produtos set estgeral = ") + QuotedSql(vx::FormatFloat(QStringLiteral("0"), balance))
                       + QStringLiteral(" where codigo = ") + QuotedSql(code),
                   QStringLiteral("exec"));
}

int LineCount(const QString &code)
{
    // The code goes in as a bound parameter. The result is the number of ledger lines of that
    // product.
    return Scalar(QStringLiteral("select count(*) from estfic where codigo = ?"), {code}).toInt();
}

qint64 DeleteLines(const QString &code)
{
    // Returns the number of lines deleted, 0 when the product had none.
    return Exec(QStringLiteral("delete from estfic where codigo = ") + QuotedSql(code));
}

void PostInitialStock(const QString &code, const QDate &date, double quantity)
{
    // Inserts one entry line, with its id drawn from the generator inside the insert itself.
    ExecNamedQuery(QStringLiteral("atualiza"),
                   QStringLiteral("insert into estfic (id,codigo,data,historico,entrada) values (GEN_ID(ESTFIC,1),")
                       + QuotedSql(code) + u',' + DateToSqlText(vx::DateToStr(date)) + u','
                       + QuotedSql(QStringLiteral("Estoque Inicial")) + u',' + QuotedSql(FloatToSqlText(quantity)) + u')',
                   QStringLiteral("exec"));
}

void NormaliseLots()
{
    // Both updates run in one transaction: null and empty lots alike become '0', and either both
    // take effect or neither does.
    RunInTransaction([] {
        ExecNamedQuery(QStringLiteral("Atualiza"),
                       QStringLiteral("update estfic set sdata = ") + QuotedSql(QStringLiteral("0")) + QStringLiteral(" where sdata is null"),
                       QStringLiteral("exec"));
        ExecNamedQuery(QStringLiteral("Atualiza"),
                       QStringLiteral("update estfic set sdata = ") + QuotedSql(QStringLiteral("0")) + QStringLiteral(" where sdata = ")
                           + QuotedSql(QString()),
                       QStringLiteral("exec"));
    });
}

// ---------------------------------------------------------------- correcting lines

QString PeriodLinesSql(const QString &code, const QString &firstDay, const QString &lastDay)
{
    // Returns a product's lines between two dates given as text, oldest first.
    return QStringLiteral("select * from estfic where codigo = ") + QuotedSql(code) + QStringLiteral(" and ( data between cast(")
           + DateToSqlText(firstDay) + QStringLiteral("as date) and cast(") + DateToSqlText(lastDay)
           + QStringLiteral(" as date)) order by data");
}

namespace {
// DateToSqlText's form, 'MM/DD/YYYY', from the date itself: going through a two-digit year
// would move a date outside the century window.
QString dateSql(const QDate &date) { return QuotedSql(date.toString(QStringLiteral("MM/dd/yyyy"))); }

// The statements address a line by its id written as a whole number.
QString lineId(qint64 id) { return QuotedSql(vx::FormatFloat(QStringLiteral("0"), double(id))); }

// Counted: a line gone is not a line written.
qint64 changedBy(const QString &sql) { return Exec(sql); }
} // namespace

qint64 UpdateLine(qint64 id, const QDate &date, const QString &history, double in, double out, double costCentre)
{
    // Returns the rows changed: 0 when no line has that id any more.
    return changedBy(QStringLiteral("update estfic set data = ") + dateSql(date) + QStringLiteral(", Historico = ")
                     + QuotedSql(history) + QStringLiteral(", entrada = ") + NumberSql(in) + QStringLiteral(", saida = ")
                     + NumberSql(out) + QStringLiteral(", ccusto = ") + NumberSql(costCentre) + QStringLiteral(" where id= ")
                     + lineId(id));
}

// Returns the rows deleted: 0 when the id is already gone.
qint64 DeleteLine(qint64 id) { return changedBy(QStringLiteral("delete from estfic where id = ") + lineId(id)); }

// ---------------------------------------------------------------- writing lines

QString NumberSql(double value) { return QuotedSql(FloatToSqlText(value)); }

qint64 NextLineId(fb::Connection *on)
{
    // GEN_ID advances the ESTFIC generator once for each row GeraID returns.
    const QString sql = QStringLiteral("SELECT GEN_ID(ESTFIC,1) AS teste FROM GeraID");
    qint64 id = 0;
    if (on) {
        id = Scalar(sql, {}, on).toLongLong();
    } else {
        NamedQuery &q = ExecNamedQuery(QStringLiteral("QGeraId"), sql, QStringLiteral("open"));
        id = q.value(QStringLiteral("teste")).toLongLong();
        q.close();
    }
    // Any id of 0 or less is refused before anything is written.
    if (id <= 0)
        throw StatedRefusal(QStringLiteral("A tabela GERAID do banco de dados está vazia: sem a linha dela nenhum "
                                           "lançamento pode ser numerado. Nada foi gravado."));
    return id;
}

LineInsert &LineInsert::add(const QString &column, const QString &literal)
{
    // Column and literal are kept in two parallel lists, so the order of the calls is the column
    // order in the statement.
    m_columns << column;
    m_values << literal;
    return *this;
}

// drawnId takes an id already drawn, for example by NextLineId. generatedId below lets the
// database draw one inside the insert.
LineInsert &LineInsert::drawnId(const QString &column, qint64 id) { return add(column, QuotedSql(QString::number(id))); }
LineInsert &LineInsert::generatedId(const QString &column) { return add(column, QStringLiteral("GEN_ID(ESTFIC,1)")); }
LineInsert &LineInsert::text(const QString &column, const QString &value) { return add(column, QuotedSql(value)); }
LineInsert &LineInsert::number(const QString &column, double value) { return add(column, NumberSql(value)); }
LineInsert &LineInsert::date(const QString &column, const QDate &value) { return add(column, dateSql(value)); }

QString LineInsert::sql() const
{
    return QStringLiteral("insert into EstFic (") + m_columns.join(u',') + QStringLiteral(")  values (")
           + m_values.join(u',') + u')';
}

// Runs on `on` when given, otherwise through the Atualiza named query.
void LineInsert::execute(fb::Connection *on) const { run(QStringLiteral("Atualiza"), sql(), on); }

// ---------------------------------------------------------------- products moved by a line

LockedProduct LockProduct(const QString &code, fb::Connection *on)
{
    // A null `on` means the system connection. The lock is taken only inside that connection's
    // open transaction; without one, this throws.
    fb::Connection &c = on ? *on : SystemConnection();
    if (!ActiveTransaction(c))
        throw vx::Error(QStringLiteral("LockProduct needs the caller's TransactionScope"));
    // "with lock" holds each fetched row until the caller's transaction ends.
    QueryScope q(QStringLiteral("select codigo, medio, custo, minimo from produtos where codigo = ? with lock"), {code}, &c);
    LockedProduct p;
    // Every row of the code is fetched, so every one is locked; the first gives the values.
    while (q.next()) {
        if (p.found)
            continue;
        p.found = true;
        p.code = q.text(QStringLiteral("CODIGO"));
        p.average = q.number(QStringLiteral("MEDIO"));
        p.lastCost = q.number(QStringLiteral("CUSTO"));
        p.minimum = q.number(QStringLiteral("MINIMO"));
    }
    // found stays false when no row has the code, and the other fields keep their defaults.
    return p;
}

QHash<QString, LockedProduct> LockProducts(const QStringList &codes, fb::Connection *on)
{
    QStringList ordered = codes;
    // Sorting gives every caller the same locking order, so two units locking overlapping codes
    // wait for each other instead of each holding a lock the other needs. Duplicates are dropped,
    // so ["B","A","B"] locks A, then B, once each.
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    QHash<QString, LockedProduct> out;
    for (const QString &code : ordered)
        out.insert(code, LockProduct(code, on));
    return out;
}

std::optional<double> AverageAfterEntry(double stock, double average, double quantity, double unitCost)
{
    // The products and the sum are taken in long double.
    const long double s = stock, m = average, q = quantity, c = unitCost;
    const long double units = s + q;
    // An entry that brings stock to exactly zero has no average, for example stock -5 with 5
    // entering.
    if (units == 0)
        return std::nullopt;
    // A weighted average of old and new: 10 units at 2 plus 10 at 4 gives 60 / 20 = 3.
    const long double r = (s * m + q * c) / units;
    // A result too large for a double also gives none.
    if (!std::isfinite(double(r)))
        return std::nullopt;
    return double(r);
}

void WriteEntryCost(const QString &code, const EntryCost &e, fb::Connection *on)
{
    // The average is written only when it is defined.
    if (const auto average = AverageAfterEntry(e.stock, e.average, e.quantity, e.unitCost)) {
        try {
            run(QStringLiteral("atualiza"),
                QStringLiteral("update produtos set medio = ") + NumberSql(*average) + QStringLiteral(" where codigo = ")
                    + QuotedSql(code),
                on);
        } catch (const vx::DbError &err) {
            // The average is a courtesy: a value the column refuses leaves the old one. Losing the
            // connection or the row lock is another matter, and the unit must not go on.
            if (IsConflict(err) || IsConnectionLost(err))
                throw;
        }
    }
    // The last cost is written whatever happened to the average, and its errors reach the caller.
    run(QStringLiteral("atualiza"),
        QStringLiteral("update produtos set Custo = ") + NumberSql(e.unitCost) + QStringLiteral(" where codigo = ") + QuotedSql(code),
        on);
}

bool WriteReceiptCost(const QString &code, const EntryCost &e, double salePrice, fb::Connection *on)
{
    const auto average = AverageAfterEntry(e.stock, e.average, e.quantity, e.unitCost);
    // With no average, nothing is written, neither cost nor price.
    if (!average)
        return false;
    // Average, last cost and sale price go in one statement.
    run(QStringLiteral("atualiza"),
        QStringLiteral("update produtos set medio = ") + NumberSql(*average) + QStringLiteral(",custo = ") + NumberSql(e.unitCost)
            + QStringLiteral(",Valor = ") + NumberSql(salePrice) + QStringLiteral(" where codigo = ") + QuotedSql(code),
        on);
    return true;
}

void WriteSupplier(const QString &code, int supplier, fb::Connection *on)
{
    // The supplier number is formatted with the mask "0".
    run(QStringLiteral("atualiza"),
        QStringLiteral("update produtos set fornecedor = ") + QuotedSql(vx::FormatFloat(QStringLiteral("0"), supplier))
            + QStringLiteral(" where codigo = ") + QuotedSql(code),
        on);
}

// ---------------------------------------------------------------- company switches

int NegativeStockSwitch(fb::Connection *on)
{
    const QString sql = QStringLiteral("select * from Empresa");
    if (on) {
        QueryScope q(sql, {}, on);
        // With no company row the switch reads as 0, so exits are allowed.
        return q.next() ? int(q.integer(QStringLiteral("SCL1"))) : 0;
    }
    NamedQuery &q = ExecNamedQuery(QStringLiteral("empresa"), sql, QStringLiteral("open"));
    // The value comes from the row the named query opened on.
    const int value = q.integer(QStringLiteral("SCL1"));
    q.close();
    return value;
}

bool ExitRefused(int negativeStockSwitch, double datedBalance, double quantity)
{
    // Any switch value but 1 allows every exit.
    if (negativeStockSwitch != 1)
        return false;
    // Rounding to millionths keeps float noise from refusing an exit. Balance 5 with quantity
    // 5.0000001 gives round(-0.1) = -0, which is not below zero. Quantity 5.1 gives -100000, which
    // is refused.
    return std::round((datedBalance - quantity) * 1e6) < 0;
}

QString MinimumStockWarning(double minimum, double shownStock, double quantity)
{
    const double after = shownStock - quantity;
    // The result is empty when no minimum is set (0 or less), or when the stock after the exit
    // stays at or above the minimum.
    if (!(minimum > 0 && minimum > after))
        return QString();
    // For example, minimum 10, stock 12 and an exit of 5 give 7 after the exit, and the warning
    // shows 7, formatted with the mask "0".
    return QStringLiteral("Produto com estoque inferior ao minimo. \rminimo: ") + vx::FloatToStr(minimum)
           + QStringLiteral("   Estoque atual: ") + vx::FormatFloat(QStringLiteral("0"), after);
}

} // namespace ledger
