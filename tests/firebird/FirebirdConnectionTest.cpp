// Tests of fb::Connection, fb::Transaction and fb::Statement against the embedded Firebird engine.
#include "firebird/FirebirdConnection.h"

#include <ibase.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTime>

#include <atomic>
#include <clocale>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include <langinfo.h>

// These PrintTo overloads make gtest failure messages show readable text, and hex for byte arrays,
// instead of raw object bytes.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
void PrintTo(const QByteArray &b, std::ostream *os) { *os << "bytes " << b.toHex(' ').toStdString(); }
// The type name comes first, so an int 1 and a qlonglong 1 print differently.
void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isValid() ? v.metaType().name() : "invalid") << ' ';
    if (v.typeId() == QMetaType::QByteArray)
        PrintTo(v.toByteArray(), os);
    else
        PrintTo(v.toString(), os);
}

namespace {

using namespace std::chrono_literals;

// Checks at compile time that each constant in fb::code equals the engine's own status code from
// ibase.h, so tests can use either one.
static_assert(fb::code::Deadlock == isc_deadlock);
static_assert(fb::code::LockConflict == isc_lock_conflict);
static_assert(fb::code::UpdateConflict == isc_update_conflict);
static_assert(fb::code::LockTimeout == isc_lock_timeout);
static_assert(fb::code::ConcurrentTransaction == isc_concurrent_transaction);
static_assert(fb::code::ReadOnlyTransaction == isc_read_only_trans);
static_assert(fb::code::UniqueKeyViolation == isc_unique_key_violation);
static_assert(fb::code::NoDuplicates == isc_no_dup);
static_assert(fb::code::ForeignKey == isc_foreign_key);
static_assert(fb::code::CheckConstraint == isc_check_constraint);
static_assert(fb::code::ConvertError == isc_convert_error);
static_assert(fb::code::StringTruncation == isc_string_truncation);

// Test sources are UTF-8.
QString u(const char *s) { return QString::fromUtf8(s); }

using Row = QVariantList;

// Binds the parameters by position from 0, runs the statement and collects every row as its column
// values in order. With tx null the Statement runs without a caller's transaction.
std::vector<Row> query(fb::Connection &c, const QString &sql, const QVariantList &params = {},
                       fb::Transaction *tx = nullptr)
{
    fb::Statement s(c, tx);
    s.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i, params[i]);
    s.execute();
    std::vector<Row> rows;
    while (s.next()) {
        Row r;
        for (int i = 0; i < s.columnCount(); ++i)
            r << s.value(i);
        rows.push_back(r);
    }
    return rows;
}

// Runs a statement that returns no rows to read and reports the row count the Statement gives.
qint64 exec(fb::Connection &c, const QString &sql, const QVariantList &params = {}, fb::Transaction *tx = nullptr)
{
    fb::Statement s(c, tx);
    s.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i, params[i]);
    s.execute();
    return s.rowsAffected();
}

// Records a failure unless exactly one row comes back. It returns that row's first column, or an
// invalid QVariant when there is no row.
QVariant scalar(fb::Connection &c, const QString &sql, const QVariantList &params = {}, fb::Transaction *tx = nullptr)
{
    const auto rows = query(c, sql, params, tx);
    EXPECT_EQ(rows.size(), 1u) << sql.toStdString();
    return rows.empty() ? QVariant() : rows.front().value(0);
}

// Same type and same value: a QVariant(int) 1 is not a QVariant(qlonglong) 1 here.
void expectSame(const QVariant &actual, const QVariant &expected, const std::string &where)
{
    // Validity is compared first, so a NULL expected as an invalid QVariant is not also compared
    // by type.
    EXPECT_EQ(actual.isValid(), expected.isValid()) << where;
    if (!expected.isValid())
        return;
    EXPECT_EQ(actual.typeId(), expected.typeId()) << where << ": " << actual.metaType().name();
    EXPECT_EQ(actual, expected) << where;
}

// Joins the error's status codes, separated by spaces, for failure messages.
std::string codesOf(const fb::Error &e)
{
    std::string s;
    for (long c : e.codes())
        s += std::to_string(c) + ' ';
    return s;
}

class FirebirdTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    const QString user = QStringLiteral("SYSDBA");

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("test.fdb"));
        // A short lock timeout makes conflicting tests give up within seconds. TearDown sets it
        // back to 5.
        fb::Connection::setDefaultLockTimeout(2);
    }
    void TearDown() override { fb::Connection::setDefaultLockTimeout(5); }

    // Creates the file at path with an empty password and the given connection character set name.
    void createDb(const char *charset = "UTF8") { fb::createDatabase(path, user, QString(), u(charset)); }

    std::unique_ptr<fb::Connection> connect(const char *charset = "UTF8")
    {
        auto c = std::make_unique<fb::Connection>();
        c->open(path, user, QString(), u(charset));
        return c;
    }

    // Transactions of this attachment other than the system's, the counting query's own included.
    qint64 openTransactions(fb::Connection &c)
    {
        // Counts this attachment's rows in mon$transactions. The count includes the transaction
        // the counting query runs in, so 1 means nothing else is open.
        return scalar(c, u("select count(*) from mon$transactions where mon$attachment_id = current_connection"))
            .toLongLong();
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(FirebirdTest, EveryColumnTypeRoundTripsThroughParameters)
{
    createDb();
    auto c = connect();
    // Eighteen columns, one for each kind of value the Statement converts.
    exec(*c, u("create table v(id integer primary key, sm smallint, i integer, bi bigint, fl float, "
               "db double precision, n152 numeric(15,2), n42 numeric(4,2), d93 decimal(9,3), ch char(5), "
               "vc varchar(20), vo varchar(4) character set octets, dt date, tm time, ts timestamp, bo boolean, "
               "bt blob sub_type text, bb blob sub_type binary)"));

    // Text of several hundred thousand characters mixes accents, the euro sign, CJK and emoji. The
    // binary value is 100000 bytes cycling through 0 to 255. Both are far larger than any VARCHAR
    // here.
    QString longText;
    for (int i = 0; i < 20000; ++i)
        longText += u("ação € 日本 😀 ") + QString::number(i);
    QByteArray binary;
    for (int i = 0; i < 100000; ++i)
        binary += char(i % 256);

    // The highest timestamp with millisecond precision.
    const QDateTime lastMoment(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    // Row 1 holds ordinary values. Row 2 holds the lower limits and the long blobs. Row 3 holds
    // upper limits, zeros and empty values; 9007199254740993 is 2^53+1, which a double cannot hold
    // exactly. Row 4 is all NULL, ending with a typed null QByteArray.
    const std::vector<Row> rows = {
        {1, 12, 123456, qlonglong(5000000000LL), 1.5, 3.25, 1234.56, 12.34, 123456.789, u("ab"), u("texto"),
         QByteArray("\x00\xff\x10", 3), QDate(2024, 2, 29), QTime(13, 45, 12, 345),
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)), true, u("ação"), QByteArray("\x01\x02", 2)},
        {2, -32768, std::numeric_limits<int>::min(), qlonglong(std::numeric_limits<qint64>::min() + 1), 3.14,
         -1e300, 9999999999999.99, -99.99, -999999.999, u("çã€日😀"), u("Ñandú €‰ 日本 😀"), QByteArray(""),
         QDate(1, 1, 1), QTime(0, 0), lastMoment, false, longText, binary},
        {3, 32767, std::numeric_limits<int>::max(), qlonglong(9007199254740993LL), 0.0, 0.1, -0.01, 0.0, 0.001,
         u(""), u("a  "), QByteArray("abcd"), QDate(1858, 11, 17), QTime(23, 59, 59, 999),
         QDateTime(QDate(1858, 11, 16), QTime(0, 0)), false, u(""), QByteArray()},
        {4, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(QMetaType::fromType<QByteArray>())},
    };
    {
        fb::Transaction tx(*c);
        fb::Statement insert(*c, &tx);
        insert.prepare(u("insert into v values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // There is one placeholder per column.
        ASSERT_EQ(insert.parameterCount(), 18);
        for (const Row &row : rows) {
            for (int i = 0; i < row.size(); ++i)
                insert.bind(i, row[i]);
            insert.execute();
            EXPECT_EQ(insert.rowsAffected(), 1);
        }
        tx.commit();
    }

    fb::Statement s(*c);
    s.prepare(u("select * from v order by id"));
    s.execute();
    ASSERT_TRUE(s.isSelect());
    // The type each column reads back as. SMALLINT and INTEGER give Int, BIGINT gives LongLong,
    // and FLOAT, DOUBLE and the scaled NUMERIC/DECIMAL give Double. The octets VARCHAR gives
    // QByteArray.
    const std::vector<QMetaType::Type> types = {
        QMetaType::Int, QMetaType::Int, QMetaType::Int, QMetaType::LongLong, QMetaType::Double,
        QMetaType::Double, QMetaType::Double, QMetaType::Double, QMetaType::Double, QMetaType::QString,
        QMetaType::QString, QMetaType::QByteArray, QMetaType::QDate, QMetaType::QTime, QMetaType::QDateTime,
        QMetaType::Bool, QMetaType::QString, QMetaType::QByteArray};
    ASSERT_EQ(s.columnCount(), int(types.size()));
    for (int i = 0; i < s.columnCount(); ++i)
        EXPECT_EQ(s.columnType(i), types[size_t(i)]) << s.columnName(i).toStdString();

    // CHAR(5) as read back, indexed by id minus 1. 'ab' gains three blanks, the five-character
    // string is unchanged and the empty string becomes five blanks.
    const QString paddedChars[] = {u("ab   "), u("çã€日😀"), u("     ")};
    for (const Row &row : rows) {
        ASSERT_TRUE(s.next());
        for (int i = 0; i < row.size(); ++i) {
            QVariant expected = row[i];
            // A NULL input, including row 4's typed null byte array, must read back as NULL and
            // compare equal to an invalid QVariant.
            if (!expected.isValid() || expected.isNull()) {
                EXPECT_TRUE(s.isNull(i));
                expected = QVariant();
            }
            if (i == 9 && expected.isValid())  // CHAR(5) comes back padded to five characters
                expected = paddedChars[row[0].toInt() - 1];
            // Widens an int written for a BIGINT column, since BIGINT reads back as LongLong.
            if (expected.typeId() == QMetaType::Int && types[size_t(i)] == QMetaType::LongLong)
                expected = expected.toLongLong();
            // Inputs for scaled numerics are written as literals, but they read back as double.
            // For example, 1234.56 is compared as a double.
            if (expected.isValid() && types[size_t(i)] == QMetaType::Double)
                expected = expected.toDouble();
            expectSame(s.value(i), expected, "row " + std::to_string(row[0].toInt()) + " column " + s.columnName(i).toStdString());
        }
    }
    EXPECT_FALSE(s.next());
}

TEST_F(FirebirdTest, CharIsPaddedToItsLengthInCharactersAndVarcharKeepsTrailingBlanks)
{
    createDb();
    struct Case {
        const char *sql;
        const char *charset;
        QVariant in;
        QString expected;
    };
    // Padding counts characters, not bytes. '😀' takes four UTF-8 bytes but is one of five
    // characters, so four blanks follow it. The cases vary the connection character set to show
    // the rule holds over UTF8, WIN1252 and NONE.
    const Case cases[] = {
        {"select cast(? as char(5)) from rdb$database", "UTF8", u("ab"), u("ab   ")},
        {"select cast(? as char(5)) from rdb$database", "UTF8", u("çã€日ü"), u("çã€日ü")},
        {"select cast(? as char(5)) from rdb$database", "UTF8", u("😀"), u("😀    ")},
        {"select cast(? as char(5)) from rdb$database", "UTF8", u(""), u("     ")},
        {"select cast(? as char(3) character set win1252) from rdb$database", "UTF8", u("€"), u("€  ")},
        {"select cast(? as char(3) character set win1252) from rdb$database", "WIN1252", u("ç"), u("ç  ")},
        {"select cast(? as char(3) character set utf8) from rdb$database", "WIN1252", u("ç"), u("ç  ")},
        {"select cast(? as char(3) character set utf8) from rdb$database", "NONE", u("ç"), u("ç  ")},
        {"select cast(? as varchar(5)) from rdb$database", "UTF8", u("a  "), u("a  ")},
    };
    for (const Case &k : cases) {
        auto c = connect(k.charset);
        expectSame(scalar(*c, u(k.sql), {k.in}), k.expected, std::string(k.sql) + " over " + k.charset);
    }
}

TEST_F(FirebirdTest, ParametersConvertToTheDescribedType)
{
    createDb();
    auto c = connect();
    struct Case {
        const char *type;
        QVariant in;
        QVariant expected;
    };
    // Scaled numerics round half away from zero on the decimal value written. As binary doubles,
    // 0.285, 1.005 and -2.675 lie just below their halfway points, yet they give 0.29, 1.01 and
    // -2.68. An integer rounds the same way: 41.5 gives 42 and -41.5 gives -42. Text may carry
    // blanks around it, an exponent ("1e3") or no leading digit (".5").
    const Case cases[] = {
        {"integer", u(" 42 "), 42},
        {"integer", 41.5, 42},
        {"integer", -41.5, -42},
        {"integer", true, 1},
        {"integer", qlonglong(7), 7},
        {"bigint", u("9007199254740993"), qlonglong(9007199254740993LL)},
        {"bigint", u("-9223372036854775807"), qlonglong(-9223372036854775807LL)},
        {"numeric(15,2)", 0.285, 0.29},
        {"numeric(15,2)", 1.005, 1.01},
        {"numeric(15,2)", -2.675, -2.68},
        {"numeric(15,2)", 0.1 + 0.2, 0.3},
        {"numeric(15,2)", 1234567890123.45, 1234567890123.45},
        {"numeric(15,2)", 7, 7.0},
        {"numeric(15,2)", u("12.345"), 12.35},
        {"numeric(15,2)", u("-0.005"), -0.01},
        {"numeric(15,2)", u("1e3"), 1000.0},
        {"numeric(15,2)", u(".5"), 0.5},
        {"numeric(4,2)", u("-99.99"), -99.99},
        {"decimal(9,3)", 2.0005, 2.001},
        {"double precision", u("1.5"), 1.5},
        {"double precision", 3, 3.0},
        {"float", 0.1, 0.1},
        {"varchar(10)", 42, u("42")},
        {"varchar(10)", 1.5, u("1.5")},
        {"varchar(10)", QDate(2024, 3, 1), u("2024-03-01")},
        {"varchar(10)", QByteArray("raw"), u("raw")},
        {"date", u("2024-03-01"), QDate(2024, 3, 1)},
        {"date", QDateTime(QDate(2024, 3, 1), QTime(10, 0)), QDate(2024, 3, 1)},
        {"time", u("10:11:12.345"), QTime(10, 11, 12, 345)},
        {"time", QDateTime(QDate(2024, 3, 1), QTime(10, 11)), QTime(10, 11)},
        {"timestamp", QDate(2024, 3, 1), QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"timestamp", u("2024-03-01 10:11:12"), QDateTime(QDate(2024, 3, 1), QTime(10, 11, 12))},
        {"timestamp", u("2024-03-01T10:11:12.250"), QDateTime(QDate(2024, 3, 1), QTime(10, 11, 12, 250))},
        {"boolean", u("TRUE"), true},
        {"boolean", 0, false},
        {"blob sub_type text", u("ação"), u("ação")},
        {"blob sub_type binary", u("ação"), u("ação").toUtf8()},
    };
    for (const Case &k : cases) {
        const QString sql = u("select cast(? as %1) from rdb$database").arg(u(k.type));
        expectSame(scalar(*c, sql, {k.in}), k.expected, std::string(k.type) + " <- " + k.in.toString().toStdString());
    }

    // Compared with text, the parameter is described as text: a number is sent as its digits.
    expectSame(scalar(*c, u("select count(*) from rdb$database where '42' = ?"), {42}), qlonglong(1), "text comparison");
    // "? is null" describes the parameter as SQL_NULL.
    expectSame(scalar(*c, u("select count(*) from rdb$database where ? is null"), {QVariant()}), qlonglong(1), "is null");
    expectSame(scalar(*c, u("select count(*) from rdb$database where ? is null"), {5}), qlonglong(0), "is not null");

    // Each value must be refused by bind(). The refused values are text with a comma as decimal
    // point, empty text, a date for an integer, 3000000000 beyond INTEGER, 40000 beyond SMALLINT,
    // 1e30 beyond NUMERIC(15,2), NaN, a day-first date, hour 25 and "yes" for a boolean.
    const Case invalid[] = {
        {"integer", u("4x"), {}},
        {"integer", u("1,5"), {}},
        {"integer", u(""), {}},
        {"integer", QDate(2024, 1, 1), {}},
        {"integer", u("3000000000"), {}},
        {"smallint", 40000, {}},
        {"numeric(15,2)", 1e30, {}},
        {"numeric(15,2)", std::nan(""), {}},
        {"double precision", u("1,5"), {}},
        {"date", u("31/12/2024"), {}},
        {"time", u("25:00"), {}},
        {"boolean", u("yes"), {}},
    };
    for (const Case &k : invalid) {
        fb::Statement s(*c);
        s.prepare(u("select cast(? as %1) from rdb$database").arg(u(k.type)));
        try {
            s.bind(0, k.in);
            ADD_FAILURE() << k.type << " accepted " << k.in.toString().toStdString();
        } catch (const fb::Error &e) {
            EXPECT_TRUE(e.has(fb::code::ConvertError)) << k.type;
            // The message counts parameters from 1, while bind() counts from 0.
            EXPECT_EQ(e.text(), u("Valor inválido para o parâmetro 1"));
        }
        // The failed value leaves the parameter unbound.
        EXPECT_THROW(s.execute(), fb::Error);
    }

    fb::Statement s(*c);
    s.prepare(u("select cast(? as varchar(10)) from rdb$database"));
    // The first text is one character over the limit; the second is beyond what a message can
    // carry. Both must end in StringTruncation, whichever side refuses them.
    for (const QString &text : {QString(11, u'x'), QString(40000, u'x')}) {
        try {
            s.bind(0, text);  // longer than a message can carry: refused here, else by the server
            s.execute();
            ADD_FAILURE() << text.size() << " characters went into a VARCHAR(10)";
        } catch (const fb::Error &e) {
            EXPECT_TRUE(e.has(fb::code::StringTruncation)) << codesOf(e);
        }
    }
}

TEST_F(FirebirdTest, Windows1252CodecCoversTheSpecialBytesAndReplacesTheRest)
{
    createDb();
    auto c = connect("WIN1252");
    EXPECT_EQ(c->charset(), u("WIN1252"));
    // The bytes 0x80 to 0x9F differ from Latin-1. The five positions 0x81, 0x8D, 0x8F, 0x90 and
    // 0x9D map to the control characters of the same number, so every byte survives a round trip.
    // Each pair is decoded under two different described character set numbers.
    const std::pair<const char *, unsigned char> pairs[] = {
        {"€", 0x80}, {"\u0081", 0x81}, {"‚", 0x82}, {"ƒ", 0x83}, {"‰", 0x89}, {"Š", 0x8A}, {"\u008D", 0x8D},
        {"Ž", 0x8E}, {"\u008F", 0x8F}, {"\u0090", 0x90}, {"‘", 0x91}, {"—", 0x97}, {"˜", 0x98}, {"™", 0x99},
        {"\u009D", 0x9D}, {"ž", 0x9E}, {"Ÿ", 0x9F}, {"\u00A0", 0xA0}, {"é", 0xE9}, {"ÿ", 0xFF}, {"A", 0x41},
    };
    for (const auto &[text, byte] : pairs) {
        EXPECT_EQ(c->encode(u(text)), QByteArray(1, char(byte))) << text;
        const char b = char(byte);
        EXPECT_EQ(c->decode(&b, 1, 53), u(text)) << int(byte);
        EXPECT_EQ(c->decode(&b, 1, 0), u(text)) << int(byte);
    }
    // Characters outside the code page become '?'. So does U+0080, since byte 0x80 stands for the
    // euro sign.
    EXPECT_EQ(c->encode(u("a日😀\u0080b")), QByteArray("a???b"));

    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    // All 256 byte values decode and encode back unchanged.
    EXPECT_EQ(c->encode(c->decode(all.constData(), int(all.size()), 0)), all);
    // Described UTF-8 stays UTF-8 whatever the connection.
    EXPECT_EQ(c->decode("\xc3\xa7", 2, 4), u("ç"));

    auto utf8 = connect("UTF8");
    EXPECT_EQ(utf8->encode(u("ç€")), QByteArray("\xc3\xa7\xe2\x82\xac"));
    // Even over a UTF8 connection, a byte described with 0 is read as Windows-1252: 0xE7 gives
    // 'ç'.
    EXPECT_EQ(utf8->decode("\xe7", 1, 0), u("ç"));
}

TEST_F(FirebirdTest, EachConnectionCharsetReadsNoneWin1252AndUtf8Columns)
{
    createDb();
    {
        auto c = connect("NONE");
        // The table is created over NONE, with columns in three character sets.
        exec(*c, u("create table t(n varchar(10) character set none, w varchar(10) character set win1252, "
                   "u varchar(10) character set utf8, cu char(3) character set utf8, cn char(3) character set none)"));
    }
    {
        // Over WIN1252 the NONE columns receive Windows-1252 bytes unchanged.
        auto c = connect("WIN1252");
        const QString text = u("ção€");
        // The same four-character text is written into each column over WIN1252.
        exec(*c, u("insert into t values (?, ?, ?, ?, ?)"), {text, text, text, u("ç"), u("ç")});
    }
    // The expected stored bytes are Windows-1252 in the NONE and WIN1252 columns, and UTF-8 in the
    // utf8 column.
    const QByteArray win = QByteArray("\xe7\xe3o\x80");
    const QByteArray utf = u("ção€").toUtf8();
    // Over every connection character set, all three columns read back as the same text. The octet
    // casts show that the stored bytes do not depend on the reader.
    for (const char *charset : {"UTF8", "WIN1252", "NONE"}) {
        auto c = connect(charset);
        const auto rows = query(*c, u("select n, w, u, cu, cn, cast(n as varchar(10) character set octets), "
                                      "cast(w as varchar(10) character set octets), "
                                      "cast(u as varchar(10) character set octets) from t"));
        ASSERT_EQ(rows.size(), 1u);
        const Row &r = rows.front();
        for (int i = 0; i < 3; ++i)
            expectSame(r[i], u("ção€"), std::string(charset) + " column " + std::to_string(i));
        expectSame(r[3], u("ç  "), std::string(charset) + " char utf8");
        expectSame(r[4], u("ç  "), std::string(charset) + " char none");
        EXPECT_EQ(r[5].toByteArray(), win) << charset;
        EXPECT_EQ(r[6].toByteArray(), win) << charset;
        EXPECT_EQ(r[7].toByteArray(), utf) << charset;

        fb::Statement named(*c);
        // A quoted alias with a non-ASCII character must come back intact over each character set.
        named.prepare(u("select 1 as \"Preço\" from rdb$database"));
        EXPECT_EQ(named.columnName(0), u("Preço")) << charset;
    }
}

TEST_F(FirebirdTest, NoneDatabaseHoldsWindows1252BytesOverWin1252AndUtf8Connections)
{
    createDb("NONE");
    auto win = connect("WIN1252");
    exec(*win, u("create table n(id integer primary key, s varchar(20), c char(4), b blob sub_type text)"));
    exec(*win, u("insert into n values (1, ?, ?, ?)"), {u("Ação €‰"), u("ç"), u("ação €")});
    exec(*win, u("insert into n values (2, 'Ç€', 'é', 'blob é')"));  // literals travel as Windows-1252 too
    // The CJK characters are outside Windows-1252, so they are stored as '?'. Expected row 3 shows
    // this.
    exec(*win, u("insert into n(id, s) values (3, ?)"), {u("日本 x")});
    // Stores the five bytes that have no Windows-1252 character directly, without converting them.
    exec(*win, u("insert into n(id, s) values (4, cast(x'818D8F909D' as varchar(20) character set none))"));

    auto utf = connect("UTF8");
    // Over a UTF8 connection the NONE columns still receive Windows-1252 bytes, as row 5's
    // expected bytes show.
    exec(*utf, u("insert into n values (5, ?, ?, ?)"), {u("Ñandú €"), u("ü"), u("Ñandú €")});

    struct Expected {
        int id;
        QString s;
        QByteArray bytes;
    };
    const Expected expected[] = {
        {1, u("Ação €‰"), QByteArray("A\xe7\xe3o \x80\x89")},
        {2, u("Ç€"), QByteArray("\xc7\x80")},
        {3, u("?? x"), QByteArray("?? x")},
        {4, u("\u0081\u008D\u008F\u0090\u009D"), QByteArray("\x81\x8d\x8f\x90\x9d")},
        {5, u("Ñandú €"), QByteArray("\xd1" "and\xfa \x80")},
    };
    // Each row must give the same text and the same stored bytes over both connections.
    for (fb::Connection *c : {win.get(), utf.get()}) {
        const std::string over = c->charset().toStdString();
        for (const Expected &e : expected) {
            const auto rows = query(*c, u("select s, cast(s as varchar(20) character set octets) from n where id = ?"), {e.id});
            ASSERT_EQ(rows.size(), 1u);
            expectSame(rows[0][0], e.s, over + " id " + std::to_string(e.id));
            EXPECT_EQ(rows[0][1].toByteArray(), e.bytes) << over << " id " << e.id;
        }
        const auto rows = query(*c, u("select c, b, cast(b as varchar(20) character set octets) from n where id in (1, 2, 5) order by id"));
        ASSERT_EQ(rows.size(), 3u);
        // CHAR(4) in the NONE database is padded to four characters.
        expectSame(rows[0][0], u("ç   "), over);
        expectSame(rows[0][1], u("ação €"), over);
        EXPECT_EQ(rows[0][2].toByteArray(), QByteArray("a\xe7\xe3o \x80")) << over;
        expectSame(rows[1][0], u("é   "), over);
        expectSame(rows[1][1], u("blob é"), over);
        expectSame(rows[2][1], u("Ñandú €"), over);
        // A value read can be used as a key again: the bytes match.
        expectSame(scalar(*c, u("select id from n where s = ?"), {u("\u0081\u008D\u008F\u0090\u009D")}), 4, over);
    }
}

TEST_F(FirebirdTest, RowsAffectedCountsInsertedUpdatedAndDeletedRows)
{
    createDb();
    auto c = connect();
    exec(*c, u("create table r(id integer primary key, v integer)"));
    struct Case {
        const char *sql;
        qint64 expected;
    };
    // UPDATE OR INSERT and MERGE each count the one row they touch, and a SELECT counts 0. The
    // update leaves ids 100 to 102 in place, so deleting ids from 101 up removes 2.
    const Case cases[] = {
        {"insert into r values (1, 1)", 1},
        {"insert into r select rdb$relation_id + 100, 0 from rdb$relations where rdb$relation_id < 3", 3},
        {"update r set v = v + 1 where id >= 100", 3},
        {"update r set v = 0 where id = 99", 0},
        {"update or insert into r values (1, 5) matching (id)", 1},
        {"merge into r using rdb$database on r.id = 1 when matched then update set v = 6", 1},
        {"delete from r where id >= 101", 2},
        {"delete from r where id = 99", 0},
        {"select * from r", 0},
    };
    // The same sequence runs once with each statement on its own and once inside one transaction.
    // It first empties the table so both passes start alike.
    for (bool inTransaction : {false, true}) {
        exec(*c, u("delete from r"));
        std::optional<fb::Transaction> tx;
        if (inTransaction)
            tx.emplace(*c);
        for (const Case &k : cases)
            EXPECT_EQ(exec(*c, u(k.sql), {}, tx ? &*tx : nullptr), k.expected) << k.sql << (inTransaction ? " in tx" : "");
        if (tx)
            tx->commit();
    }
}

TEST_F(FirebirdTest, FailedStatementLeavesNoTransactionOpenAndTheNextOneWorks)
{
    createDb();
    auto c = connect();
    exec(*c, u("create table f(id integer primary key, s varchar(3))"));
    exec(*c, u("insert into f values (1, 'a')"));
    struct Case {
        const char *sql;
        long code;
    };
    // The failures come from different steps: prepare, execute and fetch. The last statement
    // succeeds after the retry the comment describes.
    const Case cases[] = {
        {"selec 1 from rdb$database", isc_dsql_error},  // refused by prepare()
        {"insert into f values (1, 'b')", fb::code::UniqueKeyViolation},  // by execute()
        {"insert into f values (2, 'abcd')", fb::code::StringTruncation},
        {"select 1 / (rdb$relation_id - rdb$relation_id) from rdb$relations", isc_arith_except},  // by next()
        {"select * from f with lock", 0},  // succeeds: refused read-only, then run read-write
    };
    // A second attachment shows what has really been committed.
    auto other = connect();
    int id = 10;
    for (const Case &k : cases) {
        try {
            query(*c, u(k.sql));
            EXPECT_EQ(k.code, 0) << k.sql;
        } catch (const fb::Error &e) {
            EXPECT_TRUE(e.has(k.code)) << k.sql << ": " << codesOf(e);
            // The error keeps the SQL apart from its text.
            EXPECT_EQ(e.sql(), u(k.sql));
            EXPECT_FALSE(e.text().contains(u(k.sql)));
        }
        // A count of 1 means only the counting query's own transaction is open, so the failed
        // statement's transaction was ended.
        EXPECT_EQ(openTransactions(*c), 1) << k.sql;
        exec(*c, u("insert into f values (?, 'x')"), {++id});
        // The next insert is visible from the other attachment at once, so it committed itself.
        EXPECT_EQ(scalar(*other, u("select count(*) from f where id = ?"), {id}).toLongLong(), 1) << k.sql;
    }
}

TEST_F(FirebirdTest, OwnTransactionOfASelectCommitsAtCloseOrAtTheEnd)
{
    createDb();
    auto c = connect();
    auto other = connect();
    exec(*c, u("create table log(x integer)"));
    // The procedure inserts before yielding its first row, so the insert happens at the first
    // fetch, inside the statement's own transaction.
    exec(*c, u("create procedure writer(n integer) returns (x integer) as begin "
               "insert into log values (:n); x = 1; suspend; x = 2; suspend; end"));
    auto logged = [&](int n) { return scalar(*other, u("select count(*) from log where x = ?"), {n}).toLongLong(); };

    {
        fb::Statement s(*c);
        s.prepare(u("select x from writer(?)"));
        s.bind(0, 7);
        s.execute();
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.value(0), QVariant(1));
        // The other attachment does not see the insert yet: the cursor's transaction is still
        // open.
        EXPECT_EQ(logged(7), 0);
        // The count is 2: the open cursor's transaction plus the counting query's.
        EXPECT_EQ(openTransactions(*c), 2);
        s.close();
        EXPECT_EQ(logged(7), 1);
        EXPECT_EQ(openTransactions(*c), 1);
    }
    {
        fb::Statement s(*c);
        s.prepare(u("select x from writer(8)"));
        s.execute();
        while (s.next()) {
        }
        // Reading past the last row already committed the statement's own transaction.
        EXPECT_EQ(logged(8), 1);  // before close()
    }
    {
        // Sorting runs the procedure, and so its insert, in execute() rather than in next().
        fb::Statement s(*c);
        s.prepare(u("select x from writer(11) order by x desc"));
        s.execute();
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.value(0), QVariant(2));
    }
    EXPECT_EQ(logged(11), 1);
    {
        // A block that writes before its first row, and a row lock, need a writable transaction too.
        fb::Statement s(*c);
        s.prepare(u("execute block returns (x integer) as begin insert into log values (9); x = 9; suspend; end"));
        s.execute();
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.value(0), QVariant(9));
        s.prepare(u("select x from log where x = 9 with lock"));
        // Preparing again on the same Statement closed the block's cursor and committed its
        // transaction.
        EXPECT_EQ(logged(9), 1);  // committed by the prepare() that closed the block
        s.execute();
        ASSERT_TRUE(s.next());
        EXPECT_FALSE(s.next());
    }
    {
        // Destroyed unread: committed as well.
        fb::Statement s(*c);
        s.prepare(u("select x from writer(10)"));
        s.execute();
        ASSERT_TRUE(s.next());
    }
    EXPECT_EQ(logged(10), 1);
    // No own transaction is left open after all these statements.
    EXPECT_EQ(openTransactions(*c), 1);
}

