#include "data/Audit.h"
#include "platform/ConnectionErrorScreen.h"
#include "data/DataModule.h"
#include "core/PasswordHash.h"
#include "data/Schema.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/WorkstationFiles.h"
#include "core/DataScope.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTextStream>

namespace {
// A shared query given a text and, for the mode "open" or "exec", opened or executed.
NamedQuery &runNamed(const QString &name, const QString &sql, const QString &mode)
{
    NamedQuery &q = DataModule().sharedQuery(name);
    q.setSql(sql);
    if (mode.toUpper() == QStringLiteral("OPEN"))
        q.open();
    else if (mode.toUpper() == QStringLiteral("EXEC"))
        q.execSql();
    return q;
}

void writeSetupRede(const QString &content)
{
    QFile f(vx::Paths::setupRedeIni());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content.toUtf8());
}
} // namespace

class NamedQueryTest : public vxtest::DbTest {};

TEST_F(NamedQueryTest, NamesChooseTheirQueryUnknownNamesUseAtualiza)
{
    struct { const char *name; const char *chosen; } cases[] = {
        {"pesquisa", "Pesquisa"}, {"PESQUISA", "Pesquisa"}, {"Pesquisa2", "Atualiza"}, {"atualiza", "Atualiza"},
        {"tramela", "Tramela"},   {"compped", "COMPPED"},   {"Navegar", "Navegar"},    {"kitmaster", "KitMaster"},
    };
    for (const auto &c : cases) {
        NamedQuery &q = runNamed(QString::fromLatin1(c.name), QStringLiteral("select * from empresa"), QStringLiteral("open"));
        EXPECT_EQ(q.name(), QString::fromLatin1(c.chosen)) << c.name;
        EXPECT_TRUE(q.isActive());
        EXPECT_FALSE(q.eof());
        q.close();
    }
}

TEST_F(NamedQueryTest, ModesOpenExecOrLeaveClosed)
{
    NamedQuery &q = runNamed(QStringLiteral("Pesquisa"), QStringLiteral("select * from tramela"), QStringLiteral("open"));
    EXPECT_EQ(q.text(QStringLiteral("NOME")), QStringLiteral("ADMIN"));
    runNamed(QStringLiteral("Pesquisa"), QStringLiteral("select * from tramela"), QStringLiteral("exec"));
    EXPECT_FALSE(q.isActive()) << "exec on a select leaves no result set";
    runNamed(QStringLiteral("Pesquisa"), QStringLiteral("select * from nothing"), QStringLiteral("later"));
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(q.sql(), QStringLiteral("select * from nothing")) << "the query keeps its new text";

    runNamed(QStringLiteral("atualiza"), QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), '7', 'X')"),
                   QStringLiteral("EXEC"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from tipos where codigo = 7")).toInt(), 1);
    EXPECT_THROW(runNamed(QStringLiteral("atualiza"), QStringLiteral("selec x"), QStringLiteral("exec")), vx::DbError);
    EXPECT_THROW(runNamed(QStringLiteral("Pesquisa"), QStringLiteral("select * from nothing"), QStringLiteral("open")), vx::DbError);
    // A value too long for its column fails at execution, not silently.
    EXPECT_THROW(runNamed(QStringLiteral("atualiza"),
                                QStringLiteral("update tipos set nome = ") + QuotedSql(QString(41, u'A')), QStringLiteral("exec")),
                 vx::DbError);
}

TEST_F(NamedQueryTest, WalkAndClose)
{
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("insert into genero (id, codigo, genero) values (GEN_ID(GENERO,1), ?, ?)"), {i + 1, QStringLiteral("C%1").arg(i)});
    NamedQuery &q = runNamed(QStringLiteral("Genero"), QStringLiteral("select * from genero order by codigo"), QStringLiteral("open"));
    QStringList seen;
    for (; !q.eof(); q.next())
        seen << q.text(QStringLiteral("GENERO"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("C0"), QStringLiteral("C1"), QStringLiteral("C2")}));
    q.first();
    EXPECT_EQ(q.integer(QStringLiteral("CODIGO")), 1);
    EXPECT_THROW(q.value(QStringLiteral("NOPE")), vx::DbError);

    runNamed(QStringLiteral("Pesquisa"), QStringLiteral("select * from empresa"), QStringLiteral("open"));
    runNamed(QStringLiteral("Tramela"), QStringLiteral("select * from tramela"), QStringLiteral("open"));
    CloseSharedQueries();
    EXPECT_FALSE(dm().query(QStringLiteral("Pesquisa")).isActive());
    EXPECT_FALSE(dm().query(QStringLiteral("Tramela")).isActive());
    EXPECT_TRUE(q.isActive()) << "Genero is not among the shared queries closed";
}

