/*
 * Wraps the Firebird client API in three handle classes. Connection attaches a database and keeps
 * raw-pointer registries of its live transactions and statements. Transaction owns a
 * caller-managed transaction, and Statement prepares SQL, binds QVariant parameters, executes, and
 * reads rows back as QVariants. Each public object owns a detail struct, and the registries let
 * close() and the destructors, in any order, detach each other by nulling back-pointers. A
 * Statement made without a Transaction runs in its own short transaction: started read-only at
 * prepare(), switched to read-write when needed, and committed once the result is consumed. Calls
 * run prepare, bind every parameter, execute, then next and value per row.
 */
#include "core/FirebirdConnection.h"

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

// Every DSQL prepare, describe, execute and fetch call passes this SQL dialect.
constexpr unsigned short Dialect = SQL_DIALECT_V6;

// Character-set ids as the server reports them in the low byte of a text column's sqlsubtype and
// in a blob column's sqlscale; decodeText and encodeText dispatch on them.
enum CharsetId : int {
    CsNone = 0,
    CsOctets = 1,
    CsAscii = 2,
    CsUnicodeFss = 3,
    CsUtf8 = 4,
    CsIso8859_1 = 21,
    CsWin1252 = 53,
};

// Days between the Julian day number and Firebird's date origin, 1858-11-17.
constexpr qint64 JulianDayOfFirebirdEpoch = 2400001;

// Process-wide and shared by every connection; atomic so one thread may set it while another reads
// it without a lock.
std::atomic<int> g_defaultLockTimeout{5};

// Windows-1252 bytes 0x80..0x9F; the five bytes it leaves undefined keep their C1 code point so that
// whatever an old program stored comes back unchanged.
constexpr char16_t Win1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Maps each byte to one UTF-16 unit, so the result has exactly len characters: bytes 0x80..0x9F go
// through Win1252High, every other byte keeps its value as code point. Example: byte 0x41 stays
// U+0041, byte 0xE9 becomes U+00E9, byte 0x85 becomes Win1252High[5].
QString decodeWin1252(const char *data, int len)
{
    QString s(len, Qt::Uninitialized);
    QChar *out = s.data();
    for (int i = 0; i < len; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        // (b & 0xE0) == 0x80 holds exactly for 0x80..0x9F, so b - 0x80 always indexes 0..31.
        out[i] = QChar((b & 0xE0) == 0x80 ? Win1252High[b - 0x80] : char16_t(b));
    }
    return s;
}

// Inverse of decodeWin1252: characters below 0x80 and in 0xA0..0xFF pass through as one byte,
// others found in Win1252High become 0x80 plus their index, and anything else becomes '?'. Every
// string decodeWin1252 produces comes back as the same bytes.
QByteArray encodeWin1252(QStringView s)
{
    // Sized for one byte per UTF-16 unit; a surrogate pair yields a single byte, so the array is
    // trimmed to what was written.
    QByteArray out(s.size(), Qt::Uninitialized);
    char *p = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *p++ = char(c);
            continue;
        }
        char b = '?';
        for (int j = 0; j < 32; ++j) {
            if (Win1252High[j] == c) {
                b = char(0x80 + j);
                break;
            }
        }
        // A character outside the BMP is one character, so one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        *p++ = b;
    }
    out.truncate(p - out.data());
    return out;
}

// Decodes column or blob bytes by the column's own character set; ids outside the listed ones
// follow the connection, UTF-8 for UTF8 and Windows-1252 otherwise. NONE is read as Windows-1252
// whatever the connection charset.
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

// Mirror of decodeText for outgoing values, with the same fallback for unlisted ids.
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

// Widest byte count per character; describeColumns turns a CHAR column's byte length into its
// declared width with it, e.g. a UTF8 CHAR(10) described with sqllen 40 gives 40 / 4 = 10.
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
    // A stateful decoder reports hasError on any invalid sequence, which plain fromUtf8 would hide
    // behind replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    if (!utf8.hasError())
        return s;
    // Any invalid UTF-8 makes the whole message Windows-1252, which cannot fail since every byte
    // maps to a character.
    return decodeWin1252(bytes.constData(), int(bytes.size()));
}

// Builds an Error from a status vector: its error codes, the interpreted message text, the
// SQLCODE, and the statement text when given.
Error makeError(const ISC_STATUS *st, const QString &sql = QString())
{
    QVector<long> codes;
    // The vector is a run of tags with their values ending at isc_arg_end; isc_arg_cstring carries
    // a length and a pointer, hence the step of 3, and what follows isc_arg_warning are warnings,
    // so collecting stops there.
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
    // fb_interpret writes one message per call and advances p past it, returning 0 when none
    // remain; messages are joined with newlines.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.isEmpty())
            text += '\n';
        text += buffer;
    }
    // The joined bytes may mix character sets, hence decodeMessage rather than a fixed decoder.
    return Error(decodeMessage(text), codes, int(isc_sqlcode(st)), sql);
}

// Throw point for the wrapper's own errors, which have no status vector; codes and SQLCODE default
// to empty and 0.
[[noreturn]] void fail(const QString &text, QVector<long> codes = {}, int sqlCode = 0,
                       const QString &sql = QString())
{
    throw Error(text, std::move(codes), sqlCode, sql);
}

// A parameter-block entry is a tag, one length byte, then the value, so values over 255 bytes
// cannot be expressed and are refused before anything is appended.
void appendClumplet(QByteArray &pb, int tag, const QByteArray &value)
{
    if (value.size() > 255)
        fail(QStringLiteral("Valor longo demais no bloco de parâmetros da conexão"));
    pb += char(tag);
    pb += char(value.size());
    pb += value;
}

// Integer entries are a tag, length 4, and the value least significant byte first: 8192 is written
// as 0x00, 0x20, 0x00, 0x00.
void appendInt(QByteArray &pb, int tag, qint32 value)
{
    pb += char(tag);
    pb += char(4);
    for (int i = 0; i < 4; ++i)
        pb += char((quint32(value) >> (8 * i)) & 0xFF);
}

// Attachment block shared by open() and createDatabase(): version byte, the UTF-8 file-name flag,
// optional user and password, and the connection charset, which is always present.
QByteArray connectionBlock(const QString &user, const QString &password, const QString &charset)
{
    QByteArray dpb;
    dpb += char(isc_dpb_version1);
    // Path and strings of the block in UTF-8, whatever the process locale.
    dpb += char(isc_dpb_utf8_filename);
    dpb += char(0);
    // An empty user or password is left out of the block rather than sent as an empty value.
    if (!user.isEmpty())
        appendClumplet(dpb, isc_dpb_user_name, user.toUtf8());
    if (!password.isEmpty())
        appendClumplet(dpb, isc_dpb_password, password.toUtf8());
    // Latin-1 is enough because open() passes only a name normalizedCharset accepted and
    // createDatabase passes a literal.
    appendClumplet(dpb, isc_dpb_lc_ctype, charset.toLatin1());
    return dpb;
}

// Accepts the three charsets the codecs here handle, ignoring case and surrounding blanks, so "
// utf8 " becomes "UTF8"; any other name throws.
QString normalizedCharset(const QString &charset)
{
    const QString cs = charset.trimmed().toUpper();
    if (cs == u"UTF8" || cs == u"WIN1252" || cs == u"NONE")
        return cs;
    fail(QStringLiteral("Conjunto de caracteres não suportado: %1").arg(charset));
}