TEST_F(FirebirdTest, TransactionIsRolledBackByItsDestructorAndCommitsOnlyWhenAsked)
{
    createDb();
    auto c = connect();
    exec(*c, u("create table t(id integer)"));
    {
        fb::Transaction tx(*c);
        EXPECT_TRUE(tx.isActive());
        EXPECT_EQ(&tx.connection(), c.get());
        exec(*c, u("insert into t values (1)"), {}, &tx);
        EXPECT_EQ(scalar(*c, u("select count(*) from t"), {}, &tx).toLongLong(), 1);
    }
    // The count is 0, so the insert was rolled back when the transaction was destroyed without a
    // commit.
    EXPECT_EQ(scalar(*c, u("select count(*) from t")).toLongLong(), 0);
    {
        fb::Transaction tx(*c);
        exec(*c, u("insert into t values (2)"), {}, &tx);
        tx.commit();
        EXPECT_FALSE(tx.isActive());
        // After a commit the transaction accepts neither another commit nor new statements.
        EXPECT_THROW(tx.commit(), fb::Error);
        EXPECT_THROW(exec(*c, u("insert into t values (3)"), {}, &tx), fb::Error);
    }
    EXPECT_EQ(scalar(*c, u("select count(*) from t")).toLongLong(), 1);
    {
        // Ending a transaction closes the cursors running in it.
        fb::Transaction tx(*c);
        fb::Statement s(*c, &tx);
        s.prepare(u("select id from t"));
        s.execute();
        tx.rollback();
        // The cursor reports no more rows rather than throwing.
        EXPECT_FALSE(s.next());
    }
}

