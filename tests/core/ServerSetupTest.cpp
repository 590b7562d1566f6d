// scripts/server-setup in its private mode: a Firebird server of its own in a folder, on the
// loopback address, reached by the program through the line the script prints.
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "data/Schema.h"
#include "core/Session.h"
#include "base/Paths.h"
#include "base/WorkstationFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <sys/stat.h>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// The script is located from the test sources' folder at build time, so the tests run the copy
// that sits beside them.
const QString kScript = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../scripts/server-setup");

// Result of one script run. exitCode stays -1 when the script crashed or was killed. Both streams
// are kept as UTF-8 text for the failure messages.
struct ScriptRun {
    int exitCode = -1;
    QString out, err;
    QString lastLine() const { return out.trimmed().split(u'\n').last(); }
};

// Runs the setup script with the given arguments and passes the backup program to it through
// VARDENIX_BACKUP. By default this is the program the build made; one test swaps in copies kept in
// other folders.
ScriptRun runScript(const QStringList &args, const QString &backupProgram = QStringLiteral(VX_BACKUP_PROGRAM))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARDENIX_BACKUP"), backupProgram);
    p.setProcessEnvironment(env);
    p.start(kScript, args);
    ScriptRun r;
    // On a timeout the process is killed and reaped. Its crash status then turns exitCode into -1,
    // so the caller's check fails and shows whatever output there was.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Reads a whole file as UTF-8. A missing or unreadable file reads as an empty string, which
// callers compare against instead of failing.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// isql against the private server, as a client whose engine settings are those of FOLDER.
struct IsqlRun {
    // ok is true only when isql exited normally with code zero and its output names no failed
    // statement. out holds standard output followed by standard error.
    bool ok = false;
    QString out;
};
// FIREBIRD points the client library at FOLDER, so isql uses that folder's firebird.conf and
// plugins. The tests use this to connect either with the server's own settings or with a client
// configured to refuse encryption. The SQL goes in on standard input, which is then closed so isql
// ends after the last statement.
IsqlRun isqlAs(const QString &folder, const QString &user, const QString &password, const QString &database, const QString &sql)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), folder);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), user, QStringLiteral("-password"), password,
                                        database});
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        p.kill();
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // Searching the text as well as the exit code catches a statement error that isql reports only
    // in its output.
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !out.contains(QStringLiteral("Statement failed")), out};
}

// Fixture for the script tests. Each test gets a fresh temporary folder for its private server and
// starts with no database connection.
class ServerSetupTest : public vxtest::DbTest {
protected:
    // No connection at set-up, because the database these tests reach exists only after the script
    // has run.
    bool connectOnSetUp() const override { return false; }
    // Stops the private server before the base tear-down and before m_server's destructor deletes
    // its folder, so no server keeps running on a removed directory. The --stop run's result is
    // ignored.
    void TearDown() override
    {
        if (m_server.isValid())
            runScript({QStringLiteral("--dir"), m_server.path(), QStringLiteral("--stop")});
        DbTest::TearDown();
    }

    // What the workstation's program sees with this SetupRede.Ini (and SetupServidor.Ini, when given).
    QString companyThrough(const QString &line, const QString &serverPath = QString())
    {
        // The workstation's network file holds only the line the script printed.
        EXPECT_TRUE(vx::WriteWorkstationLines(vx::Paths::setupRedeIni(), {line}));
        // Removed first so that a call without serverPath does not reuse an alias an earlier call
        // wrote.
        QFile::remove(vx::Paths::serverPathIni());
        if (!serverPath.isEmpty()) {
            EXPECT_TRUE(vx::WriteWorkstationLines(vx::Paths::serverPathIni(), {serverPath}));
        }
        // A connection error would open the TFormErro dialog and wait. This handler records a
        // failure with the logon's last error and rejects the dialog, so the test continues
        // instead of hanging.
        modals.on(QStringLiteral("TFormErro"), [](QDialog &d) {
            ADD_FAILURE() << "server not reached: " << TLogon::current()->lastError().toStdString();
            d.reject();
            return int(QDialog::Rejected);
        });
        // Each call starts from a reset session and a new logon, so the connection is made from
        // the files just written.
        ResetSession();
        TLogon logon;
        logon.DataModuleCreate();
        // An empty result tells the caller the server was not reached; the dialog handler has
        // already failed the test.
        if (!logon.isConnected())
            return QString();
        // The address the program used must be exactly the printed line, with no rewriting of
        // address or port.
        EXPECT_EQ(ServerAddress, line);
        // The tests compare this with a fixed company name, so a different database answering
        // would give a different result.
        return Scalar(QStringLiteral("select empresa from empresa")).toString();
    }

    // The folder passed to the script with --dir. It is deleted with the fixture, after TearDown
    // has stopped the server in it.
    QTemporaryDir m_server;
};

