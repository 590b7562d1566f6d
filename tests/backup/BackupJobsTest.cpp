#include "backup/AutoBackup.h"
#include "backup/BackupJobs.h"

#include "data/Audit.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/Paths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTextStream>
#include <sys/stat.h>

namespace {

class BackupJobsTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }

    QString folder() const { return m_root.filePath(QStringLiteral("copias")); }

    // The data module lets go of the file, as the program does when it ends.
    void leaveDatabase() { dm().close(); }

    void pointAtServer()
    {
        QFile f(vx::Paths::setupRedeIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testServer().toLatin1() + "\r\n");
        QFile path(vx::Paths::serverPathIni());
        ASSERT_TRUE(path.open(QIODevice::WriteOnly));
        path.write(databasePath().toUtf8() + "\r\n");
    }

    // vardenix-backup as a user starts it from the menu: a process of its own, which finds the
    // engine's folders by itself, with this test's files as its ~/Tramela.
    struct ToolRun {
        int exitCode = -1;
        QString output;
    };
    ToolRun runTool(const QStringList &arguments, const QByteArray &input = QByteArray())
    {
        const QString home = m_root.filePath(QStringLiteral("casa"));
        if (!QFileInfo::exists(home + QStringLiteral("/Tramela"))) {
            QDir().mkpath(home);
            QFile::link(m_root.path(), home + QStringLiteral("/Tramela"));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("FIREBIRD"));
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VX_BACKUP_PROGRAM), arguments);
        ToolRun r;
        if (!p.waitForStarted(30000))
            return r;
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(180000))
            p.kill();
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return r;
    }

    static mode_t modeOf(const QString &path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    static qint64 rowsOf(const QVector<QPair<QString, qint64>> &counts, const QString &table)
    {
        for (const auto &[t, n] : counts)
            if (t == table)
                return n;
        return -1;
    }
};

TEST_F(BackupJobsTest, BackupVerifiesAndRestoresIntoANewFileWithEveryRow)
{
    exec(QStringLiteral("update EMPRESA set EMPRESA = 'PADARIA SÃO JOÃO'"));
    const auto db = backup::CurrentDatabase();
    const QString fbk = backup::Backup(db, folder());
    EXPECT_TRUE(QFileInfo(fbk).fileName().startsWith(QStringLiteral("ESTFBTRAMELA22_")));
    EXPECT_TRUE(fbk.endsWith(QStringLiteral(".fbk")));
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("*.parcial")}, QDir::Files).isEmpty());

    const backup::Verification v = backup::Verify(db, fbk);
    EXPECT_TRUE(v.ok()) << v.report().toStdString();
    EXPECT_GE(v.tables.size(), 10);

    const QString restored = m_root.filePath(QStringLiteral("restaurado.fdb"));
    backup::RestoreIntoNewFile(db, fbk, restored);
    const auto source = backup::CountRows(databasePath());
    EXPECT_EQ(backup::CountRows(restored), source);
    EXPECT_GT(rowsOf(source, QStringLiteral("ESTFIC")), 0);
    fb::Connection c;
    c.open(restored, TLogon::connectionUser(), TLogon::connectionPassword());
    EXPECT_EQ(Scalar(QStringLiteral("select EMPRESA from EMPRESA"), {}, &c).toString(), QStringLiteral("PADARIA SÃO JOÃO"));
}