TEST_F(FirebirdTest, FailedCommitIsReportedAndLeavesNothingBehind)
{
    createDb();
    auto c = connect();
    exec(*c, u("create exception e_refused 'commit refused'"));
    exec(*c, u("create table t(id integer)"));
    // The commit trigger raises the exception while any negative id is present, so the insert
    // succeeds but its commit fails.
    exec(*c, u("create trigger refuse on transaction commit as begin "
               "if (exists(select * from t where id < 0)) then exception e_refused; end"));

    try {
        exec(*c, u("insert into t values (-1)"));
        ADD_FAILURE() << "the automatic commit failed silently";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.has(isc_except)) << codesOf(e);
        EXPECT_TRUE(e.text().contains(u("commit refused")));
    }
    // After its commit failed, the automatic transaction was rolled back: no row remains and no
    // transaction is left open.
    EXPECT_EQ(scalar(*c, u("select count(*) from t")).toLongLong(), 0);
    EXPECT_EQ(openTransactions(*c), 1);

    fb::Transaction tx(*c);
    exec(*c, u("insert into t values (-2)"), {}, &tx);
    EXPECT_THROW(tx.commit(), fb::Error);
    // A caller's transaction stays active after a failed commit, so the caller must roll it back
    // before going on.
    EXPECT_TRUE(tx.isActive());
    tx.rollback();
    EXPECT_EQ(exec(*c, u("insert into t values (1)")), 1);
}