// Reads a little-endian integer of len bytes from an info reply, where each value is preceded by a
// two-byte length read the same way.
qint32 readInfoInt(const char *p, int len)
{
    return isc_vax_integer(p, short(len));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Error::Error(QString text, QVector<long> codes, int sqlCode, QString sql)
    : vx::DbError(text, std::move(codes)), sqlCode_(sqlCode), sql_(std::move(sql))
{
}

int Error::sqlCode() const { return sqlCode_; }
const QString &Error::sql() const { return sql_; }

// ---------------------------------------------------------------------------------------------

namespace detail {

// Shared by a Connection and every Transaction and Statement made on it; they register raw
// pointers here so close() and the destructors can reach each other.
struct ConnectionData {
    isc_db_handle db = 0;
    QString charset;
    // Set by open(); with no connection at all, StatementData::connectionUtf8 also reports true.
    bool utf8 = true;
    std::vector<TransactionData *> transactions;
    std::vector<StatementData *> statements;

    // Called before a caller's transaction commits or rolls back, to close the cursors of
    // statements running in it.
    void transactionEnding(TransactionData *tx);
    // Called from the Transaction destructor: closes and unlinks every statement using the
    // transaction, then drops it from the registry.
    void transactionDestroyed(TransactionData *tx);
};

struct TransactionData {
    Connection *connection = nullptr;  // null once the connection object is gone
    isc_tr_handle handle = 0;
};

// One described result column, copied out of the XSQLVAR so values can be decoded by type, scale
// and charset.
struct Column {
    short type = 0;  // sqltype without the nullable bit
    short scale = 0;
    short subType = 0;
    // Byte length in the row buffer; for SQL_VARYING it excludes the two-byte length prefix.
    short length = 0;
    int charset = 0;     // text and text blobs
    int charLength = 0;  // CHAR(n) in a multi-byte charset: n, so the value can be padded to n
    QMetaType::Type metaType = QMetaType::UnknownType;
    QString name;
};

// Saved description of one input parameter plus the storage its XSQLVAR points into once bound.
struct Param {
    short type = 0;  // as described
    short scale = 0;
    short subType = 0;
    short length = 0;
    // Written as -1 for NULL and 0 otherwise; the server treats negative as NULL.
    short indicator = 0;
    bool bound = false;
    bool blob = false;  // bytes go into a new blob at execute()
    // Holds numbers, dates, timestamps, booleans and blob ids in native layout; eight aligned
    // bytes fit the widest of ISC_INT64, double, ISC_TIMESTAMP and ISC_QUAD.
    alignas(8) unsigned char scalar[8] = {};
    // Encoded text that a text parameter's sqldata points at directly, or blob contents waiting
    // for writeBlobs.
    QByteArray bytes;
};

// An XSQLDA with room for n variables, aligned as the client library expects.
class Sqlda {
public:
    XSQLDA *get() { return reinterpret_cast<XSQLDA *>(storage_.data()); }
    const XSQLDA *get() const { return reinterpret_cast<const XSQLDA *>(storage_.data()); }
    // Zero before the first reset(), when there is no header to read.
    int capacity() const { return storage_.empty() ? 0 : get()->sqln; }
    // Zeroes the storage and writes a fresh header for at least one variable; every sqldata and
    // sqlind set before is lost, so the describe methods re-point them after each reset.
    void reset(int n)
    {
        n = std::max(n, 1);
        // Rounds XSQLDA_LENGTH up to whole max_align_t words so the XSQLDA starts at maximal
        // alignment.
        const size_t words = (XSQLDA_LENGTH(n) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        // Never shrinks: the count is the larger of the needed words and the present size.
        storage_.assign(std::max(words, storage_.size()), std::max_align_t{});
        get()->version = SQLDA_VERSION1;
        get()->sqln = short(n);
    }

private:
    std::vector<std::max_align_t> storage_;
};

// Per-statement state; it runs either in a caller's transaction through tx or in its own, own,
// which it starts and ends itself.
struct StatementData {
    ConnectionData *conn = nullptr;  // null once the connection object is gone
    TransactionData *tx = nullptr;
    bool usesTransaction = false;  // constructed with one (which may since have been destroyed)
    // Allocated by the first prepare() and reused by later ones until dropHandles().
    isc_stmt_handle handle = 0;
    isc_tr_handle own = 0;
    bool ownReadOnly = false;
    bool ownFresh = false;  // own transaction started by prepare(), not yet used by execute()
    bool rowDelivered = false;  // since the last execute()
    bool prepared = false;
    // Type from isc_info_sql_stmt_type, 0 if the server did not report it.
    int statementType = 0;
    bool cursorOpen = false;
    bool singletonPending = false;  // a RETURNING / EXECUTE PROCEDURE row not yet given by next()
    bool rowValid = false;
    // Cache for rowsAffected(); -1 until asked after the last prepare or execute, mutable so the
    // const getter can fill it.
    mutable qint64 rowsAffected = -1;
    QString sql;

    // in points into params' scalar or bytes, out into rowBuffer and indicators, both set by the
    // describe methods.
    Sqlda in;
    Sqlda out;
    std::vector<Column> columns;
    std::vector<Param> params;
    // Kept in max_align_t units so every 8-byte column offset describeColumns computes is suitably
    // aligned.
    std::vector<std::max_align_t> rowBuffer;
    std::vector<short> indicators;

    // The caller's transaction handle, failing if that Transaction is destroyed, or the
    // statement's own, which may still be 0.
    isc_tr_handle *trHandle()
    {
        if (usesTransaction) {
            if (!tx)
                fail(QStringLiteral("A transação deste comando já foi destruída"), {}, 0, sql);
            return &tx->handle;
        }
        return &own;
    }
    // Throws rather than hand the client library a closed or vanished attachment.
    isc_db_handle *db()
    {
        if (!conn || !conn->db)
            fail(QStringLiteral("A conexão com o banco de dados não está aberta"), {}, 0, sql);
        return &conn->db;
    }
    bool connectionUtf8() const { return conn ? conn->utf8 : true; }

    void startOwn(bool readOnly);
    bool ownReadOnlyRefused(const ISC_STATUS *st) const;
    bool readOnlyIsEnough() const;
    void runExecute();
    void finishOwn(bool throwOnFailure);
    void rollbackOwn();
    void closeCursor();
    void dropHandles();
    void describeColumns();
    void describeParams();
    void writeBlobs();
    QVariant readBlob(const Column &c, const ISC_QUAD &id) const;
    QVariant textValue(const Column &c, const char *data, int len) const;
    void requireRow(int i) const;
    void requireParam(int i) const;
};

// Starts a read-committed, record-version transaction: a lock timeout of 0 means no wait, a
// negative one waits without limit, a positive one waits that many seconds. The block is at most
// 11 bytes, within the 16 reserved.
isc_tr_handle startTransaction(ConnectionData &c, const TransactionOptions &o)
{
    if (!c.db)
        fail(QStringLiteral("A conexão com o banco de dados não está aberta"));
    char tpb[16];
    int n = 0;
    tpb[n++] = isc_tpb_version3;
    tpb[n++] = o.readOnly ? isc_tpb_read : isc_tpb_write;
    tpb[n++] = isc_tpb_read_committed;
    tpb[n++] = isc_tpb_rec_version;
    if (o.lockTimeoutSeconds == 0) {
        tpb[n++] = isc_tpb_nowait;
    } else {
        tpb[n++] = isc_tpb_wait;
        // Example: 5 writes isc_tpb_wait, isc_tpb_lock_timeout, 4, then 5, 0, 0, 0.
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
        if (s->usesTransaction && s->tx == tx)
            s->closeCursor();
    }
}

void ConnectionData::transactionDestroyed(TransactionData *tx)
{
    for (StatementData *s : statements) {
        if (s->tx == tx) {
            s->closeCursor();
            // usesTransaction stays true, so later use of this statement throws in trHandle()
            // instead of reaching a freed handle.
            s->tx = nullptr;
        }
    }
    transactions.erase(std::remove(transactions.begin(), transactions.end(), tx), transactions.end());
}

// Callers end any previous own transaction first, so its handle is not overwritten.
void StatementData::startOwn(bool readOnly)
{
    TransactionOptions o;
    o.readOnly = readOnly;
    own = startTransaction(*conn, o);
    ownReadOnly = readOnly;
}

// A read-write transaction costs the server two synchronous page writes (start and commit), a
// read-only read-committed one nothing; so plain SELECTs without a caller's transaction run read-only.
// SELECT ... WITH LOCK and selectable procedures or blocks that write look the same from outside:
// they are refused with isc_read_only_trans and run again read-write.
bool StatementData::readOnlyIsEnough() const
{
    // Only isc_info_sql_stmt_select qualifies; SELECT ... FOR UPDATE, DML and procedure calls
    // start read-write.
    if (statementType != isc_info_sql_stmt_select)
        return false;
    // writeBlobs creates a non-NULL blob parameter in the statement's transaction before
    // executing, so such a select starts read-write too.
    return std::none_of(params.begin(), params.end(), [](const Param &p) { return p.blob && p.indicator >= 0; });
}

// True only in the statement's own read-only transaction when the leading error codes include
// isc_read_only_trans.
bool StatementData::ownReadOnlyRefused(const ISC_STATUS *st) const
{
    if (usesTransaction || !own || !ownReadOnly)
        return false;
    // Walks only the leading isc_arg_gds pairs, stopping at the first other tag.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && st[i] == isc_arg_gds; i += 2) {
        if (st[i + 1] == isc_read_only_trans)
            return true;
    }
    return false;
}

// Executes in the current transaction, retrying read-write when the own read-only one is refused;
// after startOwn(false) ownReadOnlyRefused is false, so the switch happens at most once.
void StatementData::runExecute()
{
    const bool select = statementType == isc_info_sql_stmt_select || statementType == isc_info_sql_stmt_select_for_upd;
    // A non-select with output columns, such as RETURNING or EXECUTE PROCEDURE, gets its single
    // row through isc_dsql_execute2 straight into the out buffers.
    const bool singleton = !select && !columns.empty();
    const XSQLDA *inDa = params.empty() ? nullptr : in.get();
    ISC_STATUS_ARRAY st;
    for (;;) {
        try {
            // Inside the loop because blobs belong to the transaction that created them; after a
            // rollback and a new start they are written again.
            writeBlobs();
            const ISC_STATUS r = singleton ? isc_dsql_execute2(st, trHandle(), &handle, Dialect, inDa, out.get())
                                           : isc_dsql_execute(st, trHandle(), &handle, Dialect, inDa);
            if (r == 0)
                break;
            if (ownReadOnlyRefused(st)) {
                rollbackOwn();
                startOwn(false);
                continue;
            }
            throw makeError(st, sql);
        } catch (...) {
            // Any failure, including one from startOwn or writeBlobs, leaves no own transaction
            // behind; a caller's transaction is left to the caller.
            rollbackOwn();
            throw;
        }
    }
    rowDelivered = false;
    // Only selects leave a server cursor open; execute() commits an own transaction at once for
    // everything else.
    cursorOpen = select;
    singletonPending = false;
}

// On success the client library clears own; on failure it is cleared here and the handle
// abandoned, so afterwards there is no own transaction.
void StatementData::rollbackOwn()
{
    if (!own)
        return;
    ISC_STATUS_ARRAY st;
    if (isc_rollback_transaction(st, &own))
        own = 0;  // nothing more can be done with it
    ownFresh = false;
}

// Commits the own transaction after closing its cursor; a failed commit is rolled back, and the
// error is thrown only when asked, so the destructor can call this without throwing.
void StatementData::finishOwn(bool throwOnFailure)
{
    if (!own)
        return;
    closeCursor();
    ISC_STATUS_ARRAY st;
    // Cleared before committing so even a failed commit leaves nothing for execute() to reuse.
    ownFresh = false;
    if (isc_commit_transaction(st, &own) == 0)
        return;
    Error e = makeError(st, sql);
    rollbackOwn();
    if (throwOnFailure)
        throw e;
}

// The flags are reset even with no cursor open, discarding the current row and any pending
// singleton row.
void StatementData::closeCursor()
{
    if (cursorOpen && handle) {
        ISC_STATUS_ARRAY st;
        // Nothing to report: the server may have closed it with its transaction already.
        isc_dsql_free_statement(st, &handle, DSQL_close);
    }
    cursorOpen = false;
    singletonPending = false;
    rowValid = false;
}

// Frees the server statement only while the attachment is open; after detach the handle is just
// forgotten. A running own transaction is rolled back, not committed.
void StatementData::dropHandles()
{
    closeCursor();
    rollbackOwn();
    own = 0;
    if (handle && conn && conn->db) {
        ISC_STATUS_ARRAY st;
        isc_dsql_free_statement(st, &handle, DSQL_drop);
    }
    handle = 0;
    prepared = false;
}

void StatementData::requireRow(int i) const
{
    if (i < 0 || i >= int(columns.size()))
        fail(QStringLiteral("Coluna %1 inexistente").arg(i), {}, 0, sql);
    if (!rowValid)
        fail(QStringLiteral("Não há linha corrente"), {}, 0, sql);
}

// Indexes are zero-based, but messages number parameters from 1, as placeholders appear in the
// SQL.
void StatementData::requireParam(int i) const
{
    if (!prepared)
        fail(QStringLiteral("Comando não preparado"));
    if (i < 0 || i >= int(params.size()))
        fail(QStringLiteral("Parâmetro %1 inexistente").arg(i + 1), {}, 0, sql);
}

// Describes the result columns, maps each server type to the QMetaType value() returns, then lays
// out one row buffer and points every output variable into it.
void StatementData::describeColumns()
{
    ISC_STATUS_ARRAY st;
    // Room for at least 8 columns first; if sqld reports more, the descriptor grows to that size
    // and is described again.
    out.reset(std::max(out.capacity(), 8));
    if (isc_dsql_describe(st, &handle, Dialect, out.get()))
        throw makeError(st, sql);
    if (out.get()->sqld > out.get()->sqln) {
        out.reset(out.get()->sqld);
        if (isc_dsql_describe(st, &handle, Dialect, out.get()))
            throw makeError(st, sql);
    }
    XSQLDA *da = out.get();
    const int n = da->sqld;
    columns.assign(size_t(n), Column());
    indicators.assign(size_t(n), 0);

    std::vector<size_t> offset(static_cast<size_t>(n));
    size_t total = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = da->sqlvar[i];
        Column &c = columns[size_t(i)];
        c.type = short(v.sqltype & ~1);
        c.scale = v.sqlscale;
        c.subType = v.sqlsubtype;
        c.length = v.sqllen;
        // Over WIN1252 names arrive converted; over NONE as stored (UTF-8) or as typed (Windows-1252).
        c.name = conn->utf8 ? QString::fromUtf8(v.aliasname, v.aliasname_length)
                            : decodeMessage(QByteArray(v.aliasname, v.aliasname_length));
        switch (c.type) {
        case SQL_SHORT:
        case SQL_LONG:
            // Scaled integers, i.e. NUMERIC and DECIMAL with a negative scale, come back as
            // double; unscaled ones as int or qlonglong.
            c.metaType = c.scale < 0 ? QMetaType::Double : QMetaType::Int;
            break;
        case SQL_INT64:
            c.metaType = c.scale < 0 ? QMetaType::Double : QMetaType::LongLong;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.metaType = QMetaType::Double;
            break;
        case SQL_TEXT:
        case SQL_VARYING:
            c.charset = v.sqlsubtype & 0xFF;
            c.metaType = c.charset == CsOctets ? QMetaType::QByteArray : QMetaType::QString;
            // Only CHAR in a multi-byte charset gets charLength; textValue re-pads it to n
            // characters.
            if (c.type == SQL_TEXT && bytesPerChar(c.charset) > 1)
                c.charLength = c.length / bytesPerChar(c.charset);
            break;
        case SQL_BLOB:
            c.charset = v.sqlscale;  // for blobs the server puts the character set here
            c.metaType = c.subType == isc_blob_text ? QMetaType::QString : QMetaType::QByteArray;
            break;
        case SQL_TYPE_DATE:
            c.metaType = QMetaType::QDate;
            break;
        case SQL_TYPE_TIME:
            c.metaType = QMetaType::QTime;
            break;
        case SQL_TIMESTAMP:
            c.metaType = QMetaType::QDateTime;
            break;
        case SQL_BOOLEAN:
            c.metaType = QMetaType::Bool;
            break;
        default:
            c.metaType = QMetaType::UnknownType;
            break;
        }
        // Each value starts at an offset rounded up to 8, with two extra bytes for SQL_VARYING and
        // at least one byte each. Example: INTEGER (4) then VARCHAR(10) in WIN1252 (10 + 2) gives
        // offsets 0 and 8, total 20.
        const size_t size = size_t(v.sqllen) + (c.type == SQL_VARYING ? 2 : 0);
        total = (total + 7) & ~size_t(7);
        offset[size_t(i)] = total;
        total += std::max<size_t>(size, 1);
    }
    // One word beyond the rounded total; reallocated on each describe, which is why every sqldata
    // and sqlind is re-pointed below.
    rowBuffer.assign((total + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1, std::max_align_t{});
    char *base = reinterpret_cast<char *>(rowBuffer.data());
    for (int i = 0; i < n; ++i) {
        da->sqlvar[i].sqldata = base + offset[size_t(i)];
        da->sqlvar[i].sqlind = &indicators[size_t(i)];
    }
}

// Describes parameters and points each variable at its Param's scalar and indicator; params is not
// resized again until the next prepare, since those pointers go into its elements.
void StatementData::describeParams()
{
    ISC_STATUS_ARRAY st;
    in.reset(std::max(in.capacity(), 8));
    if (isc_dsql_describe_bind(st, &handle, Dialect, in.get()))
        throw makeError(st, sql);
    if (in.get()->sqld > in.get()->sqln) {
        in.reset(in.get()->sqld);
        if (isc_dsql_describe_bind(st, &handle, Dialect, in.get()))
            throw makeError(st, sql);
    }
    XSQLDA *da = in.get();
    params.assign(size_t(da->sqld), Param());
    for (int i = 0; i < da->sqld; ++i) {
        XSQLVAR &v = da->sqlvar[i];
        Param &p = params[size_t(i)];
        p.type = short(v.sqltype & ~1);
        p.scale = v.sqlscale;
        p.subType = v.sqlsubtype;
        p.length = v.sqllen;
        // Marking every parameter nullable lets bind() send NULL for any of them through the
        // indicator.
        v.sqltype = short(p.type | 1);  // every parameter may be NULL
        v.sqldata = reinterpret_cast<ISC_SCHAR *>(p.scalar);
        v.sqlind = &p.indicator;
    }
}

// Puts each non-NULL blob parameter into a new blob in the statement's transaction and stores the
// blob id in its scalar; it runs on every execute, so each execution stores fresh blobs.
void StatementData::writeBlobs()
{
    XSQLDA *da = in.get();
    for (size_t i = 0; i < params.size(); ++i) {
        Param &p = params[i];
        if (!p.blob || p.indicator < 0)
            continue;
        ISC_STATUS_ARRAY st;
        isc_blob_handle blob = 0;
        ISC_QUAD id{};
        if (isc_create_blob2(st, db(), trHandle(), &blob, &id, 0, nullptr))
            throw makeError(st, sql);
        const char *data = p.bytes.constData();
        qsizetype left = p.bytes.size();
        while (left > 0) {
            // Segments of at most 32768 bytes fit the unsigned short length; 70000 bytes go as
            // 32768, 32768 and 4464.
            const auto chunk = static_cast<unsigned short>(std::min<qsizetype>(left, 32768));
            if (isc_put_segment(st, &blob, chunk, data)) {
                Error e = makeError(st, sql);
                // The error is built before cancelling, since isc_cancel_blob reuses st.
                isc_cancel_blob(st, &blob);
                throw e;
            }
            data += chunk;
            left -= chunk;
        }
        if (isc_close_blob(st, &blob))
            throw makeError(st, sql);
        std::memcpy(p.scalar, &id, sizeof id);
        da->sqlvar[i].sqldata = reinterpret_cast<ISC_SCHAR *>(p.scalar);
    }
}

// Reads a whole blob in the statement's transaction; text blobs are decoded by the column's
// charset, others returned as QByteArray.
QVariant StatementData::readBlob(const Column &c, const ISC_QUAD &idIn) const
{
    // db() and trHandle() are non-const members; the cast lets this const method, called from
    // value(), use them.
    auto *self = const_cast<StatementData *>(this);
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    ISC_QUAD id = idIn;
    if (isc_open_blob2(st, self->db(), self->trHandle(), &blob, &id, 0, nullptr))
        throw makeError(st, sql);

    qsizetype size = 0;
    const char item = isc_info_blob_total_length;
    char info[32];
    // The reply is the item byte, a two-byte length and the value; a missing or oddly sized answer
    // leaves size 0 and the buffer grows as data arrives.
    if (isc_blob_info(st, &blob, 1, &item, sizeof info, info) == 0 && info[0] == item) {
        const int len = readInfoInt(info + 1, 2);
        if (len > 0 && len <= 8)
            size = readInfoInt(info + 3, len);
    }
    // One byte more than announced, so that the call meeting the end needs no growth.
    QByteArray data(std::max<qsizetype>(size, 0) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        // A full buffer grows by 64 KiB; a single read is capped at 65535 bytes, the largest
        // unsigned short.
        if (used == data.size())
            data.resize(data.size() + 65536);
        const auto room = static_cast<unsigned short>(std::min<qsizetype>(data.size() - used, 65535));
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(st, &blob, &got, room, data.data() + used);
        // isc_segstr_eof ends the blob; isc_segment means the segment was larger than the room
        // given and only part was read, so reading goes on.
        if (r != 0 && st[1] == isc_segstr_eof)
            break;
        if (r != 0 && st[1] != isc_segment) {
            Error e = makeError(st, sql);
            isc_close_blob(st, &blob);
            throw e;
        }
        used += got;
    }
    data.truncate(used);
    if (isc_close_blob(st, &blob))
        throw makeError(st, sql);
    if (c.subType == isc_blob_text)
        return decodeText(data.constData(), int(data.size()), c.charset, connectionUtf8());
    return data;
}

// OCTETS text stays bytes; every other charset is decoded, and CHAR in a multi-byte charset is
// re-padded to its declared width.
QVariant StatementData::textValue(const Column &c, const char *data, int len) const
{
    if (c.charset == CsOctets)
        return QByteArray(data, len);
    QString s = decodeText(data, len, c.charset, connectionUtf8());
    if (c.charLength > 0) {
        // The server pads CHAR(n) to n times the widest character: keep n characters.
        qsizetype end = s.size();
        while (end > 0 && s.at(end - 1) == u' ')
            --end;
        qsizetype chars = end;
        for (qsizetype i = 0; i < end; ++i) {
            // A surrogate pair is one character, so its low half is not counted.
            if (s.at(i).isLowSurrogate())
                --chars;
        }
        // A value still longer than n characters after trimming is returned as decoded.
        if (chars <= c.charLength) {
            s.truncate(end);
            s.append(QString(c.charLength - chars, u' '));
        }
    }
    return s;
}

}  // namespace detail

using detail::ConnectionData;
using detail::Param;
using detail::StatementData;
using detail::TransactionData;

// ---------------------------------------------------------------------------------------------

Connection::Connection() : d(std::make_unique<ConnectionData>()) {}

// After close(), every registered transaction and statement loses its back-pointer, so their later
// destructors see the connection as gone and touch nothing of it.
Connection::~Connection()
{
    close();
    for (TransactionData *t : d->transactions)
        t->connection = nullptr;
    for (StatementData *s : d->statements)
        s->conn = nullptr;
}

// Runs once per process even under concurrent calls: off Windows it switches LC_CTYPE to UTF-8
// when needed and, unless FIREBIRD_LOCK is already set, points it at a per-user lock directory.
void prepareProcess()
{
    static std::once_flag once;
    std::call_once(once, [] {
#ifndef Q_OS_WIN
        // Only LC_CTYPE changes, and only when the current code set is not UTF-8.
        if (std::string_view(nl_langinfo(CODESET)) != "UTF-8")
            std::setlocale(LC_CTYPE, "C.UTF-8");
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return;
        // The user's own runtime folder when there is one, else a folder in the temporary area
        // that only this user may use.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // A subfolder of XDG_RUNTIME_DIR when set and writable, otherwise a temporary folder
        // carrying the numeric user id so users do not share it.
        QString dir = !runtime.isEmpty() && QFileInfo(runtime).isWritable()
                          ? runtime + QStringLiteral("/vardenix-firebird")
                          : QDir::tempPath() + QStringLiteral("/vardenix-firebird-") + QString::number(getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QFileInfo info(dir);
        // If the path is not a directory owned by this user, for example because another user
        // created it first, a folder in the user's home cache is used.
        if (!info.isDir() || info.ownerId() != getuid())
            dir = QDir::homePath() + QStringLiteral("/.cache/vardenix/firebird-lock");
        QDir().mkpath(dir);
        // open() and createDatabase() call this first, so the variable is set before the client
        // library attaches or creates anything.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
#endif
    });
}

// Replaces any open attachment: it closes first, rejects a bad charset before attaching, and
// records charset and utf8 only after the attach succeeds.
void Connection::open(const QString &database, const QString &user, const QString &password,
                      const QString &charset)
{
    prepareProcess();
    close();
    const QString cs = normalizedCharset(charset);
    const QByteArray dpb = connectionBlock(user, password, cs);
    // UTF-8 path, matching the isc_dpb_utf8_filename flag in the block.
    const QByteArray path = database.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    if (isc_attach_database(st, short(path.size()), path.constData(), &db, short(dpb.size()),
                            dpb.constData()))
        throw makeError(st);
    d->db = db;
    d->charset = cs;
    d->utf8 = cs == u"UTF8";
}

// Tears down in order: statement handles and their own transactions, then a rollback of each
// active caller transaction, then detach; errors along the way are ignored. Transaction and
// Statement objects stay registered.
void Connection::close()
{
    if (!d->db)
        return;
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
    d->db = 0;
}

bool Connection::isOpen() const { return d->db != 0; }
const QString &Connection::charset() const { return d->charset; }

// Uses the connection charset alone: UTF-8 for UTF8, Windows-1252 for WIN1252 and NONE.
QByteArray Connection::encode(const QString &text) const
{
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
    // The transaction starts before registration, so a failed start throws without leaving a
    // pointer in the connection's list.
    d->handle = detail::startTransaction(*connection.d, options);
    connection.d->transactions.push_back(d.get());
}

Transaction::~Transaction()
{
    // With the connection gone there is nothing to do; its close() already rolled this transaction
    // back.
    if (!d->connection)
        return;
    ConnectionData &c = *d->connection->d;
    // Statements are unlinked first, then a still-active transaction is rolled back, never
    // committed.
    c.transactionDestroyed(d.get());
    if (d->handle) {
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &d->handle);
    }
}

// Closes cursors of statements in the transaction, then commits; on success the client library
// clears the handle, so isActive() turns false and a second commit() throws.
void Transaction::commit()
{
    if (!d->handle || !d->connection)
        fail(QStringLiteral("A transação não está ativa"));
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

namespace {

// Scaled integer from decimal text, rounding half away from zero at the scale's last digit.
bool parseDecimal(std::string_view s, int scale, qint64 &result)
{
    // Accepts an optional sign, digits with at most one point and an optional exponent, with
    // nothing after, and yields the value times 10^-scale.
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::string_view digits;
    char buffer[64];
    size_t count = 0;
    int exponent = 0;
    bool any = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char ch = s[i];
        if (ch >= '0' && ch <= '9') {
            any = true;
            // Leading zeros are not stored, but after the point they still lower the exponent:
            // "0.05" gives digits "5" and exponent -2.
            if (count == 0 && ch == '0') {
                if (point)
                    --exponent;
                continue;
            }
            // At most 64 significant digits are kept; further integer digits only raise the
            // exponent, further fraction digits are dropped.
            if (count < sizeof buffer) {
                buffer[count++] = ch;
                if (point)
                    --exponent;
            } else if (!point) {
                ++exponent;  // digits beyond what int64 could hold only move the magnitude
            }
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        int e = 0;
        // from_chars rejects a leading '+', so it is skipped; the limit of 1000 keeps exponent
        // arithmetic far from int overflow.
        const auto [ptr, ec] = std::from_chars(s.data() + i + (i < s.size() && s[i] == '+'), s.data() + s.size(), e);
        if (ec != std::errc() || std::abs(e) > 1000)
            return false;
        exponent += e;
        i = size_t(ptr - s.data());
    }
    if (i != s.size())
        return false;
    digits = std::string_view(buffer, count);

    // value = digits * 10^exponent; wanted: value * 10^-scale
    int shift = exponent - scale;
    quint64 magnitude = 0;
    size_t keep = digits.size();
    bool roundUp = false;
    if (shift < 0) {
        const size_t drop = size_t(-shift);
        // Dropping more digits than exist gives 0 with no rounding: "0.0006" at scale -2 drops 2
        // of 1 digit, while "0.006" drops exactly 1 and rounds to 1.
        if (drop > digits.size()) {
            keep = 0;
        } else {
            keep = digits.size() - drop;
            roundUp = digits[keep] >= '5';
        }
        shift = 0;
    }
    for (size_t k = 0; k < keep; ++k) {
        if (__builtin_mul_overflow(magnitude, quint64(10), &magnitude)
            || __builtin_add_overflow(magnitude, quint64(digits[k] - '0'), &magnitude))
            return false;
    }
    // Zero needs no scaling, so "0e1000" does not overflow.
    if (magnitude != 0) {
        for (int k = 0; k < shift; ++k) {
            if (__builtin_mul_overflow(magnitude, quint64(10), &magnitude))
                return false;
        }
    }
    if (roundUp && __builtin_add_overflow(magnitude, quint64(1), &magnitude))
        return false;
    if (magnitude > quint64(std::numeric_limits<qint64>::max()))
        return false;
    // The sign goes on after rounding the magnitude: "-12.345" at scale -2 gives -1235.
    result = negative ? -qint64(magnitude) : qint64(magnitude);
    return true;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double.
std::string_view shortestDouble(double v, char (&buffer)[64])
{
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string_view(buffer, size_t(end - buffer)) : std::string_view();
}

bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Converts a value to the scaled integer of a NUMERIC, DECIMAL or integer parameter through
// decimal text, so every source type shares parseDecimal's rounding and range checks.
bool toScaled(const QVariant &v, int scale, qint64 &out)
{
    const int t = v.typeId();
    if (t == QMetaType::Bool) {
        return parseDecimal(v.toBool() ? "1" : "0", scale, out);
    }
    if (isIntegerType(t)) {
        char buffer[32];
        // Unsigned types go through toULongLong so values above the qint64 range keep their digits
        // instead of turning negative.
        const bool isUnsigned = t == QMetaType::UInt || t == QMetaType::ULongLong
            || t == QMetaType::UShort || t == QMetaType::ULong || t == QMetaType::UChar;
        const auto [end, ec] = isUnsigned ? std::to_chars(buffer, buffer + sizeof buffer, v.toULongLong())
                                          : std::to_chars(buffer, buffer + sizeof buffer, v.toLongLong());
        return ec == std::errc() && parseDecimal(std::string_view(buffer, size_t(end - buffer)), scale, out);
    }
    if (t == QMetaType::Double || t == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return false;
        char buffer[64];
        // Through the shortest text, 1.005 at scale -2 rounds from "1.005" to 101; scaling the
        // binary value directly gives 100.49999999999999 and rounds to 100.
        const std::string_view text = shortestDouble(d, buffer);
        return !text.empty() && parseDecimal(text, scale, out);
    }
    if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        // Decimal text is plain ASCII, so Latin-1 bytes suffice; surrounding blanks are trimmed
        // first.
        const QByteArray text = t == QMetaType::QString ? v.toString().trimmed().toLatin1() : v.toByteArray().trimmed();
        return parseDecimal(std::string_view(text.constData(), size_t(text.size())), scale, out);
    }
    return false;
}

bool toDouble(const QVariant &v, double &out)
{
    const int t = v.typeId();
    if (t == QMetaType::Bool || isIntegerType(t) || t == QMetaType::Double || t == QMetaType::Float) {
        out = v.toDouble();
        return true;
    }
    if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        bool ok = false;
        // The C locale reads a point as the decimal separator whatever the user's locale.
        out = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        return ok;
    }
    return false;
}

// Accepts a QDateTime, a QDate at midnight, or ISO text; a ten-character date alone means
// midnight, and a space in place of the T separator is accepted. Anything else gives an invalid
// QDateTime, which bind() rejects.
QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        QString s = v.toString().trimmed();
        if (s.size() > 10 && s.at(10) == u' ')
            s[10] = u'T';
        if (s.size() == 10)
            return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        return QDateTime::fromString(s, Qt::ISODateWithMs);
    }
    default:
        return QDateTime();
    }
}