TEST_F(NamedQueryTest, InitialTextsOfTheDataModule)
{
    EXPECT_EQ(dm().query(QStringLiteral("Clientes")).sql(), QStringLiteral("Select * from Clientes"));
    EXPECT_EQ(dm().query(QStringLiteral("Navegar")).sql(), QStringLiteral("select codigo from produtos"));
    EXPECT_TRUE(dm().query(QStringLiteral("Atualiza")).sql().isEmpty());
    for (const char *n : {"Atualiza", "Atualiza2", "Atualiza3", "Pesquisa", "Pesquisa2", "PesqBusca", "QGeraId", "TabLogs",
                          "Clientes", "Fornecedor", "Produtos", "Tipos", "Empresa", "Tramela", "EstFic", "ForneProd",
                          "COMPPED", "COMPRAS", "KitProd", "KitMaster", "Navegar", "Genero"}) {
        NamedQuery &q = dm().query(QString::fromLatin1(n));
        if (!q.sql().isEmpty()) {
            EXPECT_NO_THROW(q.open()) << n;
        }
        q.close();
    }
}

// ---------------------------------------------------------------- start-up connection

class StartupTest : public vxtest::DbTest {
protected:
    bool connectOnSetUp() const override { return false; }
};

TEST_F(StartupTest, SetupRedeLineOneDecidesTheServer)
{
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
    EXPECT_EQ(TLogon::readServerAddress(), QString());
}

TEST_F(StartupTest, TheServerIsAskedForTheSystemPathUnlessSetupServidorNamesAnother)
{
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
    EXPECT_EQ(TLogon::serverDatabasePath(), QStringLiteral("C:\\Tramela\\Estoque\\ESTFBTRAMELA22.FDB"));
}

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
    EXPECT_EQ(endRequests, 0);
}

TEST_F(StartupTest, UnreachableServerAbortarEndsTheProgram)
{
    writeSetupRede(QStringLiteral("127.0.0.9"));
    modals.on(QStringLiteral("TFormErro"), [&](QDialog &d) {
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
    EXPECT_EQ(logon.databaseName(), QString::fromLatin1(server) + u':' + databasePath());
    NamedQuery &q = runNamed(QStringLiteral("Pesquisa"), QStringLiteral("select * from tramela"), QStringLiteral("open"));
    EXPECT_EQ(q.text(QStringLiteral("NOME")), QStringLiteral("ADMIN"));
    Exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), '1', 'REDE')"));
    q.close();
    logon.close();
}

// ---------------------------------------------------------------- older installations' text

namespace {
QByteArray win1252(const char *utf8) { return vx::ToWindows1252(QString::fromUtf8(utf8)); }
} // namespace

class OldDatabaseTest : public vxtest::DbTest {
protected:
    bool oldDatabase() const override { return true; }
    QByteArray stored(const QString &sql, const QVariantList &values = {})
    {
        return scalar(QStringLiteral("select cast(") + sql, values).toByteArray();
    }
};