TEST_F(FirebirdTest, CloseAndDestructionInAnyOrderAreSafe)
{
    createDb();
    auto c = std::make_unique<fb::Connection>();
    EXPECT_FALSE(c->isOpen());
    c->open(path, user, QString());
    exec(*c, u("create table t(id integer)"));
    exec(*c, u("insert into t values (1)"));

    fb::Transaction tx(*c);
    fb::Statement inTx(*c, &tx);
    inTx.prepare(u("select id from t"));
    inTx.execute();
    fb::Statement own(*c);
    own.prepare(u("select id from t"));
    own.execute();
    ASSERT_TRUE(own.next());

    // Closing must end the open transaction and both cursors.
    c->close();  // with a transaction and two cursors open
    EXPECT_FALSE(c->isOpen());
    EXPECT_FALSE(tx.isActive());
    EXPECT_FALSE(inTx.next());
    EXPECT_FALSE(own.next());

    c->open(path, user, QString());
    // After reopening, prepare() gets a new statement handle on the new attachment.
    own.prepare(u("select count(*) from t"));  // a new statement handle on the new attachment
    own.execute();
    ASSERT_TRUE(own.next());
    EXPECT_EQ(own.value(0), QVariant(qlonglong(1)));

    {
        auto dead = std::make_unique<fb::Transaction>(*c);
        fb::Statement orphan(*c, dead.get());
        orphan.prepare(u("select id from t"));
        orphan.execute();
        // Destroying the transaction ends the statement's cursor. Execute then throws because the
        // transaction is gone.
        dead.reset();
        EXPECT_FALSE(orphan.next());
        EXPECT_THROW(orphan.execute(), fb::Error);

        auto elsewhere = connect();
        fb::Transaction foreign(*elsewhere);
        // A transaction belonging to another connection is refused when the Statement is built.
        EXPECT_THROW(fb::Statement wrong(*c, &foreign), fb::Error);
    }
    // The Connection is destroyed first, so the later destructors of the transaction and
    // statements must cope without it.
    c.reset();  // destroyed before the statements and the transaction that used it
}