QDate toDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return toDateTime(v).date();
}

QTime toTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
    default:
        return QTime();
    }
}

// Dates are day counts from the date origin; times count ten-thousandths of a second since
// midnight, so 1.5 s is 1500 ms and 15000 units. Decoding divides by 10 and drops anything below a
// millisecond.
ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - JulianDayOfFirebirdEpoch); }
ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + JulianDayOfFirebirdEpoch); }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

// Renders a value for a text parameter: QByteArray as is, booleans, numbers and temporal values as
// ASCII literals, and strings in the target column's charset.
QByteArray textFor(const QVariant &v, int charset, bool utf8)
{
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE");
    case QMetaType::Double:
    case QMetaType::Float: {
        char buffer[64];
        const std::string_view text = shortestDouble(v.toDouble(), buffer);
        return QByteArray(text.data(), qsizetype(text.size()));
    }
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDateTime:
        // Timestamps use a space rather than ISO's T, with milliseconds.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    default:
        if (isIntegerType(v.typeId()))
            return v.toString().toLatin1();
        return encodeText(v.toString(), charset, utf8);
    }
}

}  // namespace

Statement::Statement(Connection &connection, Transaction *tx) : d(std::make_unique<StatementData>())
{
    // A transaction of another connection is refused before anything is registered.
    if (tx && tx->d->connection != &connection)
        fail(QStringLiteral("A transação pertence a outra conexão"));
    d->conn = connection.d.get();
    d->tx = tx ? tx->d.get() : nullptr;
    d->usesTransaction = tx != nullptr;
    d->conn->statements.push_back(d.get());
}

