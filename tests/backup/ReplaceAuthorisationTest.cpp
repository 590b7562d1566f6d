// Replacing the database in use asks for a master user of the program and their password, in the
// window (the program's own "Operação Restrita" dialog) and on the command line (--usuario, the
// password from the standard input, never an argument).
#include "backup/BackupJobs.h"
#include "backup/BackupWindow.h"

#include "core/DataScope.h"
#include "base/Paths.h"
#include "users/UsersSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Each test starts from a fresh fixture: a backup is taken, then the company name is changed, so a
// replacement can be told apart from no replacement.
class ReplaceAuthorisationTest : public userstest::UsersTest {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        // The backup must come before the update. Otherwise the backup would already hold the
        // mark, and replaced() would stay false even after a successful replacement.
        const auto db = backup::CurrentDatabase();
        m_fbk = backup::Backup(db, m_root.filePath(QStringLiteral("copias")));
        // After the backup: a mark the replacement takes away.
        exec(QStringLiteral("update EMPRESA set EMPRESA = 'DEPOIS DO BACKUP'"));
    }

    // The company name as the file on disk holds it, read by a connection of its own.
    QString company()
    {
        // A connection of its own reads the file on disk, because the tests reset the data module
        // before running the tool or the window.
        fb::Connection c;
        c.open(databasePath(), TLogon::connectionUser(), TLogon::connectionPassword());
        // Trailing spaces are trimmed before the name is compared with the mark.
        return Scalar(QStringLiteral("select EMPRESA from EMPRESA"), {}, &c).toString().trimmed();
    }
    // This is true whenever the name differs from the mark. It does not check that the name equals
    // the one in the backup.
    bool replaced() { return company() != QStringLiteral("DEPOIS DO BACKUP"); }

    struct ToolRun {
        int exitCode = -1;
        QString output;
    };
    // Runs the backup program as a separate process. HOME points at a folder whose Tramela link
    // leads to this test's root, so the tool finds this test's files.
    ToolRun runTool(const QStringList &arguments, const QByteArray &input)
    {
        const QString home = m_root.filePath(QStringLiteral("casa"));
        // The link is made only once; later runs in the same test reuse it.
        if (!QFileInfo::exists(home + QStringLiteral("/Tramela"))) {
            QDir().mkpath(home);
            QFile::link(m_root.path(), home + QStringLiteral("/Tramela"));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VX_BACKUP_PROGRAM), arguments);
        ToolRun r;
        // If the process does not start within 30 seconds, the result keeps exit code -1 and empty
        // output.
        if (!p.waitForStarted(30000))
            return r;
        p.write(input);
        // Closing standard input after the write means an empty input gives the tool no password
        // at all, which is the "no password given" case.
        p.closeWriteChannel();
        // A killed process does not end normally, so the exit code is reported as -1.
        if (!p.waitForFinished(180000))
            p.kill();
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return r;
    }

    QString m_fbk;
};

TEST_F(ReplaceAuthorisationTest, TheCommandLineReplacesOnlyForAMasterUserAndPassword)
{
    // Closes this process's connection, since a replacement is refused while any workstation is
    // connected.
    m_dm.reset();   // the program is closed at every workstation
    struct Case {
        const char *name;
        QStringList extra;
        QByteArray input;
        int exitCode;
        const char *says;
    };
    // Expected exit codes are 2 when --usuario is missing, 3 for refused credentials and 0 for a
    // replacement. Names are given in mixed case, and the master's password ends in CRLF.
    const std::vector<Case> cases = {
        {"no user named", {}, "1234\n", 2, "informe --usuario NOME"},
        {"wrong password", {QStringLiteral("--usuario"), QStringLiteral("ADMIN")}, "4321\n", 3, "Usuário ou Senha -> Está Incorreta"},
        {"unknown user", {QStringLiteral("--usuario"), QStringLiteral("NINGUEM")}, "1234\n", 3, "Usuário ou Senha -> Está Incorreta"},
        {"a user who is not a master", {QStringLiteral("--usuario"), QStringLiteral("maria")}, "xyz\n", 3, "O usuário MARIA não é master"},
        {"no password given", {QStringLiteral("--usuario"), QStringLiteral("CHEFE")}, "", 3, "Usuário ou Senha -> Está Incorreta"},
        {"a master", {QStringLiteral("--usuario"), QStringLiteral("chefe")}, "999\r\n", 0, "Banco substituído."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = runTool(QStringList{QStringLiteral("--substituir"), m_fbk, QStringLiteral("--confirmo")} + c.extra, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(c.says))) << r.output.toStdString();
        // The cases run in order and only the last one replaces. So every earlier check must still
        // see the mark on disk.
        EXPECT_EQ(replaced(), c.exitCode == 0);
    }
}

TEST_F(ReplaceAuthorisationTest, TheWindowAsksTheProgramsReauthenticationFirst)
{
    m_dm.reset();
    struct Case {
        const char *name;
        std::function<int(QDialog &)> answer;
        bool replaces;
        const char *told;   // the last notice
    };
    const std::vector<Case> cases = {
        {"cancelled", userstest::cancel, false, "Só um usuário master pode substituir o banco de dados em uso."},
        {"a user who is not a master", userstest::typeCredentials(QStringLiteral("MARIA"), QStringLiteral("XYZ")), false,
         "Só um usuário master pode substituir o banco de dados em uso."},
        {"a master", userstest::typeCredentials(QStringLiteral("CHEFE"), QStringLiteral("999")), true,
         "Banco de dados substituído."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The dialog's handlers are cleared each round, so only this case's answer is given.
        modals.handlers[QStringLiteral("TFormAcessos")].clear();
        modals.on(QStringLiteral("TFormAcessos"), c.answer);
        BackupWindow w;
        w.replaceWith(m_fbk);
        // modals.opened accumulates across cases, so the count must be the case index plus one.
        // For example, the third case expects 3, meaning each replaceWith opens the dialog exactly
        // once.
        EXPECT_EQ(modals.opened.filter(QStringLiteral("TFormAcessos")).size(), &c - cases.data() + 1);
        EXPECT_EQ(replaced(), c.replaces) << w.logText().toStdString();
        ASSERT_FALSE(messages.texts().isEmpty());
        // Only the last notice is checked, and only by its prefix.
        EXPECT_TRUE(messages.texts().last().startsWith(QString::fromUtf8(c.told))) << messages.texts().last().toStdString();
    }
}

} // namespace
