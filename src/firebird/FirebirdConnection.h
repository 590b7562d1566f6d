#pragma once
// fb::Connection, fb::Transaction, fb::Statement: the program's own access to the Firebird client library.
#include "base/Errors.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <stdexcept>

namespace fb {

// The GDS codes callers usually test, so that they need not include ibase.h.
namespace code {
constexpr long Deadlock = 335544336L;               // isc_deadlock
constexpr long LockConflict = 335544345L;           // isc_lock_conflict
constexpr long UpdateConflict = 335544451L;         // isc_update_conflict
constexpr long LockTimeout = 335544510L;            // isc_lock_timeout
constexpr long ConcurrentTransaction = 335544878L;  // isc_concurrent_transaction
constexpr long ReadOnlyTransaction = 335544361L;    // isc_read_only_trans
constexpr long UniqueKeyViolation = 335544665L;     // isc_unique_key_violation
constexpr long NoDuplicates = 335544349L;           // isc_no_dup
constexpr long ForeignKey = 335544466L;             // isc_foreign_key
constexpr long CheckConstraint = 335544558L;        // isc_check_constraint
constexpr long ConvertError = 335544334L;           // isc_convert_error
constexpr long StringTruncation = 335544914L;       // isc_string_truncation
}

// A statement, connection or transaction the database refused. Carries every GDS code of the
// status vector (isc_deadlock, isc_update_conflict, ...), the SQLCODE and the interpreted text
// (fb_interpret lines joined by "\n"), which is also its message.
class Error : public vx::DbError {
public:
    // `sql`: the statement involved, if any; kept for support, not part of the message.
    Error(QString text, QVector<long> codes, int sqlCode, QString sql = QString());
    const QString &text() const { return message(); }
    int sqlCode() const;
    const QString &sql() const;

private:
    int sqlCode_;
    QString sql_;
};

// Prepares this process for the client library once: the embedded engine runs with a lock
// manager shared through the user's own lock folder (see EngineFolders), unless FIREBIRD and
// FIREBIRD_LOCK name others, and file names are passed in UTF-8. Connection::open,
// createDatabase and the services call it. Throws vx::DbError when no private folder will do.
void prepareProcess();

namespace detail {
struct ConnectionData;
struct TransactionData;
struct StatementData;
}

// A Connection and every Transaction and Statement on it belong to one thread at a time.
class Connection {
public:
    Connection();
    ~Connection();  // closes
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // `database`: a file path (embedded engine) or "host[/port]:path" (server). `charset` is the
    // connection's lc_ctype: "UTF8", "WIN1252" or "NONE". Throws Error. An open connection is closed
    // first. The engine converts file names through the process locale: a path outside ASCII needs a
    // UTF-8 one (QCoreApplication sets it from the environment).
    void open(const QString &database, const QString &user, const QString &password,
              const QString &charset = QStringLiteral("UTF8"));
    // Rolls back what is still active on it (transactions and statements' own transactions) and
    // detaches; never throws.
    void close();
    bool isOpen() const;
    const QString &charset() const;

    // How text is turned into bytes for this connection (SQL text and text parameters) and back:
    // UTF-8 for UTF8; Windows-1252 for WIN1252 and NONE. decode() follows `charsetId` when it names
    // a character set of its own (0 NONE and 53 WIN1252 as Windows-1252, 3 and 4 as UTF-8).
    QByteArray encode(const QString &text) const;
    QString decode(const char *data, int len, int charsetId) const;

    static void setDefaultLockTimeout(int seconds);  // default 5; tests lower it
    static int defaultLockTimeout();

private:
    friend class Transaction;
    friend class Statement;
    std::unique_ptr<detail::ConnectionData> d;
};

struct TransactionOptions {
    bool readOnly = false;
    // Seconds to wait for a row another transaction holds: 0 = no wait, negative = wait forever.
    int lockTimeoutSeconds = Connection::defaultLockTimeout();
};

class Transaction {
public:
    // Starts it: read committed, record version, wait with a lock timeout (or no wait). Throws Error.
    explicit Transaction(Connection &connection, TransactionOptions options = {});
    ~Transaction();  // rolls back when still active; never throws
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Both close the cursors of statements running in it. A failed commit leaves the transaction
    // active (roll it back); a failed rollback leaves it to the destructor.
    void commit();
    void rollback();
    bool isActive() const;
    Connection &connection();

private:
    friend class Statement;
    std::unique_ptr<detail::TransactionData> d;
};

class Statement {
public:
    // With tx: runs in it. Without: in a transaction of its own (read committed, as above), committed
    // right after execute() for a statement without result set, and for a SELECT when next() reaches
    // the end or at close() (called by the destructor and by the next prepare()). A plain SELECT runs
    // read-only there, since a read-write transaction costs two synchronous disk writes; one the
    // server refuses as read-only (WITH LOCK, a procedure or block that writes) is run again
    // read-write, unless a row was already given. prepare() starts the own transaction that the
    // following execute() uses.
    explicit Statement(Connection &connection, Transaction *tx = nullptr);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void prepare(const QString &sql);  // throws Error
    int parameterCount() const;
    // 0-based; an invalid or null QVariant is SQL NULL. Converts to the type the server describes for
    // the parameter; throws Error (code::ConvertError) when the value does not convert. Values stay
    // bound across execute(); every parameter must be bound before execute().
    void bind(int index, const QVariant &value);
    void execute();  // throws Error
    // Has a result set (select, select for update / with lock).
    bool isSelect() const;
    // false at the end; throws Error when a fetch fails. Statements that return one row without a
    // cursor (EXECUTE PROCEDURE, INSERT/UPDATE/DELETE ... RETURNING) give that row once; for an
    // UPDATE/DELETE ... RETURNING that found nothing it is all NULL (rowsAffected() tells).
    bool next();
    int columnCount() const;
    QString columnName(int i) const;  // the alias as the server gives it
    int columnIndex(const QString &name) const;  // case-insensitive; -1 when absent
    // Int, LongLong (BIGINT and 64-bit results), Double (also scaled NUMERIC/DECIMAL), QString,
    // QByteArray (OCTETS text, binary blobs), QDate, QTime, QDateTime, Bool.
    QMetaType::Type columnType(int i) const;
    bool isNull(int i) const;
    // Invalid QVariant for NULL. A TIMESTAMP is the stored date and time as a local-time QDateTime;
    // CHAR(n) comes padded to n characters. Throws Error without a current row.
    QVariant value(int i) const;
    qint64 rowsAffected() const;  // inserted + updated + deleted by the last execute
    void close();

private:
    std::unique_ptr<detail::StatementData> d;
};

// Creates a database file (dialect 3, page size 8192, default character set given). Throws Error;
// refuses an existing file.
void createDatabase(const QString &path, const QString &user, const QString &password,
                    const QString &defaultCharset = QStringLiteral("UTF8"));

// Writes to the file through the system's cache (off) or straight to the disk (on, the default of a
// new file). Needs the file's owner or SYSDBA and no other attachment. Throws Error.
void setForcedWrites(const QString &path, const QString &user, const QString &password, bool on);

}  // namespace fb