Statement::~Statement()
{
    // With the connection destroyed, its close() already dropped the handles and rolled back any
    // own transaction.
    if (!d->conn)
        return;
    d->closeCursor();
    // A pending own transaction is committed here, ignoring failure, before the handle is freed
    // and the statement unregistered.
    d->finishOwn(false);
    d->dropHandles();
    auto &list = d->conn->statements;
    list.erase(std::remove(list.begin(), list.end(), d.get()), list.end());
}

// Replaces any earlier statement: close() commits the earlier own transaction, the server handle
// is reused, and type, columns and parameters are described anew, so every parameter must be bound
// again.
void Statement::prepare(const QString &sql)
{
    close();
    d->prepared = false;
    d->sql = sql;
    d->columns.clear();
    d->params.clear();
    d->rowsAffected = -1;
    ISC_STATUS_ARRAY st;
    if (!d->handle && isc_dsql_allocate_statement(st, d->db(), &d->handle))
        throw makeError(st, sql);

    // The server needs a transaction to prepare in; without one of the caller's, the statement's
    // own is started here and kept for the execute() that normally follows.
    if (!d->usesTransaction) {
        d->startOwn(true);
        d->ownFresh = true;
    }
    const QByteArray text = d->conn->utf8 ? sql.toUtf8() : encodeWin1252(sql);
    // Over 65535 bytes the length cannot fit an unsigned short; 0 instead makes the client read up
    // to the terminating zero QByteArray keeps.
    const auto length = static_cast<unsigned short>(text.size() > 0xFFFF ? 0 : text.size());
    try {
        if (isc_dsql_prepare(st, d->trHandle(), &d->handle, length, text.constData(), Dialect, nullptr))
            throw makeError(st, sql);
        const char item = isc_info_sql_stmt_type;
        char info[16];
        if (isc_dsql_sql_info(st, &d->handle, 1, &item, sizeof info, info))
            throw makeError(st, sql);
        // Reply layout: the item byte, a two-byte length, then the type value of that length.
        d->statementType = info[0] == item ? readInfoInt(info + 3, readInfoInt(info + 1, 2)) : 0;
        d->describeColumns();
        d->describeParams();
    } catch (...) {
        // A failed prepare leaves no own transaction, and prepared stays false, so bind() and
        // execute() refuse.
        d->rollbackOwn();
        throw;
    }
    d->prepared = true;
}

