#pragma once
// QueryScope, TransactionScope, Exec, LoadTable, WritePendingRows, RefusalMessage: the data scopes.
// How every screen and rule reads and writes the database, and the one place a database refusal
// becomes Portuguese.
//
// Each statement runs in the transaction of the innermost open TransactionScope of its
// connection; without one, in a read-committed transaction of its own, committed as soon as
// the statement is done (a SELECT's when its scope ends).
#include "base/Errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <future>
#include <memory>

namespace fb {
class Connection;
class Statement;
class Transaction;
} // namespace fb
namespace vx {
class MemTable;
}

// Where a statement given no connection goes. The data module installs itself while it exists;
// this file knows nothing more of it.
class SystemDatabase {
public:
    virtual ~SystemDatabase() = default;
    // The open connection; throws DbError with the user's message when there is none.
    virtual fb::Connection &systemConnection() = 0;
    // Another attachment to the same database with the same login, made on the caller's thread.
    virtual std::function<std::shared_ptr<fb::Connection>()> attachmentMaker() = 0;
};
void InstallSystemDatabase(SystemDatabase *database);   // null: none
SystemDatabase *InstalledSystemDatabase();

// What a statement tells the user when no database is open and nothing better is known.
QString NoDatabaseMessage();

// The data module's connection; throws DbError when none is open.
fb::Connection &SystemConnection();

// A SELECT and its cursor, closed (and its own transaction ended) when the scope ends, so no
// transaction outlives an exception. Values bound to "?" marks, never spliced into the text.
class QueryScope {
public:
    explicit QueryScope(const QString &sql, const QVariantList &params = {}, fb::Connection *connection = nullptr);
    ~QueryScope();
    QueryScope(const QueryScope &) = delete;
    QueryScope &operator=(const QueryScope &) = delete;

    bool next();                                   // to the first row, then on; false at the end
    QStringList columns() const;
    bool hasColumn(const QString &column) const;
    QVariant value(const QString &column) const;   // invalid for null; throws DbError for an unknown column
    QVariant value(int column) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }
    QString text(const QString &column) const;     // null -> ""
    double number(const QString &column) const;    // null -> 0
    qint64 integer(const QString &column) const;   // null -> 0
    fb::Statement &statement();

private:
    std::unique_ptr<fb::Statement> m_statement;
};

// One statement prepared once and executed again for each set of values, in the unit of work
// open when it is made (or a unit of its own each time): a batch of rows pays the server's
// compilation once, not once a row.
class PreparedStatement {
public:
    explicit PreparedStatement(const QString &sql, fb::Connection *connection = nullptr);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
    // Binds the values to the "?" marks and executes; returns the rows it changed.
    qint64 exec(const QVariantList &params);

private:
    std::unique_ptr<fb::Statement> m_statement;
};

// Prepares, binds, executes and checks one statement; returns the rows it changed.
qint64 Exec(const QString &sql, const QVariantList &params = {}, fb::Connection *connection = nullptr);
// The first column of the first row; invalid when there is no row or it is null.
QVariant Scalar(const QString &sql, const QVariantList &params = {}, fb::Connection *connection = nullptr);
// Hands the statement's column names to `columns`, then each row's values to `row`, in order.
void ReadRows(const QString &sql, const std::function<void(const QStringList &)> &columns,
              const std::function<void(const QVariantList &)> &row, const QVariantList &params = {});
// Replaces the table's rows with the statement's.
void LoadTable(vx::MemTable &table, const QString &sql, const QVariantList &params = {},
               fb::Connection *connection = nullptr);

// A unit of work of more than one statement: one read-committed transaction that waits a few
// seconds for a row another workstation holds. It commits at commit() and rolls back when the
// scope ends without it (an exception included). Scopes nest: an inner one joins the outer.
// No transaction is open while a screen waits for the user: ask before the scope opens.
class TransactionScope {
public:
    explicit TransactionScope(fb::Connection *connection = nullptr);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    void commit();
    // SELECT … WITH LOCK of the rows a read-modify-write is about: waits for another
    // workstation's open change, then returns the committed rows, which stay locked to this
    // unit. Returns the number of rows locked. Lock several rows in code order.
    int lock(const QString &selectWithLock, const QVariantList &params = {});

private:
    fb::Connection &m_connection;
    fb::Transaction *m_outer;
    std::unique_ptr<fb::Transaction> m_own;
};

// Runs `unit` in a TransactionScope and commits it. An update conflict (another workstation
// changed the same row meanwhile) or a deadlock rolls the unit back and runs it again, up to
// `attempts` times; then, or on any other refusal, the DbError reaches the caller with
// everything of the unit undone.
void RunInTransaction(const std::function<void()> &unit, int attempts = 3, fb::Connection *connection = nullptr);

// The transaction statements of `connection` run in now; null without a scope.
fb::Transaction *ActiveTransaction(fb::Connection &connection);

// Runs `read` on another thread, on an attachment of its own to the data module's database (the
// same login and character set), so that a long read overlaps what this thread does meanwhile. It
// sees what is committed. get() waits and rethrows what the read threw; a result never asked for
// is still waited for when it goes.
std::function<std::shared_ptr<fb::Connection>()> AttachmentMaker();   // made on the module's thread
template <class Read>
auto ReadAside(Read read) -> std::future<decltype(read(std::declval<fb::Connection &>()))>
{
    return std::async(std::launch::async, [attach = AttachmentMaker(), read = std::move(read)] {
        const std::shared_ptr<fb::Connection> connection = attach();
        return read(*connection);
    });
}

// Writes the pending rows of a working set to `table` in one unit (RunInTransaction), then
// accepts them. A row gone from the table throws vx::RowGone; nothing of the unit is kept.
void WritePendingRows(vx::MemTable &set, const QString &table, const QString &keyColumn = QStringLiteral("ID"),
                      const QString &generator = QString());
// The same writes as a part of the caller's unit; the caller accepts the changes once its unit
// has committed.
void ApplyPendingRows(vx::MemTable &set, const QString &table, const QString &keyColumn = QStringLiteral("ID"),
                      const QString &generator = QString());

// True for a refusal that is another workstation's doing (conflict, lock timeout, deadlock).
bool IsConflict(const vx::DbError &error);
// True when the connection to the database is gone.
bool IsConnectionLost(const vx::DbError &error);

// A refusal the program states itself, already in Portuguese (a row the database should hold is
// missing): its message is the reason, and no database words follow it.
class StatedRefusal : public vx::DbError {
public:
    using vx::DbError::DbError;
};

// Why the database refused, in plain Portuguese, for the user.
QString RefusalReason(const vx::DbError &error);
// The user's message for an action the database refused: `notDone` says what was not done
// ("O item não foi excluído."), then why, and the database's own words for support.
QString RefusalNotice(const QString &notDone, const vx::DbError &error);
// The user's message for a write the database refused: what was not saved, why, and the
// database's own words for support.
QString RefusalMessage(const QString &what, const vx::DbError &error);

// Tests and the benchmarks: how long a unit waits for a row another workstation holds.
void SetLockTimeoutSeconds(int seconds);
int LockTimeoutSeconds();
