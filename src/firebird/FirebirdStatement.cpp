/*
 * Runs one SQL statement through the client library's DSQL calls. prepare() allocates the handle
 * once, learns the statement type and describes columns and parameters into XSQLDA buffers; bind()
 * fills the parameters, execute() runs the statement and next() walks its rows. Without a caller's
 * Transaction, the statement keeps its own transaction in `own`. That transaction starts read-only
 * when a plain SELECT allows it and is restarted read-write when the server refuses. It is
 * committed as soon as the work ends: after a statement without a cursor, at the cursor's end, or
 * in close(). Each StatementData stays in its connection's `statements` list from construction to
 * destruction.
 */
#include "firebird/FirebirdConnection.h"
#include "firebird/FirebirdDetail.h"

#include <QLocale>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace fb {

namespace detail {

// Starts the statement's own transaction and records its mode, which ownReadOnlyRefused() and
// execute() compare against.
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
    // Only a plain SELECT qualifies; SELECT ... FOR UPDATE has its own statement type and always
    // runs read-write.
    if (statementType != isc_info_sql_stmt_select)
        return false;
    // A non-NULL blob parameter forces read-write, since writeBlobs() creates its blob in the
    // transaction before each execute.
    return std::none_of(params.begin(), params.end(), [](const Param &p) { return p.blob && p.indicator >= 0; });
}

bool StatementData::ownReadOnlyRefused(const ISC_STATUS *st) const
{
    // Only a read-only transaction of the statement's own can be retried; a caller's transaction
    // is never replaced.
    if (usesTransaction || !own || !ownReadOnly)
        return false;
    // The status vector holds pairs of isc_arg_gds and an error code; the scan checks every code
    // in that chain and stops at the first other argument kind.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && st[i] == isc_arg_gds; i += 2) {
        if (st[i + 1] == isc_read_only_trans)
            return true;
    }
    return false;
}

void StatementData::runExecute()
{
    // Both SELECT kinds open a cursor that next() fetches from.
    const bool select = statementType == isc_info_sql_stmt_select || statementType == isc_info_sql_stmt_select_for_upd;
    // A statement that is not a SELECT but still has output columns returns one row straight into
    // `out` through isc_dsql_execute2, and next() hands that row over once.
    const bool singleton = !select && !columns.empty();
    // No input descriptor is passed when the statement has no parameters.
    const XSQLDA *inDa = params.empty() ? nullptr : in.get();
    ISC_STATUS_ARRAY st;
    for (;;) {
        try {
            // Blobs are written again on every attempt, so each attempt's blobs belong to the
            // transaction it runs in.
            writeBlobs();
            const ISC_STATUS r = singleton ? isc_dsql_execute2(st, trHandle(), &handle, Dialect, inDa, out.get())
                                           : isc_dsql_execute(st, trHandle(), &handle, Dialect, inDa);
            if (r == 0)
                break;
            // A refused read-only run is rolled back and repeated in a new read-write transaction;
            // the loop ends when execution succeeds or fails for another reason.
            if (ownReadOnlyRefused(st)) {
                rollbackOwn();
                startOwn(false);
                continue;
            }
            throw makeError(st, sql);
        } catch (...) {
            rollbackOwn();
            throw;
        }
    }
    // No row has been fetched yet, so next() may still retry a read-only refusal.
    rowDelivered = false;
    cursorOpen = select;
    singletonPending = false;
}

void StatementData::rollbackOwn()
{
    if (!own)
        return;
    ISC_STATUS_ARRAY st;
    // On success the client library zeroes the handle itself; on failure it is abandoned here, so
    // `own` is 0 afterwards either way.
    if (isc_rollback_transaction(st, &own))
        own = 0;  // nothing more can be done with it
    ownFresh = false;
}

void StatementData::finishOwn(bool throwOnFailure)
{
    if (!own)
        return;
    closeCursor();
    ISC_STATUS_ARRAY st;
    // A committed or failed transaction is no longer the fresh one prepare() started.
    ownFresh = false;
    if (isc_commit_transaction(st, &own) == 0)
        return;
    // The error is captured before the rollback, which leaves `own` at 0; it is thrown only when
    // the caller asks for that, and the destructor does not.
    Error e = makeError(st, sql);
    rollbackOwn();
    if (throwOnFailure)
        throw e;
}

void StatementData::closeCursor()
{
    // DSQL_close ends only the cursor; the handle stays prepared for another execute().
    if (cursorOpen && handle) {
        ISC_STATUS_ARRAY st;
        // Nothing to report: the server may have closed it with its transaction already.
        isc_dsql_free_statement(st, &handle, DSQL_close);
    }
    cursorOpen = false;
    singletonPending = false;
    rowValid = false;
}

