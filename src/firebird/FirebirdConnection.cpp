/*
 * Implements the client-library side of connections and transactions, plus the helpers that
 * FirebirdStatement.cpp shares through fb::detail: text encoding by character-set id, error
 * building from status vectors, and parameter-block assembly. ConnectionData keeps raw pointers to
 * every live TransactionData and StatementData, and both sides unlink from each other when one is
 * destroyed. Transactions tell the connection before they end so that statements running in them
 * close their cursors first. Every entry point that attaches (open, createDatabase,
 * setForcedWrites) first calls prepareProcess, which sets the locale and the engine's environment
 * once per process.
 */
#include "firebird/FirebirdConnection.h"
#include "firebird/FirebirdDetail.h"
#include "firebird/EngineFolders.h"
#include "base/Log.h"
#include "base/WorkstationFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <clocale>
#include <langinfo.h>
#include <mutex>
#include <unistd.h>

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace fb {

namespace {

// Process-wide, so an atomic; TransactionOptions reads it as the default for every new
// transaction.
std::atomic<int> g_defaultLockTimeout{5};

}  // namespace

namespace detail {

QString decodeWin1252(const char *data, int len) { return vx::FromWindows1252(data, len); }
QByteArray encodeWin1252(QStringView s) { return vx::ToWindows1252(s); }

// A column's own character set wins; only ids not listed here follow the connection. For example,
// id 53 decodes as Windows-1252 even on a UTF8 connection.
QString decodeText(const char *data, int len, int charsetId, bool connectionUtf8)
{
    switch (charsetId) {
    case CsNone:
    case CsWin1252:
        return decodeWin1252(data, len);
    case CsUnicodeFss:
    case CsUtf8:
        return QString::fromUtf8(data, len);
    case CsAscii:
    case CsIso8859_1:
        return QString::fromLatin1(data, len);
    default:
        return connectionUtf8 ? QString::fromUtf8(data, len) : decodeWin1252(data, len);
    }
}

QByteArray encodeText(const QString &text, int charsetId, bool connectionUtf8)
{
    switch (charsetId) {
    case CsNone:
    case CsWin1252:
        return encodeWin1252(text);
    case CsUnicodeFss:
    case CsUtf8:
        return text.toUtf8();
    case CsAscii:
    case CsIso8859_1:
        return text.toLatin1();
    default:
        return connectionUtf8 ? text.toUtf8() : encodeWin1252(text);
    }
}

// The most bytes one character can take in the set, so a byte length divided by it gives
// characters: 40 bytes of UTF8 hold 10.
int bytesPerChar(int charsetId)
{
    switch (charsetId) {
    case CsUtf8:
        return 4;
    case CsUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

// Messages carry names and key values in whatever character set the server had at hand.
QString decodeMessage(const QByteArray &bytes)
{
    // Strict UTF-8 first; any invalid sequence sends the whole message to Windows-1252 instead.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    if (!utf8.hasError())
        return s;
    return decodeWin1252(bytes.constData(), int(bytes.size()));
}

Error makeError(const ISC_STATUS *st, const QString &sql)
{
    QVector<long> codes;
    // Each cluster is a tag and one value, except isc_arg_cstring, which carries a length and a
    // pointer (three slots). Collection stops at the warnings, so only error codes are kept. For
    // example, {isc_arg_gds, 335544345, isc_arg_end} yields [335544345].
    for (int i = 0; i < ISC_STATUS_LENGTH && st[i] != isc_arg_end;) {
        const ISC_STATUS arg = st[i];
        if (arg == isc_arg_warning)
            break;
        if (arg == isc_arg_gds && i + 1 < ISC_STATUS_LENGTH)
            codes.append(long(st[i + 1]));
        i += arg == isc_arg_cstring ? 3 : 2;
    }
    QByteArray text;
    char buffer[1024];
    const ISC_STATUS *p = st;
    // fb_interpret advances p through the vector and writes one message per call; the messages are
    // joined by '\n'.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.isEmpty())
            text += '\n';
        text += buffer;
    }
    return Error(decodeMessage(text), codes, int(isc_sqlcode(st)), sql);
}

[[noreturn]] void fail(const QString &text, QVector<long> codes, int sqlCode,
                       const QString &sql)
{
    throw Error(text, std::move(codes), sqlCode, sql);
}

void appendClumplet(QByteArray &pb, int tag, const QByteArray &value)
{
    // The clumplet's length is a single byte, so 255 is its limit.
    if (value.size() > 255)
        fail(QStringLiteral("Valor longo demais no bloco de parâmetros da conexão"));
    pb += char(tag);
    pb += char(value.size());
    pb += value;
}

// Four bytes, least significant first: 8192 becomes 00 20 00 00.
void appendInt(QByteArray &pb, int tag, qint32 value)
{
    pb += char(tag);
    pb += char(4);
    for (int i = 0; i < 4; ++i)
        pb += char((quint32(value) >> (8 * i)) & 0xFF);
}

QByteArray connectionBlock(const QString &user, const QString &password, const QString &charset)
{
    QByteArray dpb;
    dpb += char(isc_dpb_version1);
    // Path and strings of the block in UTF-8, whatever the process locale.
    dpb += char(isc_dpb_utf8_filename);
    // A flag clumplet with a zero length.
    dpb += char(0);
    if (!user.isEmpty())
        appendClumplet(dpb, isc_dpb_user_name, user.toUtf8());
    if (!password.isEmpty())
        appendClumplet(dpb, isc_dpb_password, password.toUtf8());
    // lc_ctype is always sent, so the server converts text to the charset that encode()/decode()
    // assume.
    appendClumplet(dpb, isc_dpb_lc_ctype, charset.toLatin1());
    return dpb;
}

QString normalizedCharset(const QString &charset)
{
    const QString cs = charset.trimmed().toUpper();
    // Only these three pass; for example, " utf8" becomes "UTF8", and anything else throws.
    if (cs == u"UTF8" || cs == u"WIN1252" || cs == u"NONE")
        return cs;
    fail(QStringLiteral("Conjunto de caracteres não suportado: %1").arg(charset));
}

qint32 readInfoInt(const char *p, int len)
{
    // isc_vax_integer reads len bytes in little-endian order, independent of the host.
    return isc_vax_integer(p, short(len));
}

isc_tr_handle startTransaction(ConnectionData &c, const TransactionOptions &o)
{
    if (!c.db)
        fail(QStringLiteral("A conexão com o banco de dados não está aberta"));
    // At most 11 bytes are used: four fixed tags, wait, the timeout tag, its length and four value
    // bytes.
    char tpb[16];
    int n = 0;
    tpb[n++] = isc_tpb_version3;
    tpb[n++] = o.readOnly ? isc_tpb_read : isc_tpb_write;
    tpb[n++] = isc_tpb_read_committed;
    tpb[n++] = isc_tpb_rec_version;
    // 0 gives nowait, a negative value waits without a limit, and a positive one adds
    // lock_timeout. For example, 5 is written as 05 00 00 00.
    if (o.lockTimeoutSeconds == 0) {
        tpb[n++] = isc_tpb_nowait;
    } else {
        tpb[n++] = isc_tpb_wait;
        if (o.lockTimeoutSeconds > 0) {
            tpb[n++] = isc_tpb_lock_timeout;
            tpb[n++] = 4;
            for (int i = 0; i < 4; ++i)
                tpb[n++] = char((quint32(o.lockTimeoutSeconds) >> (8 * i)) & 0xFF);
        }
    }
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    if (isc_start_transaction(st, &tr, 1, &c.db, n, tpb))
        throw makeError(st);
    return tr;
}

void ConnectionData::transactionEnding(TransactionData *tx)
{
    // The server closes them anyway; closing first keeps each statement's idea of its cursor true.
    for (StatementData *s : statements) {
        // Only statements built with a transaction; statements with their own transaction keep
        // their cursors.
        if (s->usesTransaction && s->tx == tx)
            s->closeCursor();
    }
}

void ConnectionData::transactionDestroyed(TransactionData *tx)
{
    // Clearing tx makes a later trHandle() on that statement throw, instead of reaching freed
    // memory.
    for (StatementData *s : statements) {
        if (s->tx == tx) {
            s->closeCursor();
            s->tx = nullptr;
        }
    }
    transactions.erase(std::remove(transactions.begin(), transactions.end(), tx), transactions.end());
}

}  // namespace detail

using detail::ConnectionData;
using detail::Param;
using detail::StatementData;
using detail::TransactionData;
using namespace detail;

Error::Error(QString text, QVector<long> codes, int sqlCode, QString sql)
    : vx::DbError(text, std::move(codes)), sqlCode_(sqlCode), sql_(std::move(sql))
{
}

int Error::sqlCode() const { return sqlCode_; }
const QString &Error::sql() const { return sql_; }

// ---------------------------------------------------------------------------------------------

Connection::Connection() : d(std::make_unique<ConnectionData>()) {}

// close() rolls back and zeroes every transaction handle first; the back pointers are then cleared
// so that objects outliving the connection do not touch its data.
Connection::~Connection()
{
    close();
    for (TransactionData *t : d->transactions)
        t->connection = nullptr;
    for (StatementData *s : d->statements)
        s->conn = nullptr;
}

void prepareProcess()
{
    // call_once makes this run once per process, even when called from several threads.
    static std::once_flag once;
    std::call_once(once, [] {
#ifndef Q_OS_WIN
        // The engine converts file names through the process locale, and the block asks for UTF-8
        // names.
        if (std::string_view(nl_langinfo(CODESET)) != "UTF-8")
            std::setlocale(LC_CTYPE, "C.UTF-8");
        // Set before the engine first reads its configuration; a value given from outside stays.
        const bool ownLock = qEnvironmentVariableIsEmpty("FIREBIRD_LOCK");
        const bool ownRoot = qEnvironmentVariableIsEmpty("FIREBIRD");
        // Both variables are set from outside, so no private folder is needed.
        if (!ownLock && !ownRoot)
            return;
        // A folder of this user's only (the shared /tmp/firebird is writable only by the firebird
        // group), the same for every process of the user.
        const EngineFolders f = PrepareEngineFolders(QStringLiteral("/tmp"), QDir::homePath());
        if (!f.notice.isEmpty())
            vx::WriteLog(f.notice);
        if (ownLock)
            qputenv("FIREBIRD_LOCK", QFile::encodeName(f.lock));
        if (ownRoot) {
            if (WriteEngineRoot(f.root))
                qputenv("FIREBIRD", QFile::encodeName(f.root));
            else
                vx::WriteLog(QStringLiteral("A configuração própria do Firebird não pôde ser escrita em %1: outro programa "
                                            "desta estação não abrirá o banco local ao mesmo tempo.").arg(f.root));
        }
#endif
    });
}

void Connection::open(const QString &database, const QString &user, const QString &password,
                      const QString &charset)
{
    prepareProcess();
    // close() runs first, so a bad charset or a failed attach leaves the connection closed rather
    // than still attached to the old database.
    close();
    const QString cs = normalizedCharset(charset);
    const QByteArray dpb = connectionBlock(user, password, cs);
    const QByteArray path = database.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    if (isc_attach_database(st, short(path.size()), path.constData(), &db, short(dpb.size()),
                            dpb.constData()))
        throw makeError(st);
    // State is stored only after a successful attach.
    d->db = db;
    d->charset = cs;
    d->utf8 = cs == u"UTF8";
}

void Connection::close()
{
    if (!d->db)
        return;
    // Statement handles go before their transactions; every status is ignored so close() does not
    // throw.
    for (StatementData *s : d->statements)
        s->dropHandles();
    for (TransactionData *t : d->transactions) {
        if (t->handle) {
            ISC_STATUS_ARRAY st;
            isc_rollback_transaction(st, &t->handle);
            t->handle = 0;
        }
    }
    ISC_STATUS_ARRAY st;
    isc_detach_database(st, &d->db);
    // Zeroed even if the detach failed, so the connection is always treated as closed afterwards.
    d->db = 0;
}

bool Connection::isOpen() const { return d->db != 0; }
const QString &Connection::charset() const { return d->charset; }

QByteArray Connection::encode(const QString &text) const
{
    // Follows the connection charset only; NONE is treated like WIN1252.
    return d->utf8 ? text.toUtf8() : encodeWin1252(text);
}

QString Connection::decode(const char *data, int len, int charsetId) const
{
    return decodeText(data, len, charsetId, d->utf8);
}

void Connection::setDefaultLockTimeout(int seconds) { g_defaultLockTimeout = seconds; }
int Connection::defaultLockTimeout() { return g_defaultLockTimeout; }

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Connection &connection, TransactionOptions options)
    : d(std::make_unique<TransactionData>())
{
    d->connection = &connection;
    // startTransaction throws before registration, so a failed start leaves nothing in the
    // connection's list.
    d->handle = detail::startTransaction(*connection.d, options);
    connection.d->transactions.push_back(d.get());
}

Transaction::~Transaction()
{
    // The connection's destructor has already rolled back this transaction and zeroed its handle.
    if (!d->connection)
        return;
    ConnectionData &c = *d->connection->d;
    // The transaction is unlinked and its statements' cursors closed before the rollback.
    c.transactionDestroyed(d.get());
    if (d->handle) {
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &d->handle);
    }
}

