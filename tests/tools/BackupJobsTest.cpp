/*
 * Tests the backup jobs against a real database: writing a backup file into a folder, checking it
 * table by table against the database it came from, restoring it into a file that must not yet
 * exist, and replacing the live database once a safety copy of it has been taken. The fixture
 * starts each test from demo data, so the tables have rows for the counts to compare. Restored
 * files and backup folders go under the test's root folder. A test calls leaveDatabase before any
 * step that needs the database file free of the data module's connection, such as ReplaceDatabase.
 */
#include "BackupJobs.h"

#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

class BackupJobsTest : public vxtest::DbTest {
protected:
    // Asks the fixture for the demo data, so tables such as ESTFIC and PRODUTOS hold rows that the
    // counts can compare.
    bool demoData() const override { return true; }

    // Backups go into the "copias" subfolder of the test's root, and the first test checks that no
    // "*.parcial" file is left there.
    QString folder() const { return m_root.filePath(QStringLiteral("copias")); }

    // The data module lets go of the file, as the program does when it ends.
    void leaveDatabase() { dm().close(); }

    // Writes the server name and the database path, each ended by CRLF, into the two setup files;
    // the server test then expects CurrentDatabase to name that server as its target.
    void pointAtServer()
    {
        QFile f(vx::Paths::setupRedeIni());
        // An ASSERT in a void helper returns at once, so the second file is written only if the
        // first one opened.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testServer().toLatin1() + "\r\n");
        QFile path(vx::Paths::serverPathIni());
        ASSERT_TRUE(path.open(QIODevice::WriteOnly));
        path.write(databasePath().toUtf8() + "\r\n");
    }

    // Searches the (table, count) pairs that CountRows returns; -1 for a table not in the list, so
    // a missing table fails EXPECT_GT(..., 0).
    static qint64 rowsOf(const QVector<QPair<QString, qint64>> &counts, const QString &table)
    {
        for (const auto &[t, n] : counts)
            if (t == table)
                return n;
        return -1;
    }
};

// A full round trip: back up, verify, restore into a new file, then compare the row counts of
// every table and one accented text value.
TEST_F(BackupJobsTest, BackupVerifiesAndRestoresIntoANewFileWithEveryRow)
{
    // Accented text is written before the backup and read back from the restored file at the end,
    // to show the characters survive both steps.
    exec(QStringLiteral("update EMPRESA set EMPRESA = 'PADARIA SÃO JOÃO'"));
    const auto db = backup::CurrentDatabase();
    const QString fbk = backup::Backup(db, folder());
    EXPECT_TRUE(QFileInfo(fbk).fileName().startsWith(QStringLiteral("ESTFBTRAMELA22_")));
    EXPECT_TRUE(fbk.endsWith(QStringLiteral(".fbk")));
    // Once a backup finishes, only the final .fbk file is left in the folder.
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("*.parcial")}, QDir::Files).isEmpty());

    const backup::Verification v = backup::Verify(db, fbk);
    EXPECT_TRUE(v.ok()) << v.report().toStdString();
    EXPECT_GE(v.tables.size(), 10);

    const QString restored = m_root.filePath(QStringLiteral("restaurado.fdb"));
    backup::RestoreIntoNewFile(db, fbk, restored);
    // CountRows gives one count per table, so equal lists mean every table came back with as many
    // rows as it had.
    const auto source = backup::CountRows(databasePath());
    EXPECT_EQ(backup::CountRows(restored), source);
    EXPECT_GT(rowsOf(source, QStringLiteral("ESTFIC")), 0);
    // A separate connection to the restored file, with the same user and password as the data
    // module, to read the company name back.
    fb::Connection c;
    c.open(restored, TLogon::connectionUser(), TLogon::connectionPassword());
    EXPECT_EQ(Scalar(QStringLiteral("select EMPRESA from EMPRESA"), {}, &c).toString(), QStringLiteral("PADARIA SÃO JOÃO"));
}