int Statement::parameterCount() const { return int(d->params.size()); }

// Converts value to the parameter's described type and stores it where the input XSQLVAR points;
// NULL sets only the indicator. A conversion or range failure throws with isc_convert_error and
// SQLCODE -413 and leaves the parameter unbound.
void Statement::bind(int index, const QVariant &value)
{
    d->requireParam(index);
    Param &p = d->params[size_t(index)];
    XSQLVAR &v = d->in.get()->sqlvar[index];
    // The description is restored first because an earlier text bind changed sqltype, sqllen and
    // sqldata.
    v.sqltype = short(p.type | 1);
    v.sqlsubtype = p.subType;
    v.sqlscale = p.scale;
    v.sqllen = p.length;
    v.sqldata = reinterpret_cast<ISC_SCHAR *>(p.scalar);
    p.blob = false;
    p.bound = false;  // until the value has converted
    if (!value.isValid() || value.isNull()) {
        p.indicator = -1;
        p.bound = true;
        return;
    }
    p.indicator = 0;

    auto invalid = [&]() {
        fail(QStringLiteral("Valor inválido para o parâmetro %1").arg(index + 1), {isc_convert_error}, -413,
             d->sql);
    };
    // Example: a NUMERIC(9,2) parameter stored as SQL_LONG with scale -2 turns "12.345" into 1235,
    // then checks it against the ISC_LONG range.
    auto putScaled = [&](qint64 lo, qint64 hi) {
        qint64 n = 0;
        if (!toScaled(value, p.scale, n) || n < lo || n > hi)
            invalid();
        return n;
    };

    switch (p.type) {
    case SQL_SHORT: {
        const auto n = static_cast<ISC_SHORT>(putScaled(std::numeric_limits<ISC_SHORT>::min(), std::numeric_limits<ISC_SHORT>::max()));
        std::memcpy(p.scalar, &n, sizeof n);
        break;
    }
    case SQL_LONG: {
        const auto n = static_cast<ISC_LONG>(putScaled(std::numeric_limits<ISC_LONG>::min(), std::numeric_limits<ISC_LONG>::max()));
        std::memcpy(p.scalar, &n, sizeof n);
        break;
    }
    case SQL_INT64: {
        const ISC_INT64 n = putScaled(std::numeric_limits<ISC_INT64>::min(), std::numeric_limits<ISC_INT64>::max());
        std::memcpy(p.scalar, &n, sizeof n);
        break;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x = 0;
        if (!toDouble(value, x))
            invalid();
        if (p.type == SQL_FLOAT) {
            const auto f = float(x);
            std::memcpy(p.scalar, &f, sizeof f);
        } else {
            std::memcpy(p.scalar, &x, sizeof x);
        }
        break;
    }
    case SQL_TEXT:
    case SQL_VARYING: {
        // The target charset is the low byte of the described subtype, as for columns.
        p.bytes = textFor(value, p.subType & 0xFF, d->conn->utf8);
        // Above 32767 bytes the length cannot fit the ISC_SHORT sqllen, so this throws with
        // string-truncation codes and SQLCODE -802.
        if (p.bytes.size() > std::numeric_limits<ISC_SHORT>::max())
            fail(QStringLiteral("Texto longo demais para o parâmetro %1").arg(index + 1),
                 {isc_arith_except, isc_string_truncation}, -802, d->sql);
        // Sent as CHAR of its own length: the server checks it against the declared size.
        v.sqltype = SQL_TEXT | 1;
        v.sqllen = static_cast<ISC_SHORT>(p.bytes.size());
        v.sqldata = p.bytes.data();
        break;
    }
    case SQL_TYPE_DATE: {
        const QDate date = toDate(value);
        if (!date.isValid())
            invalid();
        const ISC_DATE n = encodeDate(date);
        std::memcpy(p.scalar, &n, sizeof n);
        break;
    }
    case SQL_TYPE_TIME: {
        const QTime time = toTime(value);
        if (!time.isValid())
            invalid();
        const ISC_TIME n = encodeTime(time);
        std::memcpy(p.scalar, &n, sizeof n);
        break;
    }
    case SQL_TIMESTAMP: {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            invalid();
        ISC_TIMESTAMP ts;
        ts.timestamp_date = encodeDate(dt.date());
        ts.timestamp_time = encodeTime(dt.time());
        std::memcpy(p.scalar, &ts, sizeof ts);
        break;
    }
    case SQL_BOOLEAN: {
        FB_BOOLEAN b = 0;
        const int t = value.typeId();
        // Integers are true when non-zero; text accepts only true, false, 1 and 0, ignoring case
        // and blanks.
        if (t == QMetaType::Bool || isIntegerType(t)) {
            b = value.toBool() ? 1 : 0;
        } else if (t == QMetaType::QString || t == QMetaType::QByteArray) {
            const QString s = value.toString().trimmed().toLower();
            if (s == u"true" || s == u"1")
                b = 1;
            else if (s == u"false" || s == u"0")
                b = 0;
            else
                invalid();
        } else {
            invalid();
        }
        p.scalar[0] = b;
        break;
    }
    case SQL_BLOB: {
        const int t = value.typeId();
        // Bytes are kept as given; text for a text blob uses the charset the server reports in the
        // scale, and other values use the connection charset.
        if (t == QMetaType::QByteArray)
            p.bytes = value.toByteArray();
        else if (p.subType == isc_blob_text)
            p.bytes = encodeText(value.toString(), p.scale, d->conn->utf8);
        else
            p.bytes = d->conn->utf8 ? value.toString().toUtf8() : encodeWin1252(value.toString());
        // Nothing is sent yet: writeBlobs creates the blob at execute() in the transaction that
        // runs the statement.
        p.blob = true;
        break;
    }
    case SQL_NULL:
        break;  // "? IS NULL": only the indicator matters
    default:
        fail(QStringLiteral("Tipo do parâmetro %1 não suportado (%2)").arg(index + 1).arg(p.type), {}, 0,
             d->sql);
    }
    p.bound = true;
}