TEST_F(ServerSetupTest, APrivateServerOnLoopbackIsReachedThroughThePrintedLine)
{
    ASSERT_TRUE(m_server.isValid());
    // The shop's own SYSDBA password, in the workstation's SetupBanco.Ini.
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::connectionIni(), {QStringLiteral("SYSDBA"), QStringLiteral("senha d'loja")}));
    // The database the shop already has.
    const QString existing = m_root.filePath(QStringLiteral("loja.fdb"));
    // The database passed with --database is a copy, so the template file itself never changes.
    ASSERT_TRUE(QFile::copy(vxtest::oldTemplateDatabase(), existing));
    // The address comes last, and the script must bind the server to it. The same arguments are
    // reused for the second run below.
    const QStringList args = {QStringLiteral("--dir"), m_server.path(), QStringLiteral("--setup-banco"), vx::Paths::connectionIni(),
                              QStringLiteral("--database"), existing, QStringLiteral("127.0.0.1")};

    // The first run sets up and starts the server and prints the connection line last.
    const ScriptRun first = runScript(args);
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    const QString line = first.lastLine();
    // The line is address, slash, port, so a workstation can use it as written.
    EXPECT_TRUE(line.startsWith(QStringLiteral("127.0.0.1/"))) << line.toStdString();
    // The script writes nothing into this side's SetupRede.Ini, so readServerAddress still finds
    // no address.
    EXPECT_EQ(TLogon::readServerAddress(), QString()) << "no SetupRede.Ini written on this side";

    // By the path every workstation asks for, and by the alias named in SetupServidor.Ini.
    EXPECT_EQ(companyThrough(line), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));
    // The same server, reached this time through the alias given in SetupServidor.Ini.
    EXPECT_EQ(companyThrough(line, QStringLiteral("ESTFBTRAMELA22")), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));
    const QString port = line.section(u'/', 1);
    fb::Connection elsewhere;
    EXPECT_THROW(elsewhere.open(QStringLiteral("127.0.0.2/") + port + QStringLiteral(":ESTFBTRAMELA22"), TLogon::connectionUser(),
                                TLogon::connectionPassword()),
                 vx::DbError)
        << "it listens on the given address only";

    // ScriptRun again, after the administrator added a line of their own: nothing of theirs or of the
    // database changes, and the same line is printed.
    QFile aliases(QDir(m_server.path()).filePath(QStringLiteral("databases.conf")));
    // The administrator's own alias, appended to databases.conf before the rerun.
    ASSERT_TRUE(aliases.open(QIODevice::Append));
    aliases.write("outra = /srv/outra.fdb\n");
    aliases.close();
    // Snapshot of both configuration files. A missing file contributes an empty string, so if it
    // appeared later that would show as a change.
    const auto contents = [this] {
        QStringList out;
        for (const char *f : {"firebird.conf", "databases.conf"}) {
            QFile file(QDir(m_server.path()).filePath(QString::fromLatin1(f)));
            out << (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
        }
        return out;
    };
    {
        // Changes the database through the printed line, so a rerun that replaced or rebuilt the
        // database would lose this value.
        fb::Connection c;
        c.open(line + QStringLiteral(":ESTFBTRAMELA22"), TLogon::connectionUser(), TLogon::connectionPassword());
        fb::Statement st(c);
        st.prepare(QStringLiteral("update empresa set cidade = 'ITABUNA'"));
        st.execute();
    }
    // Taken after the update and before the rerun, so only the rerun's own effects can make the
    // snapshots differ.
    const QStringList before = contents();
    const ScriptRun second = runScript(args);
    ASSERT_EQ(second.exitCode, 0) << second.out.toStdString() << second.err.toStdString();
    EXPECT_EQ(second.lastLine(), line);
    // Joined into one string so that any difference shows in full in the failure message.
    EXPECT_EQ(contents().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    // Makes sure the two snapshots do not match only because both files were empty or unreadable.
    EXPECT_TRUE(before.last().contains(QStringLiteral("outra = /srv/outra.fdb")));
    {
        fb::Connection c;
        c.open(line + QStringLiteral(":ESTFBTRAMELA22"), TLogon::connectionUser(), TLogon::connectionPassword());
        fb::Statement st(c);
        st.prepare(QStringLiteral("select cidade from empresa"));
        st.execute();
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.value(0).toString(), QStringLiteral("ITABUNA")) << "the database is the one written before";
    }

    // A wrong password in SetupBanco.Ini is refused by the server.
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::connectionIni(), {QStringLiteral("SYSDBA"), QStringLiteral("plorvidux")}));
    // The credentials are fetched after the file was rewritten with the same user and another
    // password, so this attempt uses that password.
    fb::Connection wrong;
    EXPECT_THROW(wrong.open(line + QStringLiteral(":ESTFBTRAMELA22"), TLogon::connectionUser(), TLogon::connectionPassword()),
                 vx::DbError);
}