void StatementData::dropHandles()
{
    closeCursor();
    rollbackOwn();
    own = 0;
    // The handle is freed only while the connection still has its database attachment; otherwise
    // only the local value is cleared.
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

void StatementData::requireParam(int i) const
{
    if (!prepared)
        fail(QStringLiteral("Comando não preparado"));
    // Indexes are 0-based here but are counted from 1 in the message.
    if (i < 0 || i >= int(params.size()))
        fail(QStringLiteral("Parâmetro %1 inexistente").arg(i + 1), {}, 0, sql);
}

void StatementData::describeColumns()
{
    ISC_STATUS_ARRAY st;
    // The descriptor starts with room for at least 8 columns, or for what it already holds; when
    // the server reports more (sqld > sqln), it is resized to exactly sqld and described again.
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
    // `columns` and `indicators` are sized once here, and each sqlind points into `indicators`, so
    // neither may be resized until the next describe.
    columns.assign(size_t(n), Column());
    indicators.assign(size_t(n), 0);

    std::vector<size_t> offset(static_cast<size_t>(n));
    size_t total = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = da->sqlvar[i];
        Column &c = columns[size_t(i)];
        // The low bit of sqltype marks only a nullable column; it stays set in `out` for isNull()
        // and is stripped here.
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
            // Scaled integers (scale below 0) become doubles; value() divides them by the power of
            // ten.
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
            // CHAR in a multi-byte character set arrives padded to its byte length; charLength
            // lets textValue() restore the character count.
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
        // Each column's data starts on an 8-byte boundary; VARCHAR gets 2 more bytes for its
        // length prefix, and every column takes at least one byte. Example: SMALLINT, VARCHAR(10)
        // in a one-byte set and INTEGER land at offsets 0, 8 and 24, for 28 bytes in all.
        const size_t size = size_t(v.sqllen) + (c.type == SQL_VARYING ? 2 : 0);
        total = (total + 7) & ~size_t(7);
        offset[size_t(i)] = total;
        total += std::max<size_t>(size, 1);
    }
    // The size is rounded up to whole max_align_t units plus one spare; for 28 bytes and a 16-byte
    // max_align_t that is 3 units, or 48 bytes.
    rowBuffer.assign((total + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1, std::max_align_t{});
    char *base = reinterpret_cast<char *>(rowBuffer.data());
    for (int i = 0; i < n; ++i) {
        // The pointers into rowBuffer and indicators are set only after both have reached their
        // final size.
        da->sqlvar[i].sqldata = base + offset[size_t(i)];
        da->sqlvar[i].sqlind = &indicators[size_t(i)];
    }
}

void StatementData::describeParams()
{
    ISC_STATUS_ARRAY st;
    // Same grow-and-describe-again pattern as describeColumns(), applied to the input descriptor.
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
        // Marking every parameter nullable lets bind() send NULL through the indicator for any
        // type.
        v.sqltype = short(p.type | 1);  // every parameter may be NULL
        // Each parameter's data and indicator live in its Param, so `params` must not be resized
        // after this point; bind() may repoint sqldata to text bytes.
        v.sqldata = reinterpret_cast<ISC_SCHAR *>(p.scalar);
        v.sqlind = &p.indicator;
    }
}




}  // namespace detail

using detail::ConnectionData;
using detail::Param;
using detail::StatementData;
using detail::TransactionData;
using namespace detail;

Statement::Statement(Connection &connection, Transaction *tx) : d(std::make_unique<StatementData>())
{
    // A caller's transaction must belong to the same connection, because its handle is used with
    // this connection's statement.
    if (tx && tx->d->connection != &connection)
        fail(QStringLiteral("A transação pertence a outra conexão"));
    d->conn = connection.d.get();
    d->tx = tx ? tx->d.get() : nullptr;
    d->usesTransaction = tx != nullptr;
    // The connection keeps a list of its live statements; the destructor removes this entry again.
    d->conn->statements.push_back(d.get());
}

Statement::~Statement()
{
    // Without a connection, no handle is released and no list entry is removed.
    if (!d->conn)
        return;
    d->closeCursor();
    // Commits without throwing, as a destructor must not throw; a failed commit ends in a
    // rollback.
    d->finishOwn(false);
    d->dropHandles();
    auto &list = d->conn->statements;
    list.erase(std::remove(list.begin(), list.end(), d.get()), list.end());
}