// Checks every parameter is bound, picks or starts the own transaction when there is no caller's,
// executes, and for a non-select commits that own transaction at once. A RETURNING or procedure
// row stays in the out buffers for next().
void Statement::execute()
{
    if (!d->prepared)
        fail(QStringLiteral("Comando não preparado"));
    for (size_t i = 0; i < d->params.size(); ++i) {
        if (!d->params[i].bound)
            fail(QStringLiteral("Parâmetro %1 sem valor").arg(i + 1), {}, 0, d->sql);
    }
    d->closeCursor();
    d->rowsAffected = -1;
    if (!d->usesTransaction) {
        const bool readOnly = d->readOnlyIsEnough();
        // The fresh transaction from prepare() is reused only if its mode matches; otherwise, or
        // once it has served an execute, it is committed and a new one started. Example: prepare()
        // starts read-only, the statement is an UPDATE, so a read-write one replaces it.
        if (d->own && (!d->ownFresh || d->ownReadOnly != readOnly))
            d->finishOwn(true);
        if (!d->own)
            d->startOwn(readOnly);
        d->ownFresh = false;
    }
    d->runExecute();
    // A select keeps its own transaction until next() reaches the end of the cursor.
    if (d->cursorOpen)
        return;
    if (!d->usesTransaction) {
        d->finishOwn(true);
    }
    d->singletonPending = !d->columns.empty();
}

