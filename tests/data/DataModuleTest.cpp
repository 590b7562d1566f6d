/*
 * Tests how the data module opens its connection and how text crosses it. The start-up tests write
 * the workstation's setup files naming a server address and a database path. They then check which
 * database the logon attaches to, and which dialog or end request follows when the server cannot
 * be reached. The old-database tests run against a database whose text has no character set. They
 * check that literals, bound values, a second attachment in another thread, and a schema upgrade
 * all keep Windows-1252 bytes while reading back as Unicode. A last test checks that this
 * program's own databases use UTF8.
 */
#include "data/Audit.h"
#include "platform/ConnectionErrorScreen.h"
#include "data/DataModule.h"
#include "core/PasswordHash.h"
#include "data/Schema.h"
#include "core/Session.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "base/WorkstationFiles.h"
#include "core/DataScope.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTextStream>

namespace {
// Writes the text as UTF-8 to the setup file that names the server. A failed open fails the
// calling test.
void writeSetupRede(const QString &content)
{
    QFile f(vx::Paths::setupRedeIni());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content.toUtf8());
}
} // namespace

// ---------------------------------------------------------------- start-up connection

class StartupTest : public vxtest::DbTest {
protected:
    // These tests build their own logon, so the fixture does not connect.
    bool connectOnSetUp() const override { return false; }
};

TEST_F(StartupTest, SetupRedeLineOneDecidesTheServer)
{
    // Only the first line counts, and it must be a whole dotted address. An incomplete address, a
    // name, a blank first line or an empty file give no server. A UTF-8 byte-order mark is
    // skipped, while blanks around the address are kept as they are.
    struct { const char *content; const char *address; } cases[] = {
        {"192.168.0.10\r\nqualquer coisa\r\n", "192.168.0.10"},
        {"10.0.0.1", "10.0.0.1"},
        {"10.0.0.", ""},
        {"servidor1", ""},
        {"\r\n192.168.0.10\r\n", ""},
        {"   \r\n", ""},
        {"\xEF\xBB\xBF" "192.168.0.10\r\n", "192.168.0.10"},  // saved by a text editor in UTF-8
        {"", ""},
        {" 192.168.0.10 ", " 192.168.0.10 "},
    };
    for (const auto &c : cases) {
        writeSetupRede(QString::fromUtf8(c.content));
        EXPECT_EQ(TLogon::readServerAddress(), QString::fromUtf8(c.address)) << c.content;
    }
    QFile::remove(vx::Paths::setupRedeIni());
    // With no file at all, the address is empty too.
    EXPECT_EQ(TLogon::readServerAddress(), QString());
}