TEST_F(BackupJobsTest, RefusalsLeaveNothingBehind)
{
    const auto db = backup::CurrentDatabase();
    const QString fbk = backup::Backup(db, folder());

    // A restore never overwrites: the live file is refused as a "new" file.
    EXPECT_THROW(backup::RestoreIntoNewFile(db, fbk, databasePath()), vx::DbError);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from PRODUTOS")).toInt(), 0);

    // A database that does not exist gives an error and no backup file, whole or partial.
    backup::DatabaseInUse missing = db;
    missing.path = m_root.filePath(QStringLiteral("nao-existe.fdb"));
    const QString empty = m_root.filePath(QStringLiteral("vazia"));
    EXPECT_THROW(backup::Backup(missing, empty), vx::DbError);
    EXPECT_TRUE(QDir(empty).entryList(QDir::Files).isEmpty());

    // A backup that is not one restores nothing.
    const QString junk = m_root.filePath(QStringLiteral("lixo.fbk"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(QByteArray(4096, 'x'));
    j.close();
    EXPECT_THROW(backup::RestoreIntoNewFile(db, junk, m_root.filePath(QStringLiteral("novo.fdb"))), vx::DbError);
}

// A backup is judged by what it holds, never by the live database: work after the backup leaves
// it sound; a cut, a damaged or an incomplete one is caught; one without its record of contents
// (older, or from elsewhere) is checked by the restore and the validation alone, and says so.
TEST_F(BackupJobsTest, VerifyJudgesABackupByWhatItHolds)
{
    const auto db = backup::CurrentDatabase();
    qint64 groups = 0;   // in the backup the case made
    struct Case {
        const char *name;
        std::function<void(const QString &fbk)> after;
        bool sound;
        const char *says;   // in the problems, or in the summary of a sound one
    };
    const std::vector<Case> cases = {
        {"logins and postings after the backup",
         [this](const QString &) {
             for (int i = 0; i < 3; ++i)
                 WriteAuditLine(QStringLiteral("Entrou no sistema nessa data e hora "));
             exec(QStringLiteral("insert into ESTFIC (ID, CODIGO, DATA, HISTORICO, ENTRADA, SAIDA) "
                                 "values (gen_id(ESTFIC, 1), '000001', current_date, 'ENTRADA', 5, 0)"));
             exec(QStringLiteral("insert into TIPOS (ID, CODIGO, NOME) values (99, 99, 'NOVO GRUPO')"));
             exec(QStringLiteral("delete from LOGS where ID = (select min(ID) from LOGS)"));
         },
         true, "Backup verificado: restaurado numa cópia com todos os registros"},
        {"no record of contents",
         [](const QString &fbk) { QFile::remove(backup::ContentsFile(fbk)); },
         true, "não tem o registro do que gravou em cada tabela"},
        {"cut in half",
         [](const QString &fbk) {
             QFile f(fbk);
             f.resize(f.size() / 2);
         },
         false, "o arquivo não é mais o que o backup gravou"},
        {"bytes overwritten in the middle",
         [](const QString &fbk) {
             QFile f(fbk);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(f.size() / 2);
             f.write(QByteArray(64, '\0'));
         },
         false, "o arquivo não é mais o que o backup gravou"},
        {"a table restored with fewer records than the backup wrote",
         [this, &groups](const QString &fbk) {
             groups = scalar(QStringLiteral("select count(*) from TIPOS")).toLongLong();
             QFile f(backup::ContentsFile(fbk));
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             QByteArray text = f.readAll();
             f.close();
             const QByteArray line = "tabela TIPOS " + QByteArray::number(groups) + '\n';
             ASSERT_TRUE(text.contains(line)) << text.toStdString();
             text.replace(line, "tabela TIPOS " + QByteArray::number(groups + 1) + '\n');
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(text);
         },
         false, "TIPOS (backup "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fbk = backup::Backup(db, folder(), {}, QString(), QDateTime::currentDateTime().addSecs(&c - cases.data()));
        c.after(fbk);
        try {
            const backup::Verification v = backup::Verify(db, fbk);
            EXPECT_EQ(v.ok(), c.sound) << v.report().toStdString();
            const QString said = c.sound ? v.summary() : v.problems().join(u'\n');
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
            if (!c.sound) {
                EXPECT_TRUE(v.summary().startsWith(QStringLiteral("O backup NÃO confere: "))) << v.summary().toStdString();
            }
            if (std::string(c.name).find("fewer") != std::string::npos) {
                EXPECT_TRUE(v.report().contains(QStringLiteral("TIPOS: backup %1, cópia %2  <-- DIFERENTE").arg(groups + 1).arg(groups)))
                    << v.report().toStdString();
            }
        } catch (const vx::DbError &e) {
            EXPECT_FALSE(c.sound) << "a sound backup did not restore: " << e.message().toStdString();
        }
    }
    // The record holds what the service reported writing, and the live tables were counted nowhere.
    const auto contents = backup::ReadContents(backup::Backup(db, folder(), {}, QStringLiteral("_x")));
    ASSERT_TRUE(contents.has_value());
    EXPECT_TRUE(contents->counted);
    EXPECT_EQ(rowsOf(contents->tables, QStringLiteral("TIPOS")), scalar(QStringLiteral("select count(*) from TIPOS")).toLongLong());
    EXPECT_EQ(rowsOf(contents->tables, QStringLiteral("ESTFIC")), scalar(QStringLiteral("select count(*) from ESTFIC")).toLongLong());
}

TEST_F(BackupJobsTest, ReplacingTheLiveDatabaseKeepsASafetyCopyFirst)
{
    const auto db = backup::CurrentDatabase();
    const QString fbk = backup::Backup(db, folder());
    const int products = scalar(QStringLiteral("select count(*) from PRODUTOS")).toInt();
    exec(QStringLiteral("delete from PRODUTOS"));

    // Refused while a workstation (here, the data module) is connected: nothing replaced.
    EXPECT_THROW(backup::ReplaceDatabase(db, fbk, folder()), vx::DbError);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PRODUTOS")).toInt(), 0);

    leaveDatabase();
    const QString safety = backup::ReplaceDatabase(db, fbk, folder());
    EXPECT_TRUE(safety.contains(QStringLiteral("_antes-da-restauracao")));
    EXPECT_EQ(rowsOf(backup::CountRows(databasePath()), QStringLiteral("PRODUTOS")), products);

    // The safety copy holds the database as it was just before: without products.
    const QString before = m_root.filePath(QStringLiteral("antes.fdb"));
    backup::RestoreIntoNewFile(db, safety, before);
    EXPECT_EQ(rowsOf(backup::CountRows(before), QStringLiteral("PRODUTOS")), 0);
}

// A large shop's ledger: a million rows come back whole, counted by the verify and summed here.
TEST_F(BackupJobsTest, AMillionRowLedgerRoundTripsIntact)
{
    exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 1000000) do begin "
                        "insert into estfic (id, codigo, data, historico, entrada, saida, valor) values ("
                        "gen_id(ESTFIC, 1), lpad(mod(:i, 20000) + 1, 6, '0'), dateadd(mod(:i, 1500) day to date '2021-01-01'), "
                        "'MOVIMENTO ' || mod(:i, 97), mod(:i, 7), mod(:i, 3), mod(:i, 1000) / 8.0); i = i + 1; end end"));
    const QString digest = QStringLiteral("select count(*), sum(id), sum(entrada), sum(saida), sum(valor), "
                                          "sum(char_length(historico)), max(data), min(codigo) from estfic");
    const QVariantList before = rows(digest).value(0);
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
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(q.value(i), before[i]) << "column " << i;
}

