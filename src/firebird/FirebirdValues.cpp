/*
 * Converts between QVariant values and the client library's buffers in both directions. bind()
 * turns a value into the parameter's described type, checking ranges and rounding scaled numbers
 * through decimal text; value() turns a fetched column back into a QVariant. Numbers pass through
 * their shortest decimal text, so binary floating point does not leak into scaled integers. bind()
 * only holds blob parameters as bytes, and writeBlobs() writes them when execute runs. Blob
 * columns are read on demand by readBlob() in the statement's current transaction.
 */
#include "firebird/FirebirdConnection.h"
#include "firebird/FirebirdDetail.h"

#include <QLocale>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// Values between QVariant and the client library's buffers: parameters bound, columns read,
// blobs written and read, text decoded by its character set.
namespace fb {

namespace detail {

// Scaled integer from decimal text, rounding half away from zero at the scale's last digit.
bool parseDecimal(std::string_view s, int scale, qint64 &result)
{
    // Up to 64 significant digits are collected with leading zeros dropped; `exponent` tracks
    // where the decimal point sits relative to them.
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
            // Leading zeros add no digit, but after the point each one still moves the value down:
            // "0.05" keeps "5" with exponent -2.
            if (count == 0 && ch == '0') {
                if (point)
                    --exponent;
                continue;
            }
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
    // A sign or a point without any digit, or empty text, is rejected.
    if (!any)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        int e = 0;
        // from_chars accepts no leading '+', so it is skipped; exponents beyond ±1000 are refused.
        const auto [ptr, ec] = std::from_chars(s.data() + i + (i < s.size() && s[i] == '+'), s.data() + s.size(), e);
        if (ec != std::errc() || std::abs(e) > 1000)
            return false;
        exponent += e;
        i = size_t(ptr - s.data());
    }
    // Anything left after the number, such as a second point or letters, makes the text invalid.
    if (i != s.size())
        return false;
    digits = std::string_view(buffer, count);

    // value = digits * 10^exponent; wanted: value * 10^-scale
    int shift = exponent - scale;
    quint64 magnitude = 0;
    size_t keep = digits.size();
    bool roundUp = false;
    // A negative shift drops that many trailing digits, and the first dropped digit decides the
    // rounding. Example: "12.345" at scale -2 gives digits 12345, exponent -3 and shift -1; 1234
    // is kept and the dropped 5 rounds it to 1235.
    if (shift < 0) {
        const size_t drop = size_t(-shift);
        // Dropping more digits than exist leaves 0 with no rounding; dropping exactly all of them
        // rounds on the first: "0.5" at scale 0 gives 1.
        if (drop > digits.size()) {
            keep = 0;
        } else {
            keep = digits.size() - drop;
            roundUp = digits[keep] >= '5';
        }
        shift = 0;
    }
    for (size_t k = 0; k < keep; ++k) {
        // Every multiply and add is checked, so too many digits or too large an exponent return
        // false instead of wrapping.
        if (__builtin_mul_overflow(magnitude, quint64(10), &magnitude)
            || __builtin_add_overflow(magnitude, quint64(digits[k] - '0'), &magnitude))
            return false;
    }
    if (magnitude != 0) {
        for (int k = 0; k < shift; ++k) {
            if (__builtin_mul_overflow(magnitude, quint64(10), &magnitude))
                return false;
        }
    }
    if (roundUp && __builtin_add_overflow(magnitude, quint64(1), &magnitude))
        return false;
    // The magnitude must fit a positive qint64, so results lie between minus and plus qint64's
    // maximum.
    if (magnitude > quint64(std::numeric_limits<qint64>::max()))
        return false;
    result = negative ? -qint64(magnitude) : qint64(magnitude);
    return true;
}

std::string_view shortestDouble(double v, char (&buffer)[64])
{
    // std::to_chars without a format gives the shortest text that reads back as the same double,
    // such as 0.1 as "0.1" rather than its binary expansion; an empty view signals failure.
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

bool toScaled(const QVariant &v, int scale, qint64 &out)
{
    const int t = v.typeId();
    if (t == QMetaType::Bool) {
        // true and false scale like 1 and 0, so true at scale -2 becomes 100.
        return parseDecimal(v.toBool() ? "1" : "0", scale, out);
    }
    if (isIntegerType(t)) {
        char buffer[32];
        // Unsigned types are printed as unsigned, so values above qint64's range reach
        // parseDecimal as text and fail its range check instead of turning negative.
        const bool isUnsigned = t == QMetaType::UInt || t == QMetaType::ULongLong
            || t == QMetaType::UShort || t == QMetaType::ULong || t == QMetaType::UChar;
        const auto [end, ec] = isUnsigned ? std::to_chars(buffer, buffer + sizeof buffer, v.toULongLong())
                                          : std::to_chars(buffer, buffer + sizeof buffer, v.toLongLong());
        return ec == std::errc() && parseDecimal(std::string_view(buffer, size_t(end - buffer)), scale, out);
    }
    if (t == QMetaType::Double || t == QMetaType::Float) {
        const double d = v.toDouble();
        // Infinity and NaN have no decimal form.
        if (!std::isfinite(d))
            return false;
        char buffer[64];
        const std::string_view text = shortestDouble(d, buffer);
        return !text.empty() && parseDecimal(text, scale, out);
    }
    if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        // Text is trimmed; a QString goes through Latin-1, which keeps the digits, signs and point
        // that parseDecimal accepts.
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
        // The C locale makes '.' the decimal point whatever the user's locale.
        out = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        return ok;
    }
    return false;
}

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
        // A space between date and time becomes 'T' so the ISO parser accepts "yyyy-MM-dd
        // HH:mm:ss" text.
        if (s.size() > 10 && s.at(10) == u' ')
            s[10] = u'T';
        // Ten characters is a date alone, read as midnight.
        if (s.size() == 10)
            return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        return QDateTime::fromString(s, Qt::ISODateWithMs);
    }
    default:
        // Other types give an invalid QDateTime, which bind() reports as an invalid value.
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