// ---------------------------------------------------------------------------------------------
// Two connections to the same file in one process. A changes row 1 and keeps its transaction open;
// B, in a thread, reaches the same row.

struct LockCase {
    const char *name;
    const char *bSql;
    // How A ends its transaction. Hold keeps A's transaction open until B has finished, then rolls
    // it back.
    enum { Commit, Rollback, Hold } aEnds;
    // B's lock timeout in seconds; 0 makes B fail at once without waiting.
    int bTimeout;
    std::optional<int> expectedValue;  // the value B reads or, for an UPDATE, 1 row changed
};

void PrintTo(const LockCase &k, std::ostream *os) { *os << k.name; }

// Runs the suite once for each LockCase listed below.
class LockTest : public FirebirdTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockTest, SecondTransactionWaitsForTheRow)
{
    const LockCase &k = GetParam();
    createDb();
    auto a = connect();
    auto b = connect();
    exec(*a, u("create table t(id integer primary key, v integer)"));
    exec(*a, u("insert into t values (1, 1)"));

    fb::Transaction ta(*a);
    // A's uncommitted update holds row 1 until A ends.
    ASSERT_EQ(exec(*a, u("update t set v = 2 where id = 1"), {}, &ta), 1);

    std::atomic<bool> done{false};
    std::optional<fb::Error> error;
    std::optional<int> value;
    qint64 updatedAfterLock = -1;
    qint64 waitedMs = 0;
    // B runs in its own thread because it blocks on row 1 while the main thread decides how A
    // ends.
    std::thread tb([&] {
        QElapsedTimer timer;
        timer.start();
        try {
            // The first option is read-only, so B's transaction can write. The second is B's lock
            // timeout.
            fb::Transaction tx(*b, fb::TransactionOptions{false, k.bTimeout});
            fb::Statement s(*b, &tx);
            s.prepare(u(k.bSql));
            s.execute();
            if (s.isSelect()) {
                if (s.next())
                    value = s.value(0).toInt();
                waitedMs = timer.elapsed();
                s.close();
                // After the WITH LOCK read, B holds the row, so B's own update of it must change 1
                // row.
                updatedAfterLock = exec(*b, u("update t set v = 3 where id = 1"), {}, &tx);
            } else {
                waitedMs = timer.elapsed();
                value = int(s.rowsAffected());
            }
            tx.commit();
        } catch (const fb::Error &e) {
            waitedMs = timer.elapsed();
            error = e;
        }
        done = true;
    });