void Statement::prepare(const QString &sql)
{
    // close() commits any own transaction left from earlier work, and it may throw before anything
    // is reset.
    close();
    d->prepared = false;
    d->sql = sql;
    d->columns.clear();
    d->params.clear();
    d->rowsAffected = -1;
    ISC_STATUS_ARRAY st;
    // The handle is allocated once and reused across prepare() calls.
    if (!d->handle && isc_dsql_allocate_statement(st, d->db(), &d->handle))
        throw makeError(st, sql);

    // The server needs a transaction to prepare in; without one of the caller's, the statement's
    // own is started here and kept for the execute() that normally follows.
    if (!d->usesTransaction) {
        d->startOwn(true);
        d->ownFresh = true;
    }
    const QByteArray text = d->conn->utf8 ? sql.toUtf8() : encodeWin1252(sql);
    // Text longer than 65535 bytes does not fit the length argument; a length of 0 makes the
    // client read up to the terminating null, which QByteArray's data carries.
    const auto length = static_cast<unsigned short>(text.size() > 0xFFFF ? 0 : text.size());
    try {
        if (isc_dsql_prepare(st, d->trHandle(), &d->handle, length, text.constData(), Dialect, nullptr))
            throw makeError(st, sql);
        const char item = isc_info_sql_stmt_type;
        char info[16];
        if (isc_dsql_sql_info(st, &d->handle, 1, &item, sizeof info, info))
            throw makeError(st, sql);
        // The reply holds the item byte, a 2-byte length and a value of that length; the type
        // becomes 0 when the reply does not start with the item.
        d->statementType = info[0] == item ? readInfoInt(info + 3, readInfoInt(info + 1, 2)) : 0;
        d->describeColumns();
        d->describeParams();
    } catch (...) {
        // A failed prepare leaves no own transaction behind, and `prepared` stays false.
        d->rollbackOwn();
        throw;
    }
    d->prepared = true;
}

int Statement::parameterCount() const { return int(d->params.size()); }


void Statement::execute()
{
    if (!d->prepared)
        fail(QStringLiteral("Comando não preparado"));
    for (size_t i = 0; i < d->params.size(); ++i) {
        // Every parameter must be bound, NULL included; a failed bind() leaves its parameter
        // unbound.
        if (!d->params[i].bound)
            fail(QStringLiteral("Parâmetro %1 sem valor").arg(i + 1), {}, 0, d->sql);
    }
    d->closeCursor();
    d->rowsAffected = -1;
    if (!d->usesTransaction) {
        const bool readOnly = d->readOnlyIsEnough();
        // The transaction started by prepare() is reused only if no execute has used it yet and
        // its mode matches what this run needs; otherwise it is committed and a new one is
        // started.
        if (d->own && (!d->ownFresh || d->ownReadOnly != readOnly))
            d->finishOwn(true);
        if (!d->own)
            d->startOwn(readOnly);
        d->ownFresh = false;
    }
    d->runExecute();
    // With an open cursor, the own transaction stays open until next() reaches the end or close()
    // runs.
    if (d->cursorOpen)
        return;
    if (!d->usesTransaction) {
        d->finishOwn(true);
    }
    // Set after finishOwn(), whose closeCursor() clears it: the first next() hands out the row
    // that isc_dsql_execute2 placed in `out`.
    d->singletonPending = !d->columns.empty();
}

bool Statement::isSelect() const
{
    return d->prepared
        && (d->statementType == isc_info_sql_stmt_select || d->statementType == isc_info_sql_stmt_select_for_upd);
}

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
    // A read-only refusal can first appear at the first fetch. Since no row has reached the caller
    // yet, the statement is run again read-write and the fetch is repeated.
    if (r != 0 && r != 100 && !d->rowDelivered && d->ownReadOnlyRefused(st)) {
        d->closeCursor();
        d->rollbackOwn();
        d->startOwn(false);
        d->runExecute();
        r = isc_dsql_fetch(st, &d->handle, Dialect, d->out.get());
    }
    // 0 means a row, 100 the end of the cursor, and anything else an error.
    if (r == 0) {
        d->rowValid = true;
        d->rowDelivered = true;
        return true;
    }
    if (r == 100) {
        d->closeCursor();
        // At the end the own transaction is committed; a caller's transaction stays open.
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

int Statement::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < d->columns.size(); ++i) {
        // Names compare case-insensitively; when names repeat, the first matching column is
        // returned.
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
    // Only a nullable column (low sqltype bit set) can be NULL, which a negative indicator
    // signals.
    return (v.sqltype & 1) && d->indicators[size_t(i)] < 0;
}


qint64 Statement::rowsAffected() const
{
    // The count is cached until prepare() or execute() resets it to -1.
    if (d->rowsAffected >= 0)
        return d->rowsAffected;
    if (!d->prepared || !d->handle)
        return 0;
    const char item = isc_info_sql_records;
    char info[64];
    ISC_STATUS_ARRAY st;
    if (isc_dsql_sql_info(st, &d->handle, 1, &item, sizeof info, info))
        throw makeError(st, d->sql);
    // The reply holds a cluster of tag, 2-byte length and value for each kind of count; inserts,
    // updates and deletes are summed, and other tags, such as the selected-row count, are skipped.
    qint64 total = 0;
    if (info[0] == isc_info_sql_records) {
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

void Statement::close()
{
    // Unlike the destructor, close() throws if committing the own transaction fails.
    if (!d->conn)
        return;
    d->closeCursor();
    d->finishOwn(true);
}

// ---------------------------------------------------------------------------------------------

}  // namespace fb