TEST_F(StartupTest, TheServerIsAskedForTheSystemPathUnlessSetupServidorNamesAnother)
{
    // The first line, trimmed, names the path. A blank first line falls back to the default path.
    // Bytes that are not valid UTF-8 are read in a single-byte code page, so the accented name
    // still comes through.
    struct { QByteArray content; const char *path; } cases[] = {
        {"ESTFBTRAMELA22\r\n", "ESTFBTRAMELA22"},
        {"  /srv/vardenix/ESTFBTRAMELA22.FDB  \r\noutra\r\n", "/srv/vardenix/ESTFBTRAMELA22.FDB"},
        {"D:\\Dados\\Padaria S\xe3o Jo\xe3o.FDB\r\n", "D:\\Dados\\Padaria São João.FDB"},  // written by an old workstation
        {"\r\nESTFBTRAMELA22\r\n", "C:\\Tramela\\Estoque\\ESTFBTRAMELA22.FDB"},
    };
    for (const auto &c : cases) {
        QFile f(vx::Paths::serverPathIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        EXPECT_EQ(TLogon::serverDatabasePath(), QString::fromUtf8(c.path)) << c.content.toStdString();
    }
    QFile::remove(vx::Paths::serverPathIni());
    // Without the file, the same default path is used.
    EXPECT_EQ(TLogon::serverDatabasePath(), QStringLiteral("C:\\Tramela\\Estoque\\ESTFBTRAMELA22.FDB"));
}

// With no setup file, the logon opens the local database file, sets no server address and opens no
// dialog.
TEST_F(StartupTest, LocalFileWithoutSettings)
{
    TLogon logon;
    logon.DataModuleCreate();
    EXPECT_TRUE(logon.isConnected());
    EXPECT_EQ(logon.databaseName(), vx::Paths::databaseFile());
    EXPECT_TRUE(ServerAddress.isEmpty());
    EXPECT_TRUE(modals.opened.isEmpty());
}

TEST_F(StartupTest, MissingLocalFileLeavesTheConnectionClosedSilently)
{
    // With the local file gone, the logon stays closed and shows no message, and a later statement
    // raises DbError.
    QFile::remove(databasePath());
    TLogon logon;
    EXPECT_NO_THROW(logon.DataModuleCreate());
    EXPECT_FALSE(logon.isConnected());
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_THROW(Exec(QStringLiteral("delete from produtos where codigo = '' ")),
                 vx::DbError);
}

TEST_F(StartupTest, UnreachableServerConectarFallsBackToTheLocalFile)
{
    writeSetupRede(QStringLiteral("127.0.0.9\r\n"));
    QString shownAddress;
    // The error dialog's handler notes the server address at the moment it is shown, then clicks
    // Conectar, which makes the logon fall back to the local file.
    modals.on(QStringLiteral("TFormErro"), [&](QDialog &d) {
        auto &erro = static_cast<TFormErro &>(d);
        shownAddress = ServerAddress;
        vxtest::child<QPushButton>(&erro, "BtnConectar")->click();
        return d.result();
    });
    TLogon logon;
    logon.DataModuleCreate();
    EXPECT_EQ(modals.opened, QStringList{QStringLiteral("TFormErro")});
    EXPECT_EQ(shownAddress, QStringLiteral("127.0.0.9"));
    EXPECT_TRUE(logon.isConnected());
    EXPECT_EQ(logon.databaseName(), vx::Paths::databaseFile());
    EXPECT_EQ(ServerAddress, QStringLiteral("127.0.0.9")) << "kept until the program ends";
    // No end of the program was requested.
    EXPECT_EQ(endRequests, 0);
}

TEST_F(StartupTest, UnreachableServerAbortarEndsTheProgram)
{
    writeSetupRede(QStringLiteral("127.0.0.9"));
    modals.on(QStringLiteral("TFormErro"), [&](QDialog &d) {
        // Abortar on the same dialog requests the program's end once and leaves the connection
        // closed.
        vxtest::child<QPushButton>(&d, "BtnAbortar")->click();
        return d.result();
    });
    TLogon logon;
    logon.DataModuleCreate();
    EXPECT_EQ(endRequests, 1);
    EXPECT_FALSE(logon.isConnected());
}

TEST_F(StartupTest, ServerFromSetupRede)
{
    // Runs only when VX_TEST_SERVER names a Firebird server.
    const QByteArray server = qgetenv("VX_TEST_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "no Firebird server started (scripts/test starts one)";
    writeSetupRede(QString::fromLatin1(server) + QStringLiteral("\r\n"));
    // This server runs on Linux: the workstation names the database's path there.
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::serverPathIni(), {databasePath()}));
    TLogon logon;
    logon.DataModuleCreate();
    ASSERT_TRUE(logon.isConnected()) << logon.lastError().toStdString();
    EXPECT_TRUE(modals.opened.isEmpty());
    // Over the network, the database name is the server, a colon, then the path from the
    // workstation file.
    EXPECT_EQ(logon.databaseName(), QString::fromLatin1(server) + u':' + databasePath());
    {
        QueryScope q(QStringLiteral("select * from tramela"));
        ASSERT_TRUE(q.next());
        // The first row of tramela names ADMIN.
        EXPECT_EQ(q.text(QStringLiteral("NOME")), QStringLiteral("ADMIN"));
    }
    // A write also goes through on the network connection.
    Exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), '1', 'REDE')"));
    logon.close();
}

// ---------------------------------------------------------------- older installations' text

namespace {
// Turns UTF-8 source text into the Windows-1252 bytes that an older installation stores.
QByteArray win1252(const char *utf8) { return vx::ToWindows1252(QString::fromUtf8(utf8)); }
} // namespace

class OldDatabaseTest : public vxtest::DbTest {
protected:
    // Makes the fixture open a database of the older shape, whose text columns carry no character
    // set.
    bool oldDatabase() const override { return true; }
    // Returns raw bytes. The caller finishes the cast, usually to octets, so the stored bytes are
    // compared without any decoding.
    QByteArray stored(const QString &sql, const QVariantList &values = {})
    {
        return scalar(QStringLiteral("select cast(") + sql, values).toByteArray();
    }
};

