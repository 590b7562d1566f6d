/*
 * Ties the program's statements to the installed system database and to transactions that nest per
 * connection. A process-wide map, guarded by a mutex, records which transaction each connection is
 * currently running in. Every statement made here asks that map when it is created, so a
 * TransactionScope opened first gathers the later statements into one unit. QueryScope, Exec,
 * Scalar and the row loaders all build on one prepare-bind-execute helper. RunInTransaction adds
 * retries on conflicts, and the refusal functions turn a DbError into Portuguese text for the
 * user.
 */
#include "core/DataScope.h"
#include "firebird/ErrorKinds.h"
#include "firebird/FirebirdConnection.h"
#include "firebird/RowStatements.h"
#include "base/MemTable.h"

#include <QElapsedTimer>

#include <map>
#include <mutex>

namespace {

// The open scope of each connection. Connections may live on other threads (two workstations
// in one test process), hence the lock.
std::mutex g_scopesLock;
// Holds only the transaction a scope owns, since nested scopes register nothing. A connection
// missing from the map means each statement runs in a transaction of its own.
std::map<const fb::Connection *, fb::Transaction *> g_scopes;
// Seconds a new transaction waits for a locked row; RunInTransaction also uses it to tell a
// timed-out wait from a quick conflict.
int g_lockTimeout = 5;
// Stays null until the data module installs itself, and while it is null every call without an
// explicit connection throws.
SystemDatabase *g_database = nullptr;

// Passing null removes the connection's entry instead of storing null, so ActiveTransaction then
// finds nothing.
void setActive(const fb::Connection &c, fb::Transaction *t)
{
    std::lock_guard<std::mutex> guard(g_scopesLock);
    if (t)
        g_scopes[&c] = t;
    else
        g_scopes.erase(&c);
}

// A null connection means the system connection, which throws when none is installed.
fb::Connection &chosen(fb::Connection *connection) { return connection ? *connection : SystemConnection(); }

// The transaction is read once, when the statement is made; parameters bind by position to the "?"
// marks, from 0.
std::unique_ptr<fb::Statement> run(fb::Connection &c, const QString &sql, const QVariantList &params)
{
    auto st = std::make_unique<fb::Statement>(c, ActiveTransaction(c));
    st->prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        st->bind(i, params[i]);
    st->execute();
    return st;
}

// A statement's rows as the source a MemTable loads from.
class StatementRows : public vx::MemTable::RowSource {
public:
    explicit StatementRows(fb::Statement &st) : m_st(st) {}
    // Names are upper-cased for the MemTable; the two trailing column attributes are left empty.
    QVector<vx::MemTable::Column> columns() const override
    {
        QVector<vx::MemTable::Column> out;
        for (int i = 0; i < m_st.columnCount(); ++i)
            out.push_back({m_st.columnName(i).toUpper(), m_st.columnType(i), {}, {}});
        return out;
    }
    bool next() override { return m_st.next(); }
    QVariant value(int column) const override { return m_st.value(column); }

private:
    fb::Statement &m_st;
};

} // namespace

void InstallSystemDatabase(SystemDatabase *database) { g_database = database; }
SystemDatabase *InstalledSystemDatabase() { return g_database; }

QString NoDatabaseMessage()
{
    return QStringLiteral("O programa não está conectado ao banco de dados. Feche o programa e abra-o novamente.");
}

fb::Connection &SystemConnection()
{
    if (!g_database)
        throw vx::DbError(NoDatabaseMessage());
    return g_database->systemConnection();
}

std::function<std::shared_ptr<fb::Connection>()> AttachmentMaker()
{
    if (!g_database)
        throw vx::DbError(NoDatabaseMessage());
    return g_database->attachmentMaker();
}