// Each refused job must leave the live data and the target folder as they were.
TEST_F(BackupJobsTest, RefusalsLeaveNothingBehind)
{
    const auto db = backup::CurrentDatabase();
    const QString fbk = backup::Backup(db, folder());

    // A restore never overwrites: the live file is refused as a "new" file.
    EXPECT_THROW(backup::RestoreIntoNewFile(db, fbk, databasePath()), vx::DbError);
    // The live database still has its products, so the refused restore did not touch it.
    EXPECT_GT(scalar(QStringLiteral("select count(*) from PRODUTOS")).toInt(), 0);

    // A database that does not exist gives an error and no backup file, whole or partial.
    backup::DatabaseInUse missing = db;
    // A copy of the current database's description with only the path changed.
    missing.path = m_root.filePath(QStringLiteral("nao-existe.fdb"));
    const QString empty = m_root.filePath(QStringLiteral("vazia"));
    EXPECT_THROW(backup::Backup(missing, empty), vx::DbError);
    // The "vazia" folder ends up with no file in it at all.
    EXPECT_TRUE(QDir(empty).entryList(QDir::Files).isEmpty());

    // A backup that is not one restores nothing.
    const QString junk = m_root.filePath(QStringLiteral("lixo.fbk"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that is not a backup.
    j.write(QByteArray(4096, 'x'));
    j.close();
    EXPECT_THROW(backup::RestoreIntoNewFile(db, junk, m_root.filePath(QStringLiteral("novo.fdb"))), vx::DbError);
}

TEST_F(BackupJobsTest, VerifyNamesATableThatDiffers)
{
    const auto db = backup::CurrentDatabase();
    const QString fbk = backup::Backup(db, folder());
    // This insert comes after the backup, so the database has one TIPOS row more than the copy
    // does; the report shows the database count first.
    exec(QStringLiteral("insert into TIPOS (ID, CODIGO, NOME) values (99, 99, 'NOVO GRUPO')"));
    const backup::Verification v = backup::Verify(db, fbk);
    EXPECT_FALSE(v.ok());
    EXPECT_TRUE(v.report().contains(QStringLiteral("TIPOS: banco 7, cópia 6  <-- DIFERENTE"))) << v.report().toStdString();
}

TEST_F(BackupJobsTest, ReplacingTheLiveDatabaseKeepsASafetyCopyFirst)
{
    const auto db = backup::CurrentDatabase();
    const QString fbk = backup::Backup(db, folder());
    const int products = scalar(QStringLiteral("select count(*) from PRODUTOS")).toInt();
    // Products are deleted after the backup, so the replace has a visible effect: they come back.
    exec(QStringLiteral("delete from PRODUTOS"));

    // Refused while a workstation (here, the data module) is connected: nothing replaced.
    EXPECT_THROW(backup::ReplaceDatabase(db, fbk, folder()), vx::DbError);
    // Still no products, so the refused replace did not change anything.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PRODUTOS")).toInt(), 0);

    // Frees the file so that ReplaceDatabase is no longer refused.
    leaveDatabase();
    // ReplaceDatabase returns the path of the safety copy it takes before it replaces anything.
    const QString safety = backup::ReplaceDatabase(db, fbk, folder());
    EXPECT_TRUE(safety.contains(QStringLiteral("_antes-da-restauracao")));
    EXPECT_EQ(rowsOf(backup::CountRows(databasePath()), QStringLiteral("PRODUTOS")), products);

    // The safety copy holds the database as it was just before: without products.
    const QString before = m_root.filePath(QStringLiteral("antes.fdb"));
    // Restoring the safety copy shows what it holds: zero products, the state just before the
    // replace.
    backup::RestoreIntoNewFile(db, safety, before);
    EXPECT_EQ(rowsOf(backup::CountRows(before), QStringLiteral("PRODUTOS")), 0);
}

// A large shop's ledger: a million rows come back whole, counted by the verify and summed here.
TEST_F(BackupJobsTest, AMillionRowLedgerRoundTripsIntact)
{
    // Inserts a million ESTFIC rows. The values cycle through mod of the counter, so the sums are
    // not trivial, and the ids come from the ESTFIC generator.
    exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 1000000) do begin "
                        "insert into estfic (id, codigo, data, historico, entrada, saida, valor) values ("
                        "gen_id(ESTFIC, 1), lpad(mod(:i, 20000) + 1, 6, '0'), dateadd(mod(:i, 1500) day to date '2021-01-01'), "
                        "'MOVIMENTO ' || mod(:i, 97), mod(:i, 7), mod(:i, 3), mod(:i, 1000) / 8.0); i = i + 1; end end"));
    // One row of aggregates over every column that was filled in; equal aggregates after the
    // restore stand for intact rows.
    const QString digest = QStringLiteral("select count(*), sum(id), sum(entrada), sum(saida), sum(valor), "
                                          "sum(char_length(historico)), max(data), min(codigo) from estfic");
    const QVariantList before = rows(digest).value(0);
    // ">=" because the demo data already has some ESTFIC rows.
    ASSERT_GE(before.value(0).toLongLong(), 1000000);
    leaveDatabase();

    const auto db = backup::CurrentDatabase();
    const QString fbk = backup::Backup(db, folder());
    const backup::Verification v = backup::Verify(db, fbk);
    EXPECT_TRUE(v.ok()) << v.report().toStdString();

    const QString restored = m_root.filePath(QStringLiteral("restaurado.fdb"));
    backup::RestoreIntoNewFile(db, fbk, restored);
    fb::Connection c;
    c.open(restored, TLogon::connectionUser(), TLogon::connectionPassword());
    QueryScope q(digest, {}, &c);
    ASSERT_TRUE(q.next());
    // Compares the aggregates column by column, and the failure message gives the column index.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(q.value(i), before[i]) << "column " << i;
}

TEST_F(BackupJobsTest, ServerDatabaseIsCopiedToThisWorkstation)
{
    // Runs only when a test server is set up.
    if (testServer().isEmpty())
        GTEST_SKIP() << "no test server";
    ASSERT_TRUE(reconnectThroughServer());   // the server, not this process, holds the file
    // Writes the setup files that point CurrentDatabase at the server, which the next ASSERT
    // checks.
    pointAtServer();
    const auto db = backup::CurrentDatabase();
    ASSERT_EQ(db.target.server, testServer());
    const QString fbk = backup::Backup(db, folder());
    // The backup made on the server reaches the local folder as a file that is not empty.
    EXPECT_GT(QFileInfo(fbk).size(), 0);
    const backup::Verification v = backup::Verify(db, fbk);
    EXPECT_TRUE(v.ok()) << v.report().toStdString();

    const QString restored = m_root.filePath(QStringLiteral("no-servidor.fdb"));
    backup::RestoreIntoNewFile(db, fbk, restored);
    // Both counts are read through the server, using the "server:path" form for the restored file
    // and for the live one.
    EXPECT_EQ(backup::CountRows(testServer() + u':' + restored), backup::CountRows(testServer() + u':' + databasePath()));
}

} // namespace
