// scripts/server-setup in its private mode: a Firebird server of its own in a folder, on the
// loopback address, reached by the program through the line the script prints.
#include "data/DataModule.h"
#include "core/Session.h"
#include "platform/Paths.h"
#include "platform/WorkstationFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

const QString kScript = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../scripts/server-setup");

struct ScriptRun {
    int exitCode = -1;
    QString out, err;
    QString lastLine() const { return out.trimmed().split(u'\n').last(); }
};

ScriptRun runScript(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARDENIX_BACKUP"), QStringLiteral(VX_BACKUP_PROGRAM));
    p.setProcessEnvironment(env);
    p.start(kScript, args);
    ScriptRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class ServerSetupTest : public vxtest::DbTest {
protected:
    bool connectOnSetUp() const override { return false; }
    void TearDown() override
    {
        if (m_server.isValid())
            runScript({QStringLiteral("--dir"), m_server.path(), QStringLiteral("--stop")});
        DbTest::TearDown();
    }

    // What the workstation's program sees with this SetupRede.Ini (and SetupServidor.Ini, when given).
    QString companyThrough(const QString &line, const QString &serverPath = QString())
    {
        EXPECT_TRUE(vx::WriteWorkstationLines(vx::Paths::setupRedeIni(), {line}));
        QFile::remove(vx::Paths::serverPathIni());
        if (!serverPath.isEmpty()) {
            EXPECT_TRUE(vx::WriteWorkstationLines(vx::Paths::serverPathIni(), {serverPath}));
        }
        modals.on(QStringLiteral("TFormErro"), [](QDialog &d) {
            ADD_FAILURE() << "server not reached: " << TLogon::current()->lastError().toStdString();
            d.reject();
            return int(QDialog::Rejected);
        });
        ResetSession();
        TLogon logon;
        logon.DataModuleCreate();
        if (!logon.isConnected())
            return QString();
        EXPECT_EQ(ServerAddress, line);
        return Scalar(QStringLiteral("select empresa from empresa")).toString();
    }

    QTemporaryDir m_server;
};

TEST_F(ServerSetupTest, APrivateServerOnLoopbackIsReachedThroughThePrintedLine)
{
    ASSERT_TRUE(m_server.isValid());
    // The shop's own SYSDBA password, in the workstation's SetupBanco.Ini.
    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::connectionIni(), {QStringLiteral("SYSDBA"), QStringLiteral("senha d'loja")}));
    // The database the shop already has.
    const QString existing = m_root.filePath(QStringLiteral("loja.fdb"));
    ASSERT_TRUE(QFile::copy(vxtest::oldTemplateDatabase(), existing));
    const QStringList args = {QStringLiteral("--dir"), m_server.path(), QStringLiteral("--setup-banco"), vx::Paths::connectionIni(),
                              QStringLiteral("--database"), existing, QStringLiteral("127.0.0.1")};

    const ScriptRun first = runScript(args);
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    const QString line = first.lastLine();
    EXPECT_TRUE(line.startsWith(QStringLiteral("127.0.0.1/"))) << line.toStdString();
    EXPECT_EQ(TLogon::readServerAddress(), QString()) << "no SetupRede.Ini written on this side";

    // By the path every workstation asks for, and by the alias named in SetupServidor.Ini.
    EXPECT_EQ(companyThrough(line), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));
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
    ASSERT_TRUE(aliases.open(QIODevice::Append));
    aliases.write("outra = /srv/outra.fdb\n");
    aliases.close();
    const auto contents = [this] {
        QStringList out;
        for (const char *f : {"firebird.conf", "databases.conf"}) {
            QFile file(QDir(m_server.path()).filePath(QString::fromLatin1(f)));
            out << (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
        }
        return out;
    };
    {
        fb::Connection c;
        c.open(line + QStringLiteral(":ESTFBTRAMELA22"), TLogon::connectionUser(), TLogon::connectionPassword());
        fb::Statement st(c);
        st.prepare(QStringLiteral("update empresa set cidade = 'ITABUNA'"));
        st.execute();
    }
    const QStringList before = contents();
    const ScriptRun second = runScript(args);
    ASSERT_EQ(second.exitCode, 0) << second.out.toStdString() << second.err.toStdString();
    EXPECT_EQ(second.lastLine(), line);
    EXPECT_EQ(contents().join(u'\n').toStdString(), before.join(u'\n').toStdString());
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
    fb::Connection wrong;
    EXPECT_THROW(wrong.open(line + QStringLiteral(":ESTFBTRAMELA22"), TLogon::connectionUser(), TLogon::connectionPassword()),
                 vx::DbError);
}