// The program has the local file open (here, this process's data module) while the backup tool,
// started from the menu, backs it up and verifies the backup: both run the embedded engine with
// the shared lock manager through the user's own lock folder.
TEST_F(BackupJobsTest, TheToolBacksUpAndVerifiesWhileTheProgramHasTheLocalFileOpen)
{
    ASSERT_TRUE(dm().isConnected());
    WriteAuditLine(QStringLiteral("Entrou no sistema nessa data e hora "));
    const ToolRun made = runTool({QStringLiteral("--backup")});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const auto m = QRegularExpression(QStringLiteral("Backup gravado em (.+\\.fbk)")).match(made.output);
    ASSERT_TRUE(m.hasMatch()) << made.output.toStdString();
    const QString fbk = m.captured(1).trimmed();
    EXPECT_TRUE(QFileInfo::exists(fbk)) << fbk.toStdString();
    EXPECT_TRUE(QFileInfo::exists(backup::ContentsFile(fbk)));

    // The program goes on working meanwhile, and the backup stays sound.
    WriteAuditLine(QStringLiteral("Entrou no sistema nessa data e hora "));
    const ToolRun checked = runTool({QStringLiteral("--verificar"), fbk});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
    EXPECT_TRUE(checked.output.contains(QStringLiteral("Backup verificado: restaurado numa cópia com todos os registros")))
        << checked.output.toStdString();
    EXPECT_GT(scalar(QStringLiteral("select count(*) from LOGS")).toInt(), 0);

    // What the tool made is its user's alone.
    EXPECT_EQ(modeOf(QFileInfo(fbk).absolutePath()), mode_t(0700));
    EXPECT_EQ(modeOf(fbk), mode_t(0600));
    EXPECT_EQ(modeOf(backup::ContentsFile(fbk)), mode_t(0600));
}