    if (k.aEnds == LockCase::Hold) {
        tb.join();
        ta.rollback();
    } else {
        // After 700 ms B should still be waiting for the row.
        std::this_thread::sleep_for(700ms);
        EXPECT_FALSE(done) << "B did not wait";
        if (k.aEnds == LockCase::Commit)
            ta.commit();
        else
            ta.rollback();
        tb.join();
    }

    // The success cases must report no error and give the expected value: the value read, or 1
    // changed row for an UPDATE.
    if (k.expectedValue) {
        ASSERT_FALSE(error) << error->text().toStdString();
        EXPECT_EQ(value, k.expectedValue);
        if (std::string_view(k.bSql).find("with lock") != std::string_view::npos) {
            EXPECT_EQ(updatedAfterLock, 1);
            EXPECT_EQ(scalar(*a, u("select v from t where id = 1")), QVariant(3));
        }
        return;
    }
    ASSERT_TRUE(error) << "B went through";
    // What Firebird 3.0.11 reports for a conflict, a lock timeout and no wait alike.
    EXPECT_EQ(error->codes(), (QVector<long>{fb::code::Deadlock, fb::code::UpdateConflict, fb::code::ConcurrentTransaction}))
        << codesOf(*error);
    EXPECT_EQ(error->sqlCode(), -913);
    EXPECT_FALSE(error->has(fb::code::LockTimeout));
    // With no wait, B must fail within 500 ms. With a 2-second timeout and A holding the row, B
    // must wait between 950 ms ((2-1)*1000-50) and 3000 ms.
    if (k.bTimeout == 0) {
        EXPECT_LT(waitedMs, 500);
    } else if (k.aEnds == LockCase::Hold) {
        // The lock manager counts whole seconds: the wait ends within the last second of the timeout.
        EXPECT_GE(waitedMs, (k.bTimeout - 1) * 1000 - 50);
        EXPECT_LE(waitedMs, k.bTimeout * 1000 + 1000);
    }
}