// Dates count days from the epoch given by JulianDayOfFirebirdEpoch, and times count tenths of a
// millisecond, hence the factor 10; decoding drops the sub-millisecond part.
ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - JulianDayOfFirebirdEpoch); }
ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + JulianDayOfFirebirdEpoch); }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

QByteArray textFor(const QVariant &v, int charset, bool utf8)
{
    // Bytes pass unchanged. Other values become text: TRUE/FALSE, shortest doubles, ISO dates and
    // times, and timestamps with a space and milliseconds. Only the remaining types are encoded by
    // the parameter's character set.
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
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    default:
        if (isIntegerType(v.typeId()))
            return v.toString().toLatin1();
        return encodeText(v.toString(), charset, utf8);
    }
}

void StatementData::writeBlobs()
{
    // Runs at execute time, after bind() has left each blob's bytes in p.bytes; each non-NULL blob
    // parameter gets a new blob in the current transaction, and the blob's id replaces the data
    // pointer.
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
            // isc_put_segment takes an unsigned short length, so the data goes in segments of up
            // to 32768 bytes: 100000 bytes are written as 32768, 32768, 32768 and 1696. Empty data
            // creates an empty blob.
            const auto chunk = static_cast<unsigned short>(std::min<qsizetype>(left, 32768));
            if (isc_put_segment(st, &blob, chunk, data)) {
                Error e = makeError(st, sql);
                // The error is captured first, and then the half-written blob is cancelled.
                isc_cancel_blob(st, &blob);
                throw e;
            }
            data += chunk;
            left -= chunk;
        }
        if (isc_close_blob(st, &blob))
            throw makeError(st, sql);
        // The 8-byte blob id is what the server receives as the parameter's value.
        std::memcpy(p.scalar, &id, sizeof id);
        da->sqlvar[i].sqldata = reinterpret_cast<ISC_SCHAR *>(p.scalar);
    }
}

QVariant StatementData::readBlob(const Column &c, const ISC_QUAD &idIn) const
{
    // const_cast is used only to reach db() and trHandle() for the client calls.
    auto *self = const_cast<StatementData *>(this);
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    ISC_QUAD id = idIn;
    if (isc_open_blob2(st, self->db(), self->trHandle(), &blob, &id, 0, nullptr))
        throw makeError(st, sql);

    qsizetype size = 0;
    const char item = isc_info_blob_total_length;
    char info[32];
    // When the total length is reported, it sizes the buffer; otherwise the buffer starts at one
    // byte and grows in steps of 65536.
    if (isc_blob_info(st, &blob, 1, &item, sizeof info, info) == 0 && info[0] == item) {
        const int len = readInfoInt(info + 1, 2);
        if (len > 0 && len <= 8)
            size = readInfoInt(info + 3, len);
    }
    // One byte more than announced, so that the call meeting the end needs no growth.
    QByteArray data(std::max<qsizetype>(size, 0) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() + 65536);
        // isc_get_segment takes an unsigned short buffer size, so each call reads at most 65535
        // bytes. Example: 100000 bytes in a 100001-byte buffer arrive as 65535 and 34465, and the
        // next call still has one byte of room.
        const auto room = static_cast<unsigned short>(std::min<qsizetype>(data.size() - used, 65535));
        unsigned short got = 0;
        const ISC_STATUS r = isc_get_segment(st, &blob, &got, room, data.data() + used);
        // After a failed call, end of blob ends the loop; isc_segment means the segment did not
        // fit and the rest comes with the next call; any other status is an error.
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
    // Text blobs are decoded by the blob's character set; other subtypes return the raw bytes.
    if (c.subType == isc_blob_text)
        return decodeText(data.constData(), int(data.size()), c.charset, connectionUtf8());
    return data;
}