void Transaction::commit()
{
    if (!d->handle || !d->connection)
        fail(QStringLiteral("A transação não está ativa"));
    // On failure the handle stays nonzero, so isActive() remains true and the destructor still
    // rolls back.
    d->connection->d->transactionEnding(d.get());
    ISC_STATUS_ARRAY st;
    if (isc_commit_transaction(st, &d->handle))
        throw makeError(st);
}

void Transaction::rollback()
{
    if (!d->handle || !d->connection)
        fail(QStringLiteral("A transação não está ativa"));
    d->connection->d->transactionEnding(d.get());
    ISC_STATUS_ARRAY st;
    if (isc_rollback_transaction(st, &d->handle))
        throw makeError(st);
}

bool Transaction::isActive() const { return d->handle != 0; }

Connection &Transaction::connection()
{
    if (!d->connection)
        fail(QStringLiteral("A conexão desta transação já foi destruída"));
    return *d->connection;
}

// ---------------------------------------------------------------------------------------------

void createDatabase(const QString &path, const QString &user, const QString &password,
                    const QString &defaultCharset)
{
    prepareProcess();
    // Only trimmed and upper-cased here; the server judges the name.
    const QString cs = defaultCharset.trimmed().toUpper();
    // The page size, dialect and default charset are appended after the user, password and
    // lc_ctype clumplets.
    QByteArray dpb = connectionBlock(user, password, QStringLiteral("UTF8"));
    appendInt(dpb, isc_dpb_page_size, 8192);
    appendInt(dpb, isc_dpb_sql_dialect, 3);
    appendClumplet(dpb, isc_dpb_set_db_charset, cs.toLatin1());
    const QByteArray file = path.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    if (isc_create_database(st, short(file.size()), file.constData(), &db, short(dpb.size()), dpb.constData(), 0))
        throw makeError(st);
    // Creating the database leaves it attached, so it is detached at once.
    if (isc_detach_database(st, &db))
        throw makeError(st);
}

void setForcedWrites(const QString &path, const QString &user, const QString &password, bool on)
{
    prepareProcess();
    QByteArray dpb = connectionBlock(user, password, QStringLiteral("UTF8"));
    // The setting takes effect through this attachment alone; it is detached right after.
    appendInt(dpb, isc_dpb_force_write, on ? 1 : 0);
    const QByteArray file = path.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    if (isc_attach_database(st, short(file.size()), file.constData(), &db, short(dpb.size()), dpb.constData()))
        throw makeError(st);
    if (isc_detach_database(st, &db))
        throw makeError(st);
}

}  // namespace fb