// Backups hold every row and the password hashes: folder 0700, files 0600, the partial file
// while it is written, the record beside it, the safety copy and the log included, in the
// program's own process too (whose other files follow the user's umask).
TEST_F(BackupJobsTest, BackupsAreReadableByTheirUserOnly)
{
    const mode_t oldMask = ::umask(022);
    const auto db = backup::CurrentDatabase();
    const QString defaultFolder = vx::Paths::inEstoque(QStringLiteral("Backup"));
    ASSERT_TRUE(QDir().mkpath(defaultFolder));
    ::chmod(QFile::encodeName(defaultFolder).constData(), 0755);   // as an earlier version left it
    std::vector<std::pair<QString, mode_t>> seen;
    const QString made = backup::Backup(db, backup::BackupFolder(), [&](qint64) {
        for (const QString &name : QDir(defaultFolder).entryList({QStringLiteral("*.parcial")}, QDir::Files))
            seen.push_back({name, modeOf(QDir(defaultFolder).filePath(name))});
        return true;
    });
    const QString elsewhere = m_root.filePath(QStringLiteral("nova/pasta"));
    const QString second = backup::Backup(db, elsewhere);
    backup::AppendLog(elsewhere, vxtest::fixedNow(), QStringLiteral("backup"), second, 1, QStringLiteral("OK"));
    leaveDatabase();
    const QString safety = backup::ReplaceDatabase(db, made, elsewhere);
    ::umask(oldMask);

    EXPECT_FALSE(seen.empty()) << "the partial file was never seen";
    for (const auto &[name, mode] : seen)
        EXPECT_EQ(mode, mode_t(0600)) << name.toStdString();
    const std::vector<std::pair<QString, mode_t>> expected = {
        {defaultFolder, 0700}, {made, 0600}, {backup::ContentsFile(made), 0600},
        {elsewhere, 0700}, {second, 0600}, {backup::ContentsFile(second), 0600},
        {safety, 0600}, {backup::ContentsFile(safety), 0600}, {backup::LogFile(elsewhere), 0600},
    };
    for (const auto &[path, mode] : expected)
        EXPECT_EQ(modeOf(path), mode) << path.toStdString();
}

TEST_F(BackupJobsTest, ServerDatabaseIsCopiedToThisWorkstation)
{
    if (testServer().isEmpty())
        GTEST_SKIP() << "no test server";
    ASSERT_TRUE(reconnectThroughServer());   // the server, not this process, holds the file
    pointAtServer();
    const auto db = backup::CurrentDatabase();
    ASSERT_EQ(db.target.server, testServer());
    const QString fbk = backup::Backup(db, folder());
    EXPECT_GT(QFileInfo(fbk).size(), 0);
    const backup::Verification v = backup::Verify(db, fbk);
    EXPECT_TRUE(v.ok()) << v.report().toStdString();

    const QString restored = m_root.filePath(QStringLiteral("no-servidor.fdb"));
    backup::RestoreIntoNewFile(db, fbk, restored);
    EXPECT_EQ(backup::CountRows(testServer() + u':' + restored), backup::CountRows(testServer() + u':' + databasePath()));
}

} // namespace