// The workstations get the shop's own user, owner of the database; SYSDBA's password (the default
// here) is replaced and stays in a file of the server's that only its owner reads.
TEST_F(ServerSetupTest, TheWorkstationsGetTheShopsUserAndSysdbasPasswordStaysOnTheServer)
{
    ASSERT_TRUE(m_server.isValid());
    // This folder does not exist yet, so the script must create it along with the file.
    const QString setupBanco = m_root.filePath(QStringLiteral("servidor/SetupBanco.Ini"));   // none yet: the default
    const QString existing = m_root.filePath(QStringLiteral("loja.fdb"));
    ASSERT_TRUE(QFile::copy(vxtest::oldTemplateDatabase(), existing));
    const QStringList args = {QStringLiteral("--dir"), m_server.path(), QStringLiteral("--setup-banco"), setupBanco,
                              QStringLiteral("--database"), existing, QStringLiteral("127.0.0.1")};
    const ScriptRun run = runScript(args);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QString line = run.lastLine();

    // The two printed lines a workstation's SetupBanco.Ini needs, and the same two in the server's file.
    const QStringList out = run.out.trimmed().split(u'\n');
    // Whole output lines are compared, so a line reading exactly SYSDBA would mean the
    // administrator's user was printed for the workstations.
    EXPECT_FALSE(out.contains(QStringLiteral("SYSDBA"))) << run.out.toStdString();
    // The password is the line right after VARDENIX. value() gives an empty string past the end of
    // the list, which then fails the length check.
    const qsizetype at = out.indexOf(QStringLiteral("VARDENIX"));
    ASSERT_GE(at, 0) << run.out.toStdString();
    const QString password = out.value(at + 1);
    // The generated password must be at least 20 characters long.
    EXPECT_GE(password.size(), 20);
    EXPECT_EQ(vx::ReadWorkstationLines(setupBanco), (QStringList{QStringLiteral("VARDENIX"), password}));
    // Neither group nor others may read the file that now holds the shop's password.
    EXPECT_EQ(QFile::permissions(setupBanco) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions{});

    // SYSDBA's new password: on the server only, readable by its owner alone, and nowhere in the
    // workstation's file or in what was printed for the workstations.
    const QString sysdbaFile = QDir(m_server.path()).filePath(QStringLiteral("segredos/sysdba.senha"));
    // The new SYSDBA password must also be at least 20 characters long.
    const QString sysdba = readAll(sysdbaFile).trimmed();
    EXPECT_GE(sysdba.size(), 20);
    // Clearing the owner's and the current user's read and write flags must leave nothing: no
    // execute bit, and no access for group or others.
    EXPECT_EQ(QFile::permissions(sysdbaFile) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                 | QFileDevice::WriteUser),
              QFileDevice::Permissions{});
    EXPECT_FALSE(run.out.contains(sysdba));
    EXPECT_FALSE(readAll(setupBanco).contains(sysdba));
    // The first run found SYSDBA's password weak and says so; the rerun below must not say it
    // again.
    EXPECT_TRUE(run.out.contains(QStringLiteral("senha do SYSDBA era fraca"))) << run.out.toStdString();
    const QString database = line + QStringLiteral(":ESTFBTRAMELA22");
    // The saved SYSDBA password works with the server's own client settings.
    EXPECT_TRUE(isqlAs(m_server.path(), QStringLiteral("SYSDBA"), sysdba, database, QStringLiteral("select 1 from rdb$database;")).ok);
    fb::Connection withDefault;
    // The password given here no longer opens SYSDBA.
    EXPECT_THROW(withDefault.open(database, QStringLiteral("SYSDBA"), QStringLiteral("plorvidux")), vx::DbError);

    // This side now logs in the way the workstations will, with the shop's user and password.
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::connectionIni(), {QStringLiteral("VARDENIX"), password}));
    EXPECT_EQ(companyThrough(line), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));

    // Run again: the same passwords, nothing printed about SYSDBA's.
    const ScriptRun again = runScript(args);
    // The rerun must keep both passwords rather than generate new ones.
    ASSERT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
    EXPECT_EQ(vx::ReadWorkstationLines(setupBanco).value(1), password);
    EXPECT_EQ(readAll(sysdbaFile).trimmed(), sysdba);
    EXPECT_FALSE(again.out.contains(QStringLiteral("SYSDBA era fraca")));

    // The nightly backup: run as its unit would, with the unit's environment, as the shop's user
    // (only the database's owner may back it up), and its first verification restores a copy
    // where the server's engine settings allow it.
    const QString unitText = readAll(QDir(m_server.path()).filePath(QStringLiteral("systemd/vardenix-backup.service")));
    // An empty text means the unit file was not written. In that case the test stops and shows the
    // rerun's output.
    ASSERT_FALSE(unitText.isEmpty()) << again.out.toStdString();
    const QStringList unitLines = unitText.split(u'\n');
    // Each hardening setting must appear as a line of its own, written exactly like this.
    for (const char *expected : {"User=firebird", "StateDirectory=vardenix", "PrivateTmp=yes", "ProtectSystem=strict", "UMask=0077",
                                 "NoNewPrivileges=yes"})
        EXPECT_TRUE(unitLines.contains(QString::fromLatin1(expected))) << expected << "\n" << unitText.toStdString();
    QString command;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Builds the backup's environment from the unit's Environment= lines. mid(12) drops
    // "Environment=", and the split happens only at the first '=', so "Environment=A=b=c" gives
    // the name A and the value b=c.
    for (const QString &l : unitLines) {
        if (l.startsWith(QStringLiteral("Environment="))) {
            const QString assignment = l.mid(12);
            env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
        }
        // mid(10) drops "ExecStart=", which leaves the program path followed by its argument.
        if (l.startsWith(QStringLiteral("ExecStart=")))
            command = l.mid(10);
    }
    EXPECT_TRUE(command.endsWith(QStringLiteral(" --automatico"))) << command.toStdString();
    // The script must have written the shop's two lines under the HOME the unit gives the backup.
    const QString home = env.value(QStringLiteral("HOME"));
    EXPECT_EQ(vx::ReadWorkstationLines(QDir(home).filePath(QStringLiteral("Tramela/Estoque/SetupBanco.Ini"))),
              (QStringList{QStringLiteral("VARDENIX"), password}));
    QFile timer(QDir(m_server.path()).filePath(QStringLiteral("systemd/vardenix-backup.timer")));
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
    // In systemd's calendar form, "*-*-* 02:30" means every day at 02:30.
    EXPECT_TRUE(timer.readAll().contains("OnCalendar=*-*-* 02:30"));
    QProcess backup;
    backup.setProcessEnvironment(env);
    // The program is the command without its last space-separated word, and --automatico is passed
    // as a separate argument. The backup runs as the test's user with the unit's environment, not
    // under systemd.
    backup.start(command.section(u' ', 0, -2), {QStringLiteral("--automatico")});
    ASSERT_TRUE(backup.waitForFinished(120000));
    EXPECT_EQ(backup.exitCode(), 0) << backup.readAllStandardOutput().toStdString() << backup.readAllStandardError().toStdString();
    const QDir backups(QDir(m_server.path()).filePath(QStringLiteral("backups")));
    // Exactly one automatic backup file is expected, so an extra file and a missing one both fail.
    EXPECT_EQ(backups.entryList({QStringLiteral("*_automatico.fbk")}, QDir::Files).size(), 1);
    const QString log = readAll(backups.filePath(QStringLiteral("backup.log")));
    // The log must show the verification step. It must not contain "not allowed", the error the
    // server gives for a path its DatabaseAccess setting forbids.
    EXPECT_TRUE(log.contains(QStringLiteral("verificação"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("not allowed"))) << log.toStdString();
}

