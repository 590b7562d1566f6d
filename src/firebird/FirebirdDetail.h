#pragma once
// fb::detail: what the connection and the statement code of the client-library layer share.
// Only FirebirdConnection.cpp and FirebirdStatement.cpp include it.
#include "firebird/FirebirdConnection.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace fb::detail {

constexpr unsigned short Dialect = SQL_DIALECT_V6;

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

QString decodeWin1252(const char *data, int len);
QByteArray encodeWin1252(QStringView s);
QString decodeText(const char *data, int len, int charsetId, bool connectionUtf8);
QByteArray encodeText(const QString &text, int charsetId, bool connectionUtf8);
int bytesPerChar(int charsetId);
QString decodeMessage(const QByteArray &bytes);
Error makeError(const ISC_STATUS *st, const QString &sql = QString());
void appendClumplet(QByteArray &pb, int tag, const QByteArray &value);
void appendInt(QByteArray &pb, int tag, qint32 value);
QByteArray connectionBlock(const QString &user, const QString &password, const QString &charset);
QString normalizedCharset(const QString &charset);
bool parseDecimal(std::string_view s, int scale, qint64 &result);
std::string_view shortestDouble(double v, char (&buffer)[64]);
bool isIntegerType(int typeId);
bool toScaled(const QVariant &v, int scale, qint64 &out);
bool toDouble(const QVariant &v, double &out);
QDateTime toDateTime(const QVariant &v);
QDate toDate(const QVariant &v);
QTime toTime(const QVariant &v);
QByteArray textFor(const QVariant &v, int charset, bool utf8);
[[noreturn]] void fail(const QString &text, QVector<long> codes = {}, int sqlCode = 0,
                       const QString &sql = QString());
qint32 readInfoInt(const char *p, int len);

struct ConnectionData {
    isc_db_handle db = 0;
    QString charset;
    bool utf8 = true;
    std::vector<TransactionData *> transactions;
    std::vector<StatementData *> statements;

    void transactionEnding(TransactionData *tx);
    void transactionDestroyed(TransactionData *tx);
};

struct TransactionData {
    Connection *connection = nullptr;  // null once the connection object is gone
    isc_tr_handle handle = 0;
};

struct Column {
    short type = 0;  // sqltype without the nullable bit
    short scale = 0;
    short subType = 0;
    short length = 0;
    int charset = 0;     // text and text blobs
    int charLength = 0;  // CHAR(n) in a multi-byte charset: n, so the value can be padded to n
    QMetaType::Type metaType = QMetaType::UnknownType;
    QString name;
};

struct Param {
    short type = 0;  // as described
    short scale = 0;
    short subType = 0;
    short length = 0;
    short indicator = 0;
    bool bound = false;
    bool blob = false;  // bytes go into a new blob at execute()
    alignas(8) unsigned char scalar[8] = {};
    QByteArray bytes;
};

// An XSQLDA with room for n variables, aligned as the client library expects.
class Sqlda {
public:
    XSQLDA *get() { return reinterpret_cast<XSQLDA *>(storage_.data()); }
    const XSQLDA *get() const { return reinterpret_cast<const XSQLDA *>(storage_.data()); }
    int capacity() const { return storage_.empty() ? 0 : get()->sqln; }
    void reset(int n)
    {
        n = std::max(n, 1);
        const size_t words = (XSQLDA_LENGTH(n) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        storage_.assign(std::max(words, storage_.size()), std::max_align_t{});
        get()->version = SQLDA_VERSION1;
        get()->sqln = short(n);
    }

private:
    std::vector<std::max_align_t> storage_;
};

struct StatementData {
    ConnectionData *conn = nullptr;  // null once the connection object is gone
    TransactionData *tx = nullptr;
    bool usesTransaction = false;  // constructed with one (which may since have been destroyed)
    isc_stmt_handle handle = 0;
    isc_tr_handle own = 0;
    bool ownReadOnly = false;
    bool ownFresh = false;  // own transaction started by prepare(), not yet used by execute()
    bool rowDelivered = false;  // since the last execute()
    bool prepared = false;
    int statementType = 0;
    bool cursorOpen = false;
    bool singletonPending = false;  // a RETURNING / EXECUTE PROCEDURE row not yet given by next()
    bool rowValid = false;
    mutable qint64 rowsAffected = -1;
    QString sql;

    Sqlda in;
    Sqlda out;
    std::vector<Column> columns;
    std::vector<Param> params;
    std::vector<std::max_align_t> rowBuffer;
    std::vector<short> indicators;

    isc_tr_handle *trHandle()
    {
        if (usesTransaction) {
            if (!tx)
                fail(QStringLiteral("A transação deste comando já foi destruída"), {}, 0, sql);
            return &tx->handle;
        }
        return &own;
    }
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

isc_tr_handle startTransaction(ConnectionData &c, const TransactionOptions &o);

}  // namespace fb::detail