TEST_F(OldDatabaseTest, ReadsAndWritesWindows1252WhateverWayTheTextTravels)
{
    EXPECT_EQ(dm().connection().charset(), QStringLiteral("WIN1252"));
    const QByteArray company = win1252("PADARIA SÃO JOÃO LTDA");
    EXPECT_EQ(stored(QStringLiteral("empresa as varchar(40) character set octets) from empresa")), company);
    NamedQuery &e = runNamed(QStringLiteral("Empresa"), QStringLiteral("Select * from empresa"), QStringLiteral("open"));
    EXPECT_EQ(e.text(QStringLiteral("EMPRESA")), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));
    e.close();

    // The system's own SQL text carries its values as literals; the house binds others.
    Exec(QStringLiteral("insert into produtos (id, codigo, nome) values (GEN_ID(PRODUTO,1), '000002', ")
                       + QuotedSql(QString::fromUtf8("PÃO FRANCÊS")) + u')');
    Exec(QStringLiteral("insert into produtos (id, codigo, nome, memo) values (GEN_ID(PRODUTO,1), '000003', ?, ?)"),
         {QString::fromUtf8("PÃO FRANCÊS"), QString::fromUtf8("€ ‰ “aspas”")}, &dm().connection());
    for (const char *code : {"000002", "000003"}) {
        const QByteArray bytes = stored(QStringLiteral("nome as varchar(40) character set octets) from produtos where codigo = ?"),
                                        {QString::fromLatin1(code)});
        EXPECT_EQ(bytes, win1252("PÃO FRANCÊS")) << code;
        EXPECT_EQ(bytes.size(), 11) << code;
    }
    EXPECT_EQ(stored(QStringLiteral("memo as varchar(60) character set octets) from produtos where codigo = '000003'")),
              QByteArray("\x80 \x89 \x93" "aspas\x94"));

    // Keys written by the old workstations are found by literal and by parameter.
    const QString sugar = QString::fromUtf8("AÇÚCAR REFINADO");
    NamedQuery &p = runNamed(QStringLiteral("Pesquisa"),
                                   QStringLiteral("select codigo, nome from produtos where nome = ") + QuotedSql(sugar),
                                   QStringLiteral("open"));
    EXPECT_EQ(p.text(QStringLiteral("CODIGO")), QStringLiteral("000001"));
    EXPECT_EQ(p.text(QStringLiteral("NOME")), sugar);
    p.close();
    EXPECT_EQ(scalar(QStringLiteral("select codigo from produtos where nome = ?"), {sugar}).toString(), QStringLiteral("000001"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from produtos where nome like ?"), {QString::fromUtf8("%PÃO%")}).toInt(), 2);
    NamedQuery &lookup = runNamed(QStringLiteral("Pesquisa"),
                                        QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE NOME LIKE ") + QuotedSql(QString::fromUtf8("%ÇÚ%")),
                                        QStringLiteral("open"));
    EXPECT_EQ(lookup.text(QStringLiteral("CODIGO")), QStringLiteral("000001")) << "the lookups' search";
    lookup.close();
    EXPECT_EQ(scalar(QStringLiteral("select nome || ' - ' || codigo from produtos where codigo = '000001'")).toString(),
              QString::fromUtf8("AÇÚCAR REFINADO - 000001"));
}

// A read on a second attachment, in another thread, decodes the old text as the module's own
// connection does, and finds rows by it.
TEST_F(OldDatabaseTest, ReadsAsideDecodeTheOldTextAlike)
{
    const QString sugar = QString::fromUtf8("AÇÚCAR REFINADO");
    std::future<QStringList> aside = ReadAside([sugar](fb::Connection &c) {
        // The value as a literal, as the system's own SQL text carries it.
        QueryScope q(QStringLiteral("select codigo, nome from produtos where nome = ") + QuotedSql(sugar), {}, &c);
        QStringList found;
        while (q.next())
            found << q.text(QStringLiteral("CODIGO")) << q.text(QStringLiteral("NOME"));
        return found;
    });
    EXPECT_EQ(aside.get(), QStringList({QStringLiteral("000001"), sugar}));
}

TEST_F(OldDatabaseTest, OpeningAndUpgradingChangesNoRowsText)
{
    const QString sql = QStringLiteral("select cast(nome as varchar(40) character set octets) from produtos union all "
                                       "select cast(empresa as varchar(40) character set octets) from empresa union all "
                                       "select cast(nome as varchar(40) character set octets) from tramela");
    const auto before = rows(sql);
    ASSERT_EQ(before.size(), 3);
    UpgradeSchema();
    reconnect();
    EXPECT_EQ(rows(sql), before);
    EXPECT_EQ(dm().connection().charset(), QStringLiteral("WIN1252"));
    // The columns the upgrade adds hold the same code page as the rest.
    Exec(QStringLiteral("update produtos set extendida = ") + QuotedSql(QString::fromUtf8("Açúcar de cana")));
    EXPECT_EQ(stored(QStringLiteral("extendida as varchar(60) character set octets) from produtos")), win1252("Açúcar de cana"));
}

TEST_F(StartupTest, DatabasesOfThisProgramStayUtf8)
{
    if (vxtest::testingOldShape())
        GTEST_SKIP() << "an older installation's database has no character set: the Windows-1252 tests cover it";
    TLogon logon;
    logon.DataModuleCreate();
    ASSERT_TRUE(logon.isConnected());
    EXPECT_EQ(logon.connection().charset(), QStringLiteral("UTF8"));
    Exec(QStringLiteral("update empresa set empresa = ") + QuotedSql(QString::fromUtf8("Ação 日本")));
    EXPECT_EQ(Scalar(QStringLiteral("select cast(empresa as varchar(40) character set octets) from empresa"), {}, &logon.connection())
                  .toByteArray(),
              QString::fromUtf8("Ação 日本").toUtf8());
    EXPECT_EQ(Scalar(QStringLiteral("select trim(rdb$character_set_name) from rdb$database"), {}, &logon.connection()).toString(),
              QStringLiteral("UTF8"));
}

class DerivedFieldsTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
};

