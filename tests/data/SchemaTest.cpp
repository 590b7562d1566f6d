/*
 * Checks the start-up schema upgrade and the creation of a new database against Firebird's own
 * system tables. UpgradeTest reads a table's format number and a column's type, so each test can
 * compare the metadata before and after UpgradeSchema. Each upgrade is followed by reconnect()
 * before the system tables are read again. The tests cover a database that is already current, an
 * old one missing columns, an upgrade the database refuses, the failed-login table, a freshly
 * created database, and creations refused before they begin.
 */
#include "data/Audit.h"
#include "platform/ConnectionErrorScreen.h"
#include "data/DataModule.h"
#include "core/PasswordHash.h"
#include "data/Schema.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTextStream>

// Helpers read Firebird metadata by upper-case table and column names, as rdb$relations and
// rdb$relation_fields store them.
class UpgradeTest : public vxtest::DbTest {
protected:
    // The format number in rdb$relations goes up with each change to a table's structure, so an
    // equal value before and after an upgrade shows that no ALTER reached the table.
    int format(const char *table)
    {
        return scalar(QStringLiteral("select rdb$format from rdb$relations where rdb$relation_name = ?"), {QString::fromLatin1(table)}).toInt();
    }
    // Returns "missing" when the column does not exist. Otherwise it maps field type 8 to INTEGER
    // and any other type to VARCHAR of its character length, so this helper can only tell apart
    // the column kinds the tests compare.
    QString columnType(const char *table, const char *column)
    {
        const auto r = rows(QStringLiteral("select f.rdb$field_type, f.rdb$character_length from rdb$relation_fields r "
                                           "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                                           "where r.rdb$relation_name = ? and r.rdb$field_name = ?"),
                            {QString::fromLatin1(table), QString::fromLatin1(column)});
        if (r.isEmpty())
            return QStringLiteral("missing");
        const int type = r[0][0].toInt();
        return type == 8 ? QStringLiteral("INTEGER") : QStringLiteral("VARCHAR(%1)").arg(r[0][1].toInt());
    }
};

// The four tables checked are those the old-database test alters, so on a current database the
// upgrade must skip all of them.
TEST_F(UpgradeTest, CurrentDatabaseIsLeftAlone)
{
    const int before[] = {format("TRAMELA"), format("PRODUTOS"), format("ESTFIC"), format("COMPRAS")};
    UpgradeSchema();
    reconnect();
    const int after[] = {format("TRAMELA"), format("PRODUTOS"), format("ESTFIC"), format("COMPRAS")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(before[i], after[i]) << "no ALTER on a current database";
}

// Rebuilds the older shape by hand, then expects one upgrade to restore every column with its type
// and a second upgrade to leave ESTFIC untouched.
TEST_F(UpgradeTest, OldDatabaseGetsTheMissingColumns)
{
    // The shape older databases have: none of the eight columns, and a ten-character SENHA.
    for (const char *st : {"ALTER TABLE TRAMELA DROP CODVEND", "ALTER TABLE PRODUTOS DROP NCM", "ALTER TABLE PRODUTOS DROP EXTENDIDA",
                           "ALTER TABLE ESTFIC DROP APLICACAO", "ALTER TABLE ESTFIC DROP PAGAMENTO", "ALTER TABLE COMPRAS DROP APLICACAO",
                           "ALTER TABLE COMPRAS DROP PAGAMENTO", "ALTER TABLE ESTFIC DROP FORNECEDOR", "DELETE FROM TRAMELA",
                           "ALTER TABLE TRAMELA DROP SENHA", "ALTER TABLE TRAMELA ADD SENHA VARCHAR(10)"})
        exec(QString::fromLatin1(st));
    // A user row is stored before the upgrade so the test can check that existing data survives:
    // CODVEND arrives null and the ten-character SENHA value 'ABC' is still there after SENHA
    // widens to 128.
    exec(QStringLiteral("insert into tramela (id, nome, senha, master) values (1, 'JOAO', 'ABC', 'N')"));
    reconnect();
    EXPECT_EQ(columnType("TRAMELA", "CODVEND"), QStringLiteral("missing"));

    UpgradeSchema();
    reconnect();
    EXPECT_EQ(columnType("TRAMELA", "CODVEND"), QStringLiteral("INTEGER"));
    EXPECT_EQ(columnType("PRODUTOS", "NCM"), QStringLiteral("VARCHAR(8)"));
    EXPECT_EQ(columnType("PRODUTOS", "EXTENDIDA"), QStringLiteral("VARCHAR(60)"));
    EXPECT_EQ(columnType("ESTFIC", "APLICACAO"), QStringLiteral("VARCHAR(15)"));
    EXPECT_EQ(columnType("ESTFIC", "PAGAMENTO"), QStringLiteral("VARCHAR(15)"));
    EXPECT_EQ(columnType("COMPRAS", "APLICACAO"), QStringLiteral("VARCHAR(15)"));
    EXPECT_EQ(columnType("COMPRAS", "PAGAMENTO"), QStringLiteral("VARCHAR(15)"));
    EXPECT_EQ(columnType("ESTFIC", "FORNECEDOR"), QStringLiteral("INTEGER"));
    EXPECT_EQ(columnType("TRAMELA", "SENHA"), QStringLiteral("VARCHAR(128)"));
    EXPECT_TRUE(scalar(QStringLiteral("select codvend from tramela where id = 1")).isNull()) << "null for every user";
    EXPECT_EQ(scalar(QStringLiteral("select senha from tramela where id = 1")).toString(), QStringLiteral("ABC"));

    const int before = format("ESTFIC");
    UpgradeSchema();
    reconnect();
    EXPECT_EQ(format("ESTFIC"), before) << "the second start changes nothing";
}

// A DDL trigger that raises an exception on every ALTER TABLE makes the upgrade fail on its first
// ALTER. runGuarded then returns false and leaves exactly one message in `errors`.
TEST_F(UpgradeTest, AnUpgradeTheDatabaseRefusesIsToldInPortuguese)
{
    exec(QStringLiteral("ALTER TABLE PRODUTOS DROP NCM"));
    exec(QStringLiteral("create exception e_sem_alteracao 'alteracao proibida'"));
    exec(QStringLiteral("create trigger t_sem_alteracao before alter table as begin exception e_sem_alteracao; end"));
    reconnect();
    EXPECT_FALSE(vx::runGuarded([] { UpgradeSchema(); }));
    ASSERT_EQ(errors.size(), 1);
    // The message has three lines: what failed, what the user should do, and the database's own
    // text, which must include the trigger's exception message.
    const QStringList lines = errors[0].split(u'\n');
    ASSERT_EQ(lines.size(), 3) << errors[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("O banco de dados não pôde ser atualizado para esta versão do programa."));
    EXPECT_EQ(lines[1], QStringLiteral("Feche o programa nas outras estações e abra-o de novo; se o erro continuar, "
                                       "chame o responsável pelo banco de dados."));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Mensagem do banco de dados: "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("alteracao proibida"))) << lines[2].toStdString();
    // NCM is still missing, so the refused upgrade left the dropped column as it was.
    EXPECT_EQ(columnType("PRODUTOS", "NCM"), QStringLiteral("missing"));
}

TEST_F(UpgradeTest, TheStartMakesTheTableOfFailedLoginsOnce)
{
    const auto tables = [this] {
        return scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'FALHAS_LOGIN'")).toInt();
    };
    // The table is absent before the first upgrade. After it, one row with a non-ASCII name is
    // stored, and the test checks that the row reads back unchanged after a second start.
    EXPECT_EQ(tables(), 0) << "the database as vardenix-initdb or an old installation left it";
    UpgradeSchema();
    reconnect();
    EXPECT_EQ(tables(), 1);
    exec(QStringLiteral("insert into FALHAS_LOGIN (NOME, EM, ESTACAO) values (?, current_timestamp, ?)"),
         {QString::fromUtf8("JOÃO"), QStringLiteral("caixa-1")});
    const int before = format("FALHAS_LOGIN");
    UpgradeSchema();
    reconnect();
    EXPECT_EQ(format("FALHAS_LOGIN"), before) << "the second start changes nothing";
    EXPECT_EQ(scalar(QStringLiteral("select NOME from FALHAS_LOGIN")).toString(), QString::fromUtf8("JOÃO"));
}

// A new database holds one row in geraid and one in empresa, and a single master user whose stored
// password is a hash. The hash verifies against " 1234 " with its spaces.
TEST_F(UpgradeTest, NewDatabaseHasItsRowsAndAHashedMaster)
{
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from geraid")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from empresa")).toInt(), 1);
    const auto u = rows(QStringLiteral("select nome, senha, master, codvend from tramela"));
    ASSERT_EQ(u.size(), 1);
    EXPECT_EQ(u[0][0].toString(), vxtest::kMasterName);
    EXPECT_TRUE(IsPasswordHash(u[0][1].toString()));
    EXPECT_TRUE(VerifyPassword(u[0][1].toString(), QStringLiteral(" 1234 ")));
    EXPECT_EQ(u[0][2].toString(), QStringLiteral("S"));
    // GEN_ID with step 1 returning 2 means the SENHA generator stood at 1 after creation.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GEN_ID(SENHA,1) AS teste FROM GeraID")).toInt(), 2);
    // Creating the file again on the path of the database in use must throw DbError rather than
    // replace it.
    EXPECT_THROW(Schema::createDatabaseFile(databasePath(), TLogon::connectionUser(), TLogon::connectionPassword()), vx::DbError)
        << "an existing file is never overwritten";
}