// The well-known default password is never left on a server of the shop's network.
TEST_F(ServerSetupTest, TheDefaultPasswordIsReplacedByARandomOneThePrintedLinesLogIn)
{
    ASSERT_TRUE(m_server.isValid());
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
    const qsizetype at = out.indexOf(QStringLiteral("SYSDBA"));
    ASSERT_GE(at, 0) << run.out.toStdString();
    const QString password = out.value(at + 1);
    EXPECT_GE(password.size(), 20);
    EXPECT_NE(password, QStringLiteral("plorvidux"));
    EXPECT_EQ(vx::ReadWorkstationLines(setupBanco), (QStringList{QStringLiteral("SYSDBA"), password}));
    EXPECT_EQ(QFile::permissions(setupBanco) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions{});

    ASSERT_TRUE(vx::WriteWorkstationLines(vx::Paths::connectionIni(), {QStringLiteral("SYSDBA"), password}));
    EXPECT_EQ(companyThrough(line), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));
    fb::Connection withDefault;
    EXPECT_THROW(withDefault.open(line + QStringLiteral(":ESTFBTRAMELA22"), QStringLiteral("SYSDBA"), QStringLiteral("plorvidux")),
                 vx::DbError);

    // Run again: the password now in SetupBanco.Ini is kept.
    const ScriptRun again = runScript(args);
    ASSERT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
    EXPECT_EQ(vx::ReadWorkstationLines(setupBanco).value(1), password);

    // The nightly backup the server runs by itself, as its timer would start it.
    QFile unit(QDir(m_server.path()).filePath(QStringLiteral("systemd/vardenix-backup.service")));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly)) << again.out.toStdString();
    QString home, command;
    for (const QString &l : QString::fromUtf8(unit.readAll()).split(u'\n')) {
        if (l.startsWith(QStringLiteral("Environment=HOME=")))
            home = l.mid(17);
        if (l.startsWith(QStringLiteral("ExecStart=")))
            command = l.mid(10);
    }
    EXPECT_TRUE(command.endsWith(QStringLiteral(" --automatico"))) << command.toStdString();
    QFile timer(QDir(m_server.path()).filePath(QStringLiteral("systemd/vardenix-backup.timer")));
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(timer.readAll().contains("OnCalendar=*-*-* 02:30"));
    QProcess backup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    backup.setProcessEnvironment(env);
    backup.start(command.section(u' ', 0, -2), {QStringLiteral("--automatico")});
    ASSERT_TRUE(backup.waitForFinished(120000));
    EXPECT_EQ(backup.exitCode(), 0) << backup.readAllStandardOutput().toStdString() << backup.readAllStandardError().toStdString();
    const QDir backups(QDir(m_server.path()).filePath(QStringLiteral("backups")));
    EXPECT_EQ(backups.entryList({QStringLiteral("*_automatico.fbk")}, QDir::Files).size(), 1);
    EXPECT_TRUE(backups.exists(QStringLiteral("backup.log")));
}

// A shop that must keep the default (old workstations it cannot change yet) says so, and is warned.
TEST_F(ServerSetupTest, ManterSenhaKeepsTheDefaultWithAWarning)
{
    ASSERT_TRUE(m_server.isValid());
    const QString setupBanco = m_root.filePath(QStringLiteral("nenhum/SetupBanco.Ini"));
    const QString existing = m_root.filePath(QStringLiteral("loja.fdb"));
    ASSERT_TRUE(QFile::copy(vxtest::oldTemplateDatabase(), existing));
    const ScriptRun run = runScript({QStringLiteral("--dir"), m_server.path(), QStringLiteral("--setup-banco"), setupBanco,
                                     QStringLiteral("--manter-senha"), QStringLiteral("--database"), existing, QStringLiteral("127.0.0.1")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("senha padrão"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(setupBanco));
    EXPECT_EQ(companyThrough(run.lastLine()), QString::fromUtf8("PADARIA SÃO JOÃO LTDA"));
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
        EXPECT_NE(r.exitCode, 0) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(m_server.path()).filePath(QStringLiteral("server.pid")))) << "no server started";
}

} // namespace