// Counts SELECT ... FOR UPDATE as a select too, unlike readOnlyIsEnough.
bool Statement::isSelect() const
{
    return d->prepared
        && (d->statementType == isc_info_sql_stmt_select || d->statementType == isc_info_sql_stmt_select_for_upd);
}

// A pending singleton row is given once; otherwise one row is fetched from the open cursor. At the
// end the own transaction is committed; on error it is rolled back and the error thrown.
bool Statement::next()
{
    if (d->singletonPending) {
        d->singletonPending = false;
        d->rowValid = true;
        return true;
    }
    d->rowValid = false;
    if (!d->cursorOpen)
        return false;
    ISC_STATUS_ARRAY st;
    ISC_STATUS r = isc_dsql_fetch(st, &d->handle, Dialect, d->out.get());
    // The read-only refusal may surface only at the first fetch; re-executing read-write is
    // allowed only before any row was delivered, so the caller never sees a row twice.
    if (r != 0 && r != 100 && !d->rowDelivered && d->ownReadOnlyRefused(st)) {
        d->closeCursor();
        d->rollbackOwn();
        d->startOwn(false);
        d->runExecute();
        r = isc_dsql_fetch(st, &d->handle, Dialect, d->out.get());
    }
    if (r == 0) {
        d->rowValid = true;
        d->rowDelivered = true;
        return true;
    }
    // 100 is the fetch result for no more rows.
    if (r == 100) {
        d->closeCursor();
        if (!d->usesTransaction)
            d->finishOwn(true);
        return false;
    }
    Error e = makeError(st, d->sql);
    d->closeCursor();
    d->rollbackOwn();
    throw e;
}