fb::Transaction *ActiveTransaction(fb::Connection &connection)
{
    std::lock_guard<std::mutex> guard(g_scopesLock);
    auto it = g_scopes.find(&connection);
    return it == g_scopes.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- QueryScope

QueryScope::QueryScope(const QString &sql, const QVariantList &params, fb::Connection *connection)
    : m_statement(run(chosen(connection), sql, params))
{
}

// Only vx::Error is swallowed, so no exception escapes the destructor for that kind of failure.
QueryScope::~QueryScope()
{
    try {
        m_statement->close();
    } catch (const vx::Error &) {
        // Ending a read's own transaction cannot lose anything; the statement is gone anyway.
    }
}

bool QueryScope::next() { return m_statement->next(); }

QStringList QueryScope::columns() const
{
    QStringList out;
    for (int i = 0; i < m_statement->columnCount(); ++i)
        out << m_statement->columnName(i);
    return out;
}

bool QueryScope::hasColumn(const QString &column) const { return m_statement->columnIndex(column) >= 0; }

QVariant QueryScope::value(int column) const { return m_statement->value(column); }

// An unknown name throws rather than giving null, which keeps a misspelt column from reading as an
// empty value.
QVariant QueryScope::value(const QString &column) const
{
    const int i = m_statement->columnIndex(column);
    if (i < 0)
        throw vx::DbError(QStringLiteral("Field '%1' not found").arg(column));
    return m_statement->value(i);
}

QString QueryScope::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

double QueryScope::number(const QString &column) const { return value(column).toDouble(); }
qint64 QueryScope::integer(const QString &column) const { return value(column).toLongLong(); }
fb::Statement &QueryScope::statement() { return *m_statement; }

// ---------------------------------------------------------------- one-call statements

PreparedStatement::PreparedStatement(const QString &sql, fb::Connection *connection)
{
    fb::Connection &c = chosen(connection);
    m_statement = std::make_unique<fb::Statement>(c, ActiveTransaction(c));
    m_statement->prepare(sql);
}

PreparedStatement::~PreparedStatement() = default;

// Each call rebinds, executes and closes, so the same prepared statement can be executed again
// with new values.
qint64 PreparedStatement::exec(const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        m_statement->bind(i, params[i]);
    m_statement->execute();
    // The changed-row count is read before close() ends the statement.
    const qint64 changed = m_statement->rowsAffected();
    m_statement->close();
    return changed;
}

qint64 Exec(const QString &sql, const QVariantList &params, fb::Connection *connection)
{
    std::unique_ptr<fb::Statement> st = run(chosen(connection), sql, params);
    const qint64 changed = st->rowsAffected();
    st->close();
    return changed;
}

// Only the first row is read; the scope closes the cursor, and any later rows are never fetched.
QVariant Scalar(const QString &sql, const QVariantList &params, fb::Connection *connection)
{
    QueryScope q(sql, params, connection);
    return q.next() ? q.value(0) : QVariant();
}

// Always uses the system connection. `columns` is called even when no row follows.
void ReadRows(const QString &sql, const std::function<void(const QStringList &)> &columns,
              const std::function<void(const QVariantList &)> &row, const QVariantList &params)
{
    QueryScope q(sql, params);
    const QStringList names = q.columns();
    columns(names);
    while (q.next()) {
        QVariantList values;
        values.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            values.append(q.value(i));
        row(values);
    }
}

void LoadTable(vx::MemTable &table, const QString &sql, const QVariantList &params, fb::Connection *connection)
{
    QueryScope q(sql, params, connection);
    // The MemTable pulls rows from the still-open cursor, so the scope must outlive load().
    StatementRows rows(q.statement());
    table.load(rows);
}

// ---------------------------------------------------------------- transactions

TransactionScope::TransactionScope(fb::Connection *connection)
    : m_connection(chosen(connection)), m_outer(ActiveTransaction(m_connection))
{
    // A nested scope joins the outer transaction and owns nothing, so its commit() and destructor
    // do nothing and the outer scope decides.
    if (m_outer)
        return;
    fb::TransactionOptions options;
    options.lockTimeoutSeconds = g_lockTimeout;
    m_own = std::make_unique<fb::Transaction>(m_connection, options);
    setActive(m_connection, m_own.get());
}

TransactionScope::~TransactionScope()
{
    if (!m_own)
        return;
    // Unregistering before the reset means no statement can pick up a transaction being rolled
    // back.
    setActive(m_connection, nullptr);
    // The destructor of the transaction rolls back what was not committed.
    m_own.reset();
}

void TransactionScope::commit()
{
    if (!m_own)
        return;
    // Unregistering before committing means that, even if the commit throws, no later statement
    // runs in this transaction.
    setActive(m_connection, nullptr);
    m_own->commit();
}

// Uses m_connection, so the locking SELECT runs in the transaction active on it, this scope's or
// the outer one. Every row is walked, so every row is locked before it returns.
int TransactionScope::lock(const QString &selectWithLock, const QVariantList &params)
{
    QueryScope q(selectWithLock, params, &m_connection);
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

// The nested flag is taken once, before the loop. With the default 3 attempts a conflicting unit
// runs at most three times, and attempts of 1 or less means a single run.
void RunInTransaction(const std::function<void()> &unit, int attempts, fb::Connection *connection)
{
    fb::Connection &c = chosen(connection);
    const bool nested = ActiveTransaction(c) != nullptr;
    for (int attempt = 1;; ++attempt) {
        // With a 5-second timeout, a unit that fails after 4700 ms or more counts as a timed-out
        // wait and is not retried.
        QElapsedTimer took;
        took.start();
        try {
            TransactionScope scope(&c);
            unit();
            scope.commit();
            return;
        } catch (const vx::DbError &e) {
            // Firebird reports a wait that timed out as an update conflict too. A unit that waited
            // that long met a row still held: running it again would only wait as long again.
            const bool timedOut = took.elapsed() >= qint64(g_lockTimeout) * 1000 - 300;
            // Inside an outer unit only the outer one can start over.
            const bool again = !nested && attempt < attempts && IsConflict(e) && !timedOut;
            if (!again)
                throw;
        }
    }
}

// The key column must exist. Appended rows are inserted with the generator name; other pending
// rows are updated by their old key value. An empty statement, meaning nothing to write, is
// skipped.
void ApplyPendingRows(vx::MemTable &set, const QString &table, const QString &keyColumn, const QString &generator)
{
    const int key = set.columnIndex(keyColumn);
    if (key < 0)
        throw vx::DbError(QStringLiteral("Coluna %1 ausente").arg(keyColumn));
    QStringList names;
    for (const vx::MemTable::Column &c : set.columns())
        names << c.name;
    fb::Connection &c = SystemConnection();
    for (const vx::MemTable::PendingRow &r : set.pendingRows(key)) {
        if (r.appended) {
            const fb::RowStatement insert = fb::InsertRowStatement(table, names, r.values, key, generator);
            if (!insert.sql.isEmpty())
                Exec(insert.sql, insert.values, &c);
            continue;
        }
        const fb::RowStatement update = fb::UpdateRowStatement(table, names, r.values, r.changed, key, r.key);
        // An update that changes 0 rows means the key no longer exists, so RowGone carries that
        // key for the caller.
        if (!update.sql.isEmpty() && Exec(update.sql, update.values, &c) == 0)
            throw vx::RowGone(QStringLiteral("O registro %1 = %2 foi excluído por outra estação.").arg(names[key], r.key.toString()),
                              r.key);
    }
}

// Changes are accepted only after the commit returns. If it throws, the set keeps its pending rows
// and can be written again.
void WritePendingRows(vx::MemTable &set, const QString &table, const QString &keyColumn, const QString &generator)
{
    RunInTransaction([&] { ApplyPendingRows(set, table, keyColumn, generator); });
    set.acceptChanges();
}

// Affects only transactions and retries started afterwards.
void SetLockTimeoutSeconds(int seconds) { g_lockTimeout = seconds; }
int LockTimeoutSeconds() { return g_lockTimeout; }

// ---------------------------------------------------------------- refusals

bool IsConflict(const vx::DbError &e)
{
    // The typed kind is checked first. Otherwise the message text is searched, lower-cased, for
    // known conflict phrases.
    if (fb::Is(e, fb::ErrorKind::Conflict))
        return true;
    const QString low = e.message().toLower();
    return low.contains(QStringLiteral("lock conflict")) || low.contains(QStringLiteral("deadlock"))
           || low.contains(QStringLiteral("update conflict")) || low.contains(QStringLiteral("lock time-out"));
}

bool IsConnectionLost(const vx::DbError &e)
{
    // The text fallback matches any message containing "network" or "connection".
    if (fb::Is(e, fb::ErrorKind::ConnectionLost))
        return true;
    const QString low = e.message().toLower();
    return low.contains(QStringLiteral("network")) || low.contains(QStringLiteral("connection"));
}

// The first match wins, so order matters. LockTimeout is tested before IsConflict, which also
// matches "lock time-out", so a timed-out wait gets the wait-and-retry text rather than the plain
// conflict text.
QString RefusalReason(const vx::DbError &e)
{
    if (dynamic_cast<const StatedRefusal *>(&e))
        return e.message();
    if (dynamic_cast<const vx::RowGone *>(&e))
        return QStringLiteral("O registro foi excluído por outra estação.");
    if (fb::Is(e, fb::ErrorKind::LockTimeout))
        return QStringLiteral("O registro está sendo alterado em outra estação, que ainda não terminou. "
                              "Aguarde um instante e tente novamente.");
    if (IsConflict(e))
        return QStringLiteral("O registro está sendo alterado em outra estação. Tente novamente.");
    if (IsConnectionLost(e))
        return QStringLiteral("A conexão com o banco de dados falhou.");
    const QString low = e.message().toLower();
    if (fb::Is(e, fb::ErrorKind::Truncation) || low.contains(QStringLiteral("truncation")))
        return QStringLiteral("Um dos campos tem mais caracteres do que o permitido.");
    if (fb::Is(e, fb::ErrorKind::DuplicateKey))
        return QStringLiteral("Já existe um registro com esse código.");
    if (fb::Is(e, fb::ErrorKind::Conversion) || low.contains(QStringLiteral("conversion error"))
        || low.contains(QStringLiteral("numeric overflow")))
        return QStringLiteral("Um dos campos tem um valor inválido.");
    if (fb::Is(e, fb::ErrorKind::NotValid) || low.contains(QStringLiteral("validation error"))
        || low.contains(QStringLiteral("check constraint")))
        return QStringLiteral("Um dos valores não é aceito pelo banco de dados.");
    return QStringLiteral("O banco de dados recusou a gravação.");
}

// The database's words are left out for RowGone and StatedRefusal, whose messages come from the
// program. simplified() folds the server message onto one line.
QString RefusalNotice(const QString &notDone, const vx::DbError &error)
{
    if (dynamic_cast<const vx::RowGone *>(&error) || dynamic_cast<const StatedRefusal *>(&error))
        return QStringLiteral("%1\n%2").arg(notDone, RefusalReason(error));
    return QStringLiteral("%1\n%2\nMensagem do banco de dados: %3").arg(notDone, RefusalReason(error), error.message().simplified());
}

// For example, what = "As alterações" gives "As alterações não foram gravadas." followed by the
// reason.
QString RefusalMessage(const QString &what, const vx::DbError &error)
{
    return RefusalNotice(QStringLiteral("%1 não foram gravadas.").arg(what), error);
}