// A creation refused before it began leaves the place as it found it: a file already there keeps
// its bytes, and a name TRAMELA.NOME cannot hold is refused in Portuguese with no file made.
TEST_F(UpgradeTest, ARefusedCreationLeavesThePlaceAsItWas)
{
    // These bytes are written into the file that is already there, so the test can later check the
    // file was not touched.
    const QByteArray someoneElses("um arquivo de outro programa");
    const struct {
        const char *name;
        bool fileThere;
        const char *master;
        const char *told;
    } cases[] = {
        {"a file already there", true, "ADMIN", "já existe; nada foi alterado"},
        {"a name of sixteen characters", false, "ADMINISTRADORES1", "O nome do usuário tem no máximo 15 caracteres."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The path takes the first eight characters of the case name, which keeps the two cases
        // apart: "novo-a file a.fdb" and "novo-a name o.fdb".
        const QString path = m_root.filePath(QStringLiteral("novo-%1.fdb").arg(QString::fromLatin1(c.name).left(8)));
        if (c.fileThere) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(someoneElses);
        }
        // Each case must end in a DbError whose message contains the expected Portuguese text;
        // reaching ADD_FAILURE means the creation went through.
        try {
            Schema::createDatabase(path, TLogon::connectionUser(), TLogon::connectionPassword(), QString::fromLatin1(c.master),
                                   QStringLiteral("1234"), false);
            ADD_FAILURE() << "created";
        } catch (const vx::DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.told))) << e.message().toStdString();
        }
        // The file exists afterwards only when it was there before, so the sixteen-character
        // master name leaves no file behind.
        ASSERT_EQ(QFile::exists(path), c.fileThere);
        if (c.fileThere) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), someoneElses);
        }
    }
}