// A shop that must keep the default (old workstations it cannot change yet) says so, and is warned;
// the workstations still get the shop's user.
TEST_F(ServerSetupTest, ManterSenhaKeepsTheDefaultWithAWarning)
{
    if (vxtest::testingOldShape())
        GTEST_SKIP() << "the same old-shaped file on either shape: run once";
    ASSERT_TRUE(m_server.isValid());
    // This folder does not exist yet; only the script writes into it.
    const QString setupBanco = m_root.filePath(QStringLiteral("nenhum/SetupBanco.Ini"));
    const QString existing = m_root.filePath(QStringLiteral("loja.fdb"));
    ASSERT_TRUE(QFile::copy(vxtest::oldTemplateDatabase(), existing));
    // --manter-senha keeps SYSDBA's current password instead of replacing it.
    const ScriptRun run = runScript({QStringLiteral("--dir"), m_server.path(), QStringLiteral("--setup-banco"), setupBanco,
                                     QStringLiteral("--manter-senha"), QStringLiteral("--database"), existing, QStringLiteral("127.0.0.1")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // The warning about keeping the default goes to standard error.
    EXPECT_TRUE(run.err.contains(QStringLiteral("senha padrão"))) << run.err.toStdString();
    // Even when SYSDBA keeps its password, the workstations' file names the shop's user.
    EXPECT_EQ(vx::ReadWorkstationLines(setupBanco).value(0), QStringLiteral("VARDENIX"));
    // No SetupBanco.Ini on this side: the program's default, SYSDBA with the kept password.
    EXPECT_EQ(companyThrough(run.lastLine()), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));
}

// A password a workstation's SetupBanco.Ini gave SYSDBA never stays on the server unless the shop
// asks; a weak one (a default, or under twelve characters) is named so either way.
TEST_F(ServerSetupTest, SysdbasPasswordFromTheWorkstationsIsReplacedUnlessKeptAndWeakOnesAreNamed)
{
    if (vxtest::testingOldShape())
        GTEST_SKIP() << "the same old-shaped file on either shape: run once";
    // keep says whether --manter-senha is passed, and kept says whether the workstation's password
    // must survive as SYSDBA's; the two agree in every case. A password counts as weak if it is
    // masterkey, Firebird's well-known default, or shorter than twelve characters. onzeletras1 has
    // eleven characters and is weak, while senha d'loja has exactly twelve and is not.
    struct Case { const char *password; bool keep; bool kept; const char *says; } cases[] = {
        {"masterkey", false, false, "era fraca"},
        {"1234", false, false, "era fraca"},
        {"onzeletras1", false, false, "era fraca"},
        {"senha d'loja", false, false, "que as estações conheciam"},
        {"masterkey", true, true, "senha fraca"},
        {"senha d'loja", true, true, "que as estações conheciam"},
    };
    ASSERT_TRUE(m_server.isValid());
    const QString existing = m_root.filePath(QStringLiteral("loja.fdb"));
    ASSERT_TRUE(QFile::copy(vxtest::oldTemplateDatabase(), existing));
    const QDir station(m_root.filePath(QStringLiteral("estacao")));
    ASSERT_TRUE(station.mkpath(QStringLiteral(".")));
    const QString setupBanco = station.filePath(QStringLiteral("SetupBanco.Ini"));
    const QString sysdbaFile = QDir(m_server.path()).filePath(QStringLiteral("segredos/sysdba.senha"));
    // The same server folder serves all six cases in turn.
    for (const Case &c : cases) {
        const QString given = QString::fromUtf8(c.password);
        SCOPED_TRACE(given.toStdString() + (c.keep ? " --manter-senha" : ""));
        // Each case is a server this script has not set up before: SYSDBA's password is the one
        // in the workstation's file.
        QFile::remove(sysdbaFile);
        // Rewritten each time, because the previous run replaced the file's first line with the
        // shop's user.
        ASSERT_TRUE(vx::WriteWorkstationLines(setupBanco, {QStringLiteral("SYSDBA"), given}));
        QStringList args = {QStringLiteral("--dir"), m_server.path(), QStringLiteral("--setup-banco"), setupBanco,
                            QStringLiteral("--database"), existing};
        if (c.keep)
            args << QStringLiteral("--manter-senha");
        // The address is appended last, after any --manter-senha.
        const ScriptRun run = runScript(args << QStringLiteral("127.0.0.1"));
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
        // The expected wording may appear on either output stream.
        EXPECT_TRUE((run.out + run.err).contains(QString::fromUtf8(c.says))) << run.out.toStdString() << run.err.toStdString();
        // The word fraca must appear exactly when the expected message contains it, so a strong
        // password is never called weak.
        EXPECT_EQ((run.out + run.err).contains(QStringLiteral("fraca")), std::string_view(c.says).find("fraca") != std::string_view::npos);
        const QString sysdba = readAll(sysdbaFile).trimmed();
        // The saved SYSDBA password equals the given one only in the cases where it was kept.
        EXPECT_EQ(sysdba == given, c.kept);
        const QString database = run.lastLine() + QStringLiteral(":ESTFBTRAMELA22");
        // Whatever the saved file holds must be SYSDBA's working password.
        EXPECT_TRUE(isqlAs(m_server.path(), QStringLiteral("SYSDBA"), sysdba, database, QStringLiteral("select 1 from rdb$database;")).ok);
        if (!c.kept) {
            // A replaced password must stop opening the database as SYSDBA.
            EXPECT_FALSE(isqlAs(m_server.path(), QStringLiteral("SYSDBA"), given, database, QStringLiteral("select 1 from rdb$database;")).ok);
        }
        // The workstation's file lost SYSDBA: it names the shop's user now.
        EXPECT_EQ(vx::ReadWorkstationLines(setupBanco).value(0), QStringLiteral("VARDENIX"));
    }
}

// A workstation logged in as the shop's user starts as the program does (the start-up upgrade
// adds columns and indexes to an older database) and works on every table and generator; the
// server's wire is encrypted whatever a later line of firebird.conf says, and it opens no
// database outside its data folder.
TEST_F(ServerSetupTest, TheShopsUserUpgradesAndWorksOnAnEncryptedServerThatOpensOnlyItsDataFolder)
{
    ASSERT_TRUE(m_server.isValid());
    const QString setupBanco = m_root.filePath(QStringLiteral("servidor/SetupBanco.Ini"));
    const QString existing = m_root.filePath(QStringLiteral("loja.fdb"));
    // This test uses the current-shape template, while the other tests copy the old-shape one.
    ASSERT_TRUE(QFile::copy(vxtest::templateDatabase(), existing));
    const QStringList args = {QStringLiteral("--dir"), m_server.path(), QStringLiteral("--setup-banco"), setupBanco,
                              QStringLiteral("--database"), existing, QStringLiteral("127.0.0.1")};
    const ScriptRun run = runScript(args);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QString line = run.lastLine();
    // The file the script wrote gives the shop's user on its first line and the password on its
    // second.
    const QStringList shop = vx::ReadWorkstationLines(setupBanco);
    ASSERT_EQ(shop.value(0), QStringLiteral("VARDENIX"));

    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::connectionIni(), shop));
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::setupRedeIni(), {line}));
    {
        // The workstation leaves before the script restarts the server.
        ResetSession();
        TLogon logon;
        logon.DataModuleCreate();
        ASSERT_TRUE(logon.isConnected()) << logon.lastError().toStdString();
        // The start-up upgrade runs as the shop's user and must finish without an exception.
        EXPECT_NO_THROW(UpgradeSchema());
        const QStringList missing = Schema::MissingSearchIndexes(logon.connection());
        // Creating the missing search indexes must report one creation per missing name, after
        // which none are missing.
        EXPECT_EQ(Schema::CreateSearchIndexes(logon.connection(), missing), missing.size());
        EXPECT_TRUE(Schema::MissingSearchIndexes(logon.connection()).isEmpty());
        // The NCM column must now exist on PRODUTOS; a valid result means the system table has a
        // row for it.
        EXPECT_TRUE(Scalar(QStringLiteral("select first 1 1 from rdb$relation_fields where rdb$relation_name = 'PRODUTOS' "
                                          "and rdb$field_name = 'NCM'"))
                        .isValid());
        QStringList tables, generators;
        {
            // Only user tables are listed. System relations have rdb$system_flag set, and a null
            // flag is counted as 0.
            QueryScope q(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"));
            while (q.next())
                tables << q.value(0).toString();
        }
        {
            QueryScope q(QStringLiteral("select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0"));
            while (q.next())
                generators << q.value(0).toString();
        }
        ASSERT_FALSE(tables.isEmpty());
        // Counting rows in each table proves the shop's user may read it. The name is quoted so
        // its exact case is used.
        for (const QString &t : tables)
            EXPECT_NO_THROW(Scalar(QStringLiteral("select count(*) from \"%1\"").arg(t))) << t.toStdString();
        for (const QString &g : generators)
            EXPECT_NO_THROW(Scalar(QStringLiteral("select gen_id(\"%1\", 0) from rdb$database").arg(g))) << g.toStdString();
        EXPECT_NO_THROW(Exec(QStringLiteral("update empresa set cidade = ?"), {QStringLiteral("ITABUNA")}));
        // Creating a table checks that the shop's user can also change the schema.
        EXPECT_NO_THROW(Exec(QStringLiteral("create table VX_TESTE_DONO (ID integer)")));
    }

    // A later line of the administrator's does not undo the server's block.
    const QString conf = QDir(m_server.path()).filePath(QStringLiteral("firebird.conf"));
    {
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::Append));
        // Lines that would turn encryption off, allow legacy authentication and open every path,
        // appended after the lines the script wrote.
        f.write("WireCrypt = Disabled\nAuthServer = Legacy_Auth\nDatabaseAccess = Full\n");
    }
    // The rerun must restore the server's settings despite the appended lines.
    const ScriptRun again = runScript(args);
    ASSERT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
    // Returns the trimmed value of the first line whose key matches, or an empty string when no
    // line has that key. Later duplicates are ignored, so these checks pass only if the script's
    // values come before the appended ones.
    const auto firstValue = [&conf](const QString &key) {
        for (const QString &l : readAll(conf).split(u'\n'))
            if (l.section(u'=', 0, 0).trimmed() == key)
                return l.section(u'=', 1).trimmed();
        return QString();
    };
    EXPECT_EQ(firstValue(QStringLiteral("WireCrypt")), QStringLiteral("Required"));
    EXPECT_EQ(firstValue(QStringLiteral("AuthServer")), QStringLiteral("Srp256, Srp"));
    // Databases are restricted to the server folder's data subfolder.
    EXPECT_TRUE(firstValue(QStringLiteral("DatabaseAccess")).startsWith(QStringLiteral("Restrict ") + QDir(m_server.path()).filePath(QStringLiteral("data"))))
        << firstValue(QStringLiteral("DatabaseAccess")).toStdString();

    // A client that will not encrypt (an old one's settings) is turned away; SYSDBA itself cannot
    // make a database outside the data folder.
    QTemporaryDir plainClient;
    // A client folder that shares the server's plugins, libraries and messages through symbolic
    // links. It differs only in a firebird.conf that disables wire encryption.
    for (const char *f : {"plugins", "lib", "firebird.msg", "plugins.conf"})
        ASSERT_TRUE(QFile::link(QDir(m_server.path()).filePath(QString::fromLatin1(f)), plainClient.filePath(QString::fromLatin1(f))));
    {
        QFile f(plainClient.filePath(QStringLiteral("firebird.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("WireCrypt = Disabled\n");
    }
    const QString database = line + QStringLiteral(":ESTFBTRAMELA22");
    const QString select = QStringLiteral("select count(*) from empresa;");
    // Control case: the same query with the server's own client settings succeeds.
    EXPECT_TRUE(isqlAs(m_server.path(), shop.value(0), shop.value(1), database, select).ok);
    const IsqlRun plain = isqlAs(plainClient.path(), shop.value(0), shop.value(1), database, select);
    EXPECT_FALSE(plain.ok);
    // The refusal must concern encryption and not some other failure.
    EXPECT_TRUE(plain.out.contains(QStringLiteral("encryption"))) << plain.out.toStdString();
    const QString sysdba = readAll(QDir(m_server.path()).filePath(QStringLiteral("segredos/sysdba.senha"))).trimmed();
    const QString outside = m_root.filePath(QStringLiteral("fora.fdb"));
    // SYSDBA, connected to the allowed database, tries to create a database outside the data
    // folder. The file must not appear, and the server must report its configuration error.
    const IsqlRun create = isqlAs(m_server.path(), QStringLiteral("SYSDBA"), sysdba, database,
                                  QStringLiteral("create database '%1:%2' user 'SYSDBA' password '%3';").arg(line, outside, sysdba));
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_TRUE(create.out.contains(QStringLiteral("not allowed by server configuration"))) << create.out.toStdString();

    // Asked for on purpose, a plain connection is let in.
    const ScriptRun allowing = runScript(QStringList{QStringLiteral("--permitir-sem-criptografia")} + args);
    // --permitir-sem-criptografia is placed before the usual arguments and must be reported on
    // standard error.
    ASSERT_EQ(allowing.exitCode, 0) << allowing.out.toStdString() << allowing.err.toStdString();
    EXPECT_TRUE(allowing.err.contains(QStringLiteral("sem criptografia"))) << allowing.err.toStdString();
    // Encryption becomes optional rather than required, so the plain client's query now succeeds.
    EXPECT_EQ(firstValue(QStringLiteral("WireCrypt")), QStringLiteral("Enabled"));
    EXPECT_TRUE(isqlAs(plainClient.path(), shop.value(0), shop.value(1), database, select).ok);
}

// A database a previous setup gave to SYSDBA becomes the shop user's, and the old file stays.
TEST_F(ServerSetupTest, ADatabaseOfSysdbaIsRebuiltAsTheShopsAndTheOldFileKept)
{
    if (vxtest::testingOldShape())
        GTEST_SKIP() << "the same old-shaped file on either shape: run once";
    ASSERT_TRUE(m_server.isValid());
    const QDir data(QDir(m_server.path()).filePath(QStringLiteral("data")));
    ASSERT_TRUE(data.mkpath(QStringLiteral(".")));
    // The database already sits in the data folder under the alias's file name, as a previous
    // setup would leave it, so no --database argument is given.
    ASSERT_TRUE(QFile::copy(vxtest::oldTemplateDatabase(), data.filePath(QStringLiteral("ESTFBTRAMELA22.FDB"))));
    const QString setupBanco = m_root.filePath(QStringLiteral("servidor/SetupBanco.Ini"));
    const ScriptRun run = runScript({QStringLiteral("--dir"), m_server.path(), QStringLiteral("--setup-banco"), setupBanco,
                                     QStringLiteral("127.0.0.1")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // The old file is kept once, renamed with an .antes- suffix.
    EXPECT_EQ(data.entryList({QStringLiteral("ESTFBTRAMELA22.FDB.antes-*")}, QDir::Files).size(), 1) << run.out.toStdString();
    const QStringList shop = vx::ReadWorkstationLines(setupBanco);
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::connectionIni(), shop));
    EXPECT_EQ(companyThrough(run.lastLine()), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));
    fb::Connection c;
    // A separate connection with the shop's credentials, passed to Scalar so the owner query runs
    // on it.
    c.open(run.lastLine() + QStringLiteral(":ESTFBTRAMELA22"), shop.value(0), shop.value(1));
    // The owner of the RDB$DATABASE relation is read as the database's owner.
    EXPECT_EQ(Scalar(QStringLiteral("select trim(rdb$owner_name) from rdb$relations where rdb$relation_name = 'RDB$DATABASE'"), {}, &c)
                  .toString(),
              QStringLiteral("VARDENIX"));
}

// Nothing is written, changed or owned through a link planted where the script writes.
TEST_F(ServerSetupTest, ALinkInPlaceOfAFileItWritesIsRefused)
{
    if (vxtest::testingOldShape())
        GTEST_SKIP() << "the same old-shaped file on either shape: run once";
    const QString existing = m_root.filePath(QStringLiteral("loja.fdb"));
    ASSERT_TRUE(QFile::copy(vxtest::oldTemplateDatabase(), existing));
    // Three places the script writes: the workstation's file, the database in the data folder, and
    // the SetupBanco.Ini under the backup's home. Each case plants a link in one of them.
    const char *planted[] = {"estacao/SetupBanco.Ini", "srv/data/ESTFBTRAMELA22.FDB", "srv/backup-home/Tramela/Estoque/SetupBanco.Ini"};
    for (const char *where : planted) {
        SCOPED_TRACE(where);
        // A fresh folder for each case, so one case's files never reach the next.
        QTemporaryDir server;
        const QDir root(server.path());
        // The file each link points to; its contents must come out unchanged.
        const QString victim = root.filePath(QStringLiteral("alvo"));
        {
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("intocado\n");
        }
        const QString link = root.filePath(QString::fromLatin1(where));
        ASSERT_TRUE(root.mkpath(QFileInfo(link).path()));
        // Parent folders are created first, then the link itself.
        ASSERT_TRUE(QFile::link(victim, link));
        // The script's server folder is srv inside the case's folder, so two of the planted links
        // lie within it.
        const QString folder = root.filePath(QStringLiteral("srv"));
        const ScriptRun run = runScript({QStringLiteral("--dir"), folder, QStringLiteral("--setup-banco"),
                                         root.filePath(QStringLiteral("estacao/SetupBanco.Ini")), QStringLiteral("--database"), existing,
                                         QStringLiteral("127.0.0.1")});
        // The run must fail and name the symbolic link as the reason.
        EXPECT_NE(run.exitCode, 0) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("link simbólico"))) << run.err.toStdString();
        EXPECT_EQ(readAll(victim), QStringLiteral("intocado\n"));
        EXPECT_TRUE(QFileInfo(victim).permissions().testFlag(QFileDevice::ReadOther)) << "not chmod-ed";
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // TearDown stops only m_server's server, so any server this case started is stopped here
        // before its folder is deleted.
        runScript({QStringLiteral("--dir"), folder, QStringLiteral("--stop")});
    }
}