TEST_F(OldDatabaseTest, ReadsAndWritesWindows1252WhateverWayTheTextTravels)
{
    // The connection talks to this database in WIN1252.
    EXPECT_EQ(dm().connection().charset(), QStringLiteral("WIN1252"));
    const QByteArray company = win1252("PADARIA SÃO JOÃO LTDA");
    EXPECT_EQ(stored(QStringLiteral("empresa as varchar(40) character set octets) from empresa")), company);
    // The same stored bytes read back as the Unicode company name.
    EXPECT_EQ(scalar(QStringLiteral("Select empresa from empresa")).toString(), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));

    // A literal in the statement's text travels as a bound value does.
    Exec(QStringLiteral("insert into produtos (id, codigo, nome) values (GEN_ID(PRODUTO,1), '000002', 'PÃO FRANCÊS')"));
    // Both rows get the same name, one from a literal in the text and one bound.
    Exec(QStringLiteral("insert into produtos (id, codigo, nome, memo) values (GEN_ID(PRODUTO,1), '000003', ?, ?)"),
         {QString::fromUtf8("PÃO FRANCÊS"), QString::fromUtf8("€ ‰ “aspas”")}, &dm().connection());
    for (const char *code : {"000002", "000003"}) {
        const QByteArray bytes = stored(QStringLiteral("nome as varchar(40) character set octets) from produtos where codigo = ?"),
                                        {QString::fromLatin1(code)});
        EXPECT_EQ(bytes, win1252("PÃO FRANCÊS")) << code;
        // 11 bytes for 11 characters: each accented letter takes one byte, where UTF-8 would use
        // two.
        EXPECT_EQ(bytes.size(), 11) << code;
    }
    // Each of the memo's four special symbols is stored as a single byte.
    EXPECT_EQ(stored(QStringLiteral("memo as varchar(60) character set octets) from produtos where codigo = '000003'")),
              QByteArray("\x80 \x89 \x93" "aspas\x94"));

    // Keys written by the old workstations are found by literal and by parameter.
    const QString sugar = QString::fromUtf8("AÇÚCAR REFINADO");
    // An accented literal in the WHERE clause matches the stored name.
    EXPECT_EQ(rows(QStringLiteral("select codigo, nome from produtos where nome = 'AÇÚCAR REFINADO'")),
              (QList<QVariantList>{{QStringLiteral("000001"), sugar}}));
    EXPECT_EQ(scalar(QStringLiteral("select codigo from produtos where nome = ?"), {sugar}).toString(), QStringLiteral("000001"));
    // Both PÃO FRANCÊS rows match the accented LIKE pattern.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtos where nome like ?"), {QString::fromUtf8("%PÃO%")}).toInt(), 2);
    // The pattern cast to a wide varchar and limited with FIRST still matches the accented
    // fragment.
    EXPECT_EQ(scalar(QStringLiteral("SELECT first 25 codigo FROM PRODUTOS WHERE NOME LIKE cast(? as varchar(1000))"),
                     {QString::fromUtf8("%ÇÚ%")})
                  .toString(),
              QStringLiteral("000001"))
        << "the lookups' search";
    // Concatenating in SQL keeps the decoded text intact.
    EXPECT_EQ(scalar(QStringLiteral("select nome || ' - ' || codigo from produtos where codigo = '000001'")).toString(),
              QString::fromUtf8("AÇÚCAR REFINADO - 000001"));
}

// A read on a second attachment, in another thread, decodes the old text as the module's own
// connection does, and finds rows by it.
TEST_F(OldDatabaseTest, ReadsAsideDecodeTheOldTextAlike)
{
    const QString sugar = QString::fromUtf8("AÇÚCAR REFINADO");
    // ReadAside runs the function on its own attachment and hands the result back through a
    // future, and get waits for it.
    std::future<QStringList> aside = ReadAside([sugar](fb::Connection &c) {
        // The value as a literal in the text, and bound.
        QueryScope q(QStringLiteral("select codigo, nome from produtos where nome = 'AÇÚCAR REFINADO' and nome = ?"), {sugar}, &c);
        QStringList found;
        while (q.next())
            found << q.text(QStringLiteral("CODIGO")) << q.text(QStringLiteral("NOME"));
        return found;
    });
    EXPECT_EQ(aside.get(), QStringList({QStringLiteral("000001"), sugar}));
}

TEST_F(OldDatabaseTest, OpeningAndUpgradingChangesNoRowsText)
{
    // One row from each of three tables, read as raw bytes.
    const QString sql = QStringLiteral("select cast(nome as varchar(40) character set octets) from produtos union all "
                                       "select cast(empresa as varchar(40) character set octets) from empresa union all "
                                       "select cast(nome as varchar(40) character set octets) from tramela");
    const auto before = rows(sql);
    ASSERT_EQ(before.size(), 3);
    UpgradeSchema();
    reconnect();
    // Upgrading the schema and reconnecting leaves every byte unchanged, and the character set
    // stays WIN1252.
    EXPECT_EQ(rows(sql), before);
    EXPECT_EQ(dm().connection().charset(), QStringLiteral("WIN1252"));
    // The columns the upgrade adds hold the same code page as the rest.
    Exec(QStringLiteral("update produtos set extendida = ?"), {QString::fromUtf8("Açúcar de cana")});
    EXPECT_EQ(stored(QStringLiteral("extendida as varchar(60) character set octets) from produtos")), win1252("Açúcar de cana"));
}

TEST_F(StartupTest, DatabasesOfThisProgramStayUtf8)
{
    // Skipped when the suite runs against the older shape.
    if (vxtest::testingOldShape())
        GTEST_SKIP() << "an older installation's database has no character set: the Windows-1252 tests cover it";
    TLogon logon;
    logon.DataModuleCreate();
    ASSERT_TRUE(logon.isConnected());
    EXPECT_EQ(logon.connection().charset(), QStringLiteral("UTF8"));
    // The text includes Japanese characters, which have no Windows-1252 byte, and it is stored as
    // its UTF-8 bytes.
    Exec(QStringLiteral("update empresa set empresa = ?"), {QString::fromUtf8("Ação 日本")});
    EXPECT_EQ(Scalar(QStringLiteral("select cast(empresa as varchar(40) character set octets) from empresa"), {}, &logon.connection())
                  .toByteArray(),
              QString::fromUtf8("Ação 日本").toUtf8());
    // The database's own default character set is UTF8.
    EXPECT_EQ(Scalar(QStringLiteral("select trim(rdb$character_set_name) from rdb$database"), {}, &logon.connection()).toString(),
              QStringLiteral("UTF8"));
}