// After A commits, WITH LOCK reads the committed value while a plain UPDATE conflicts. After a
// rollback, both go through on the old row.
INSTANTIATE_TEST_SUITE_P(
    Firebird, LockTest,
    ::testing::Values(
        LockCase{"WithLockGetsTheCommittedValue", "select v from t where id = 1 with lock", LockCase::Commit, 10, 2},
        LockCase{"WithLockAfterRollbackGetsTheOldValue", "select v from t where id = 1 with lock", LockCase::Rollback, 10, 1},
        LockCase{"ForUpdateWithLockGetsTheCommittedValue", "select v from t where id = 1 for update with lock", LockCase::Commit, 10, 2},
        LockCase{"UpdateAfterCommitConflicts", "update t set v = 3 where id = 1", LockCase::Commit, 10, std::nullopt},
        LockCase{"UpdateAfterRollbackSucceeds", "update t set v = 3 where id = 1", LockCase::Rollback, 10, 1},
        LockCase{"WithLockTimesOut", "select v from t where id = 1 with lock", LockCase::Hold, 2, std::nullopt},
        LockCase{"UpdateTimesOut", "update t set v = 3 where id = 1", LockCase::Hold, 2, std::nullopt},
        LockCase{"WithLockNoWait", "select v from t where id = 1 with lock", LockCase::Hold, 0, std::nullopt},
        LockCase{"UpdateNoWait", "update t set v = 3 where id = 1", LockCase::Hold, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<LockCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

TEST_F(FirebirdTest, GeneratorsWorkInAReadOnlyTransactionButUpdatesDoNot)
{
    createDb();
    auto c = connect();
    exec(*c, u("create sequence g"));
    exec(*c, u("create table t(id integer)"));
    // The first option marks the transaction read-only.
    fb::Transaction ro(*c, fb::TransactionOptions{true, 2});
    // Both ways of advancing the sequence work in the read-only transaction, giving 1 and then 2.
    EXPECT_EQ(scalar(*c, u("select gen_id(g, 1) from rdb$database"), {}, &ro), QVariant(qlonglong(1)));
    EXPECT_EQ(scalar(*c, u("select next value for g from rdb$database"), {}, &ro), QVariant(qlonglong(2)));
    try {
        exec(*c, u("insert into t values (1)"), {}, &ro);
        ADD_FAILURE() << "a read-only transaction wrote";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.has(fb::code::ReadOnlyTransaction)) << codesOf(e);
    }
    ro.rollback();
    // Generators stay outside transactions: the rollback keeps the increments.
    EXPECT_EQ(scalar(*c, u("select gen_id(g, 0) from rdb$database")), QVariant(qlonglong(2)));
}

TEST_F(FirebirdTest, StatementsReturningOneRowGiveItOnce)
{
    createDb();
    auto c = connect();
    auto other = connect();
    exec(*c, u("create table t(id integer primary key, v integer)"));
    exec(*c, u("create procedure twice(x integer) returns (y integer, z varchar(5)) as begin y = x * 2; z = 'ok'; end"));

    fb::Statement s(*c);
    // An INSERT with RETURNING is not a select, but it has columns. columnIndex ignores case:
    // "big" finds the quoted "Big", and "ID" finds the unquoted id. A name that is not there gives
    // -1.
    s.prepare(u("insert into t values (?, ?) returning id, v * 10 as \"Big\""));
    EXPECT_FALSE(s.isSelect());
    EXPECT_EQ(s.columnCount(), 2);
    EXPECT_EQ(s.columnName(1), u("Big"));
    EXPECT_EQ(s.columnIndex(u("big")), 1);
    EXPECT_EQ(s.columnIndex(u("ID")), 0);
    EXPECT_EQ(s.columnIndex(u("nothing")), -1);
    s.bind(0, 5);
    s.bind(1, 7);
    s.execute();
    EXPECT_EQ(s.rowsAffected(), 1);
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0), QVariant(5));
    // v * 10 comes back as a 64-bit value, although v is an integer.
    EXPECT_EQ(s.value(1), QVariant(qlonglong(70)));
    EXPECT_FALSE(s.next());
    EXPECT_EQ(scalar(*other, u("select v from t where id = 5")), QVariant(7));  // committed already

    // EXECUTE PROCEDURE yields its single row of output parameters once.
    s.prepare(u("execute procedure twice(21)"));
    s.execute();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0), QVariant(42));
    EXPECT_EQ(s.value(s.columnIndex(u("z"))), QVariant(u("ok")));
    EXPECT_FALSE(s.next());

    // The server answers an UPDATE ... RETURNING that found no row with a row of NULLs.
    s.prepare(u("update t set v = 0 where id = 99 returning id"));
    s.execute();
    EXPECT_EQ(s.rowsAffected(), 0);
    ASSERT_TRUE(s.next());
    EXPECT_TRUE(s.isNull(0));
}

TEST_F(FirebirdTest, StatementIsReusedAcrossExecutesAndPrepares)
{
    createDb();
    auto c = connect();
    exec(*c, u("create table t(id integer, s varchar(10))"));
    fb::Statement s(*c);
    s.prepare(u("insert into t values (?, ?)"));
    // Executing before binding throws. Binding index 2 is refused because there are two
    // parameters, indexed 0 and 1.
    EXPECT_THROW(s.execute(), fb::Error);  // parameters not bound
    EXPECT_THROW(s.bind(2, 1), fb::Error);
    for (int i = 1; i <= 3; ++i) {
        s.bind(0, i);
        s.bind(1, QString::number(i));
        s.execute();
    }
    s.bind(0, 4);
    s.execute();  // the other value stays bound
    s.prepare(u("select id, s from t where id >= ? order by id"));
    EXPECT_EQ(s.parameterCount(), 1);
    s.bind(0, 2);
    s.execute();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0), QVariant(2));
    s.execute();  // again before the end: starts over
    std::vector<QVariant> ids;
    while (s.next())
        ids.push_back(s.value(0));
    EXPECT_EQ(ids, (std::vector<QVariant>{2, 3, 4}));
    EXPECT_THROW(s.value(0), fb::Error);  // no current row
    // Row 4 holds '3', the text bound in the loop's last pass.
    EXPECT_EQ(scalar(*c, u("select s from t where id = 4")), QVariant(u("3")));
}

TEST_F(FirebirdTest, RefusalsCarryCodesAndText)
{
    createDb();
    try {
        // Creating a database over an existing file is refused with an I/O status code.
        fb::createDatabase(path, user, QString());
        ADD_FAILURE() << "created over an existing file";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.has(isc_io_error)) << codesOf(e);
    }
    fb::Connection c;
    // A path with accents and the euro sign must work for creating and opening a database.
    const QString accented = dir.filePath(u("Ação €.fdb"));
    fb::createDatabase(accented, user, QString());
    c.open(accented, user, QString());
    EXPECT_TRUE(QFileInfo::exists(accented));
    EXPECT_THROW(c.open(dir.filePath(u("missing.fdb")), user, QString()), fb::Error);
    // After a failed open the connection is left closed.
    EXPECT_FALSE(c.isOpen());
    EXPECT_THROW(c.open(path, user, QString(), u("LATIN2")), fb::Error);
    EXPECT_THROW(fb::Transaction{c}, fb::Error);  // not open
    // The character set name is accepted in lower case and reported in upper case.
    c.open(path, user, QString(), u("utf8"));
    EXPECT_EQ(c.charset(), u("UTF8"));
    try {
        query(c, u("select nothing from rdb$database"));
        ADD_FAILURE();
    } catch (const fb::Error &e) {
        // An unknown column gives SQL code -206, and the text names it in upper case, as the
        // engine folds it.
        EXPECT_EQ(e.sqlCode(), -206);
        EXPECT_TRUE(e.has(isc_dsql_error));
        EXPECT_TRUE(e.text().contains(u("NOTHING"))) << e.text().toStdString();
    }
    exec(c, u("create table t(s varchar(10) unique)"));
    exec(c, u("insert into t values ('ação')"));
    try {
        exec(c, u("insert into t values (?)"), {u("ação")});
        ADD_FAILURE();
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.has(fb::code::UniqueKeyViolation));
        EXPECT_EQ(e.sqlCode(), -803);
        // The duplicate's text quotes the offending value, correctly decoded.
        EXPECT_TRUE(e.text().contains(u("'ação'"))) << e.text().toStdString();
    }
}

}  // namespace