// The timer starts only a program no other account can change: for one in a folder anyone may
// write it is not installed, and the one an earlier run installed goes.
TEST_F(ServerSetupTest, TheNightlyBackupIsNotInstalledForAProgramOthersCanChange)
{
    if (vxtest::testingOldShape())
        GTEST_SKIP() << "the same old-shaped file on either shape: run once";
    ASSERT_TRUE(m_server.isValid());
    QTemporaryDir writable;
    // 0x7777 sets every Qt permission flag, so any account may write into this folder.
    ASSERT_TRUE(QFile::setPermissions(writable.path(), QFileDevice::Permissions(0x7777)));
    const QString program = QDir(writable.path()).filePath(QStringLiteral("vardenix-backup"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_BACKUP_PROGRAM), program));
    const QString existing = m_root.filePath(QStringLiteral("loja.fdb"));
    ASSERT_TRUE(QFile::copy(vxtest::oldTemplateDatabase(), existing));
    const QStringList args = {QStringLiteral("--dir"), m_server.path(), QStringLiteral("--setup-banco"),
                              m_root.filePath(QStringLiteral("servidor/SetupBanco.Ini")), QStringLiteral("--database"), existing,
                              QStringLiteral("127.0.0.1")};
    const QString service = QDir(m_server.path()).filePath(QStringLiteral("systemd/vardenix-backup.service"));
    const QString timer = QDir(m_server.path()).filePath(QStringLiteral("systemd/vardenix-backup.timer"));
    // A run with the built program installs the unit first, so the next run has one to remove.
    const ScriptRun trusted = runScript(args);
    ASSERT_EQ(trusted.exitCode, 0) << trusted.out.toStdString() << trusted.err.toStdString();
    ASSERT_TRUE(QFile::exists(service));

    // The same setup, with the program copied into the writable folder. The script must say it did
    // not install the backup and remove both unit files.
    const ScriptRun run = runScript(args, program);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("não foi instalado"))) << run.out.toStdString();
    EXPECT_FALSE(QFile::exists(service));
    EXPECT_FALSE(QFile::exists(timer));

    // A sticky folder open to all (as /tmp is) holds the program safely: nobody else can replace it.
    QTemporaryDir sticky;
    // 01777 grants read, write and search to everyone and adds the sticky bit, under which only a
    // file's owner may rename or delete it.
    ASSERT_EQ(::chmod(QFile::encodeName(sticky.path()).constData(), 01777), 0);
    const QString kept = QDir(sticky.path()).filePath(QStringLiteral("vardenix-backup"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_BACKUP_PROGRAM), kept));
    // The program itself is writable by its owner alone.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0755), 0);
    const ScriptRun inSticky = runScript(args, kept);
    ASSERT_EQ(inSticky.exitCode, 0) << inSticky.out.toStdString() << inSticky.err.toStdString();
    // With the program in the sticky folder, the unit must be installed again.
    EXPECT_FALSE(inSticky.out.contains(QStringLiteral("não foi instalado"))) << inSticky.out.toStdString();
    EXPECT_TRUE(QFile::exists(service));
}

TEST_F(ServerSetupTest, RefusesWhatItCannotDoWithoutChangingAnything)
{
    struct Case { QStringList args; const char *says; } cases[] = {
        {{QStringLiteral("servidor")}, "não é um endereço IP"},
        {{QStringLiteral("192.0.2.123")}, "não pertence a esta máquina"},
        {{QStringLiteral("127.0.0.1")}, "--database"},  // no database there and none given
    };
    for (const Case &c : cases) {
        const ScriptRun r = runScript(QStringList{QStringLiteral("--dir"), m_server.path()} + c.args);
        // All three cases run against m_server's folder and must each fail.
        EXPECT_NE(r.exitCode, 0) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    // After all three refusals, the absence of server.pid in the folder is taken to mean no server
    // was started.
    EXPECT_FALSE(QFile::exists(QDir(m_server.path()).filePath(QStringLiteral("server.pid")))) << "no server started";
}

} // namespace