int Statement::columnCount() const { return int(d->columns.size()); }

QString Statement::columnName(int i) const
{
    if (i < 0 || i >= columnCount())
        return QString();
    return d->columns[size_t(i)].name;
}

// Case-insensitive; the first of several equally named columns wins, -1 if none matches.
int Statement::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < d->columns.size(); ++i) {
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QMetaType::Type Statement::columnType(int i) const
{
    if (i < 0 || i >= columnCount())
        return QMetaType::UnknownType;
    return d->columns[size_t(i)].metaType;
}

bool Statement::isNull(int i) const
{
    d->requireRow(i);
    const XSQLVAR &v = d->out.get()->sqlvar[i];
    // A non-nullable column is never NULL, whatever its indicator holds.
    return (v.sqltype & 1) && d->indicators[size_t(i)] < 0;
}

// Returns the current row's column in the type columnType(i) reports, reading blobs from the
// server on demand; an invalid QVariant for NULL, and throws without a current row.
QVariant Statement::value(int i) const
{
    if (isNull(i))
        return QVariant();
    const detail::Column &c = d->columns[size_t(i)];
    const char *data = d->out.get()->sqlvar[i].sqldata;
    // Example: NUMERIC(9,2) stored as 1235 with scale -2 reads as 1235 / 100 = 12.35; scale 0
    // values stay integers.
    auto scaled = [&c](qint64 n) -> QVariant {
        if (c.scale >= 0)
            return c.type == SQL_INT64 ? QVariant(qlonglong(n)) : QVariant(int(n));
        // Dividing by an exact power of ten rounds once; multiplying by 0.01 would round twice.
        static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                            1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        const int s = -c.scale;
        return QVariant(s < 19 ? double(n) / powers[s] : double(n) / std::pow(10.0, s));
    };
    switch (c.type) {
    case SQL_VARYING: {
        ISC_USHORT len;
        // VARCHAR data starts with its two-byte length, then the bytes.
        std::memcpy(&len, data, sizeof len);
        return d->textValue(c, data + 2, len);
    }
    case SQL_TEXT:
        // CHAR is fixed width, so the whole described length, padding included, is decoded.
        return d->textValue(c, data, c.length);
    case SQL_SHORT: {
        ISC_SHORT n;
        std::memcpy(&n, data, sizeof n);
        return scaled(n);
    }
    case SQL_LONG: {
        ISC_LONG n;
        std::memcpy(&n, data, sizeof n);
        return scaled(n);
    }
    case SQL_INT64: {
        ISC_INT64 n;
        std::memcpy(&n, data, sizeof n);
        return scaled(n);
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, data, sizeof f);
        // The double nearest to the float's shortest decimal form: 1.1 reads as 1.1, not 1.100000023841858.
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
        double x = f;
        if (ec == std::errc())
            std::from_chars(buffer, end, x);
        return QVariant(x);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, data, sizeof x);
        return QVariant(x);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE n;
        std::memcpy(&n, data, sizeof n);
        return QVariant(decodeDate(n));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME n;
        std::memcpy(&n, data, sizeof n);
        return QVariant(decodeTime(n));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, data, sizeof ts);
        return QVariant(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
    }
    case SQL_BOOLEAN:
        return QVariant(data[0] != 0);
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof id);
        return d->readBlob(c, id);
    }
    default:
        return QVariant();
    }
}

// Sums inserted, updated and deleted rows of the last execution, asked from the server once and
// cached until the next prepare or execute; 0 when nothing is prepared.
qint64 Statement::rowsAffected() const
{
    if (d->rowsAffected >= 0)
        return d->rowsAffected;
    if (!d->prepared || !d->handle)
        return 0;
    const char item = isc_info_sql_records;
    char info[64];
    ISC_STATUS_ARRAY st;
    if (isc_dsql_sql_info(st, &d->handle, 1, &item, sizeof info, info))
        throw makeError(st, d->sql);
    qint64 total = 0;
    if (info[0] == isc_info_sql_records) {
        // The reply holds sub-items of a tag, a two-byte length and a value, up to isc_info_end;
        // selected-row counts are not added.
        const char *p = info + 3;
        const char *end = info + sizeof info;
        while (p < end && *p != isc_info_end) {
            const char tag = *p++;
            const int len = readInfoInt(p, 2);
            p += 2;
            const qint32 n = readInfoInt(p, len);
            p += len;
            if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count
                || tag == isc_info_req_delete_count)
                total += n;
        }
    }
    d->rowsAffected = total;
    return total;
}

// Commits the own transaction after closing its cursor, throwing if that fails; a caller's
// transaction is left as it is.
void Statement::close()
{
    if (!d->conn)
        return;
    d->closeCursor();
    d->finishOwn(true);
}

// ---------------------------------------------------------------------------------------------

void createDatabase(const QString &path, const QString &user, const QString &password,
                    const QString &defaultCharset)
{
    // Creates the database with 8192-byte pages, SQL dialect 3 and the given default charset,
    // attaching as UTF8 to do so, then detaches at once; open() is needed to use it.
    prepareProcess();
    // Only trimmed and uppercased here, not checked against the three names open() accepts.
    const QString cs = defaultCharset.trimmed().toUpper();
    QByteArray dpb = connectionBlock(user, password, QStringLiteral("UTF8"));
    appendInt(dpb, isc_dpb_page_size, 8192);
    appendInt(dpb, isc_dpb_sql_dialect, 3);
    appendClumplet(dpb, isc_dpb_set_db_charset, cs.toLatin1());
    const QByteArray file = path.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    if (isc_create_database(st, short(file.size()), file.constData(), &db, short(dpb.size()), dpb.constData(), 0))
        throw makeError(st);
    if (isc_detach_database(st, &db))
        throw makeError(st);
}

}  // namespace fb