QVariant StatementData::textValue(const Column &c, const char *data, int len) const
{
    // OCTETS text stays as bytes.
    if (c.charset == CsOctets)
        return QByteArray(data, len);
    QString s = decodeText(data, len, c.charset, connectionUtf8());
    if (c.charLength > 0) {
        // The server pads CHAR(n) to n times the widest character: keep n characters.
        qsizetype end = s.size();
        // Example: CHAR(3) in a 4-byte set arrives as 12 bytes; "ab" followed by 10 spaces is cut
        // to "ab", counted as 2 characters and padded back to "ab ".
        while (end > 0 && s.at(end - 1) == u' ')
            --end;
        qsizetype chars = end;
        for (qsizetype i = 0; i < end; ++i) {
            // A surrogate pair counts as one character, so each low surrogate takes one off the
            // count.
            if (s.at(i).isLowSurrogate())
                --chars;
        }
        // Text with more characters than declared is returned as decoded.
        if (chars <= c.charLength) {
            s.truncate(end);
            s.append(QString(c.charLength - chars, u' '));
        }
    }
    return s;
}

}  // namespace detail

using detail::Param;
using detail::StatementData;
using namespace detail;

void Statement::bind(int index, const QVariant &value)
{
    d->requireParam(index);
    Param &p = d->params[size_t(index)];
    XSQLVAR &v = d->in.get()->sqlvar[index];
    // The described type is restored on every bind, since an earlier text bind pointed sqltype,
    // sqllen and sqldata at its own bytes.
    v.sqltype = short(p.type | 1);
    v.sqlsubtype = p.subType;
    v.sqlscale = p.scale;
    v.sqllen = p.length;
    v.sqldata = reinterpret_cast<ISC_SCHAR *>(p.scalar);
    p.blob = false;
    p.bound = false;  // until the value has converted
    // An invalid or null QVariant binds SQL NULL through the indicator, whatever the type.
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
    // Converts the value to a scaled integer at the parameter's scale and checks the target type's
    // range. Example: 12.345 for a SQL_LONG at scale -2 gives 1235, while 3e7 would need
    // 3000000000 and is refused.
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
        // FLOAT parameters receive the value narrowed to single precision.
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
        // Text uses the parameter's character set, the low byte of sqlsubtype; p.bytes owns the
        // text, and sqldata points into it until the next bind.
        p.bytes = textFor(value, p.subType & 0xFF, d->conn->utf8);
        // The length must fit ISC_SHORT, so the text can be at most 32767 bytes.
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
        // Booleans accept bool, any integer (non-zero is true), and the texts true, false, 1 and 0
        // in any case.
        const int t = value.typeId();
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
        // Bytes go as they are. Text for a text blob is encoded in the blob's character set, which
        // sqlscale carries; text for another subtype uses the connection's encoding.
        if (t == QMetaType::QByteArray)
            p.bytes = value.toByteArray();
        else if (p.subType == isc_blob_text)
            p.bytes = encodeText(value.toString(), p.scale, d->conn->utf8);
        else
            p.bytes = d->conn->utf8 ? value.toString().toUtf8() : encodeWin1252(value.toString());
        // Only the bytes are kept now; writeBlobs() turns them into a blob when execute runs.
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

QVariant Statement::value(int i) const
{
    // isNull() also checks the index and that a row is current.
    if (isNull(i))
        return QVariant();
    const detail::Column &c = d->columns[size_t(i)];
    const char *data = d->out.get()->sqlvar[i].sqldata;
    auto scaled = [&c](qint64 n) -> QVariant {
        // Unscaled SHORT and LONG values fit an int; only INT64 needs qlonglong.
        if (c.scale >= 0)
            return c.type == SQL_INT64 ? QVariant(qlonglong(n)) : QVariant(int(n));
        // Dividing by an exact power of ten rounds once; multiplying by 0.01 would round twice.
        static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                            1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
        // Example: 12345 at scale -2 becomes 12345 / 1e2 = 123.45; powers up to 1e18 are exact
        // doubles, and larger scales use std::pow.
        const int s = -c.scale;
        return QVariant(s < 19 ? double(n) / powers[s] : double(n) / std::pow(10.0, s));
    };
    switch (c.type) {
    case SQL_VARYING: {
        ISC_USHORT len;
        // A VARCHAR's data begins with its 2-byte length.
        std::memcpy(&len, data, sizeof len);
        return d->textValue(c, data + 2, len);
    }
    case SQL_TEXT:
        // CHAR is read at its full byte length, and textValue() trims the padding.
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
        // The column holds only the blob id; the content is read now, in the statement's current
        // transaction.
        return d->readBlob(c, id);
    }
    default:
        return QVariant();
    }
}

}  // namespace fb