TEST_F(DerivedFieldsTest, LookupsCalculatedTotalAndDisplayFormats)
{
    NamedQuery &p = runNamed(QStringLiteral("Produtos"), QStringLiteral("select * from produtos where codigo = '000006'"),
                                   QStringLiteral("open"));
    EXPECT_EQ(p.text(QStringLiteral("NomeForne")), QStringLiteral("ATACADAO CENTRAL ALIMENTOS"));
    EXPECT_TRUE(p.hasField(QStringLiteral("NOMEFORNE")));
    EXPECT_EQ(p.displayText(QStringLiteral("VALOR")), QStringLiteral("22,90"));
    EXPECT_EQ(p.displayText(QStringLiteral("NOME")), QStringLiteral("CAFE TORRADO 500G"));
    p.close();
    // The same field name on another query is not a lookup.
    NamedQuery &other = runNamed(QStringLiteral("Pesquisa"), QStringLiteral("select * from produtos"), QStringLiteral("open"));
    EXPECT_THROW(other.value(QStringLiteral("NomeForne")), vx::DbError);
    other.close();

    exec(QStringLiteral("insert into compped (id, codped, codigo, quant, custo, ipi, icm) values (1, 1, '000006', 2.5, 14.9, 5, 18)"));
    exec(QStringLiteral("insert into compped (id, codped, codigo, quant, custo) values (2, 1, '999999', null, 3)"));
    NamedQuery &items = runNamed(QStringLiteral("COMPPED"), QStringLiteral("select * from compped order by id"), QStringLiteral("open"));
    EXPECT_EQ(items.text(QStringLiteral("Nome")), QStringLiteral("CAFE TORRADO 500G"));
    EXPECT_DOUBLE_EQ(items.number(QStringLiteral("Total")), 37.25);
    EXPECT_EQ(items.displayText(QStringLiteral("IPI")), QStringLiteral("5,00"));
    items.next();
    EXPECT_TRUE(items.text(QStringLiteral("Nome")).isEmpty()) << "no such product";
    EXPECT_DOUBLE_EQ(items.number(QStringLiteral("Total")), 0) << "a missing quantity gives 0";
    items.close();

    exec(QStringLiteral("insert into kitprod (id, codigo, codprod, nome, quant) values (1, 'CESTA', '000007', 'ARROZ', 1)"));
    NamedQuery &kit = runNamed(QStringLiteral("KitProd"), QStringLiteral("select * from kitprod"), QStringLiteral("open"));
    EXPECT_EQ(kit.displayText(QStringLiteral("Valor")), QStringLiteral("29,90"));
    kit.close();
}

