// SetupBanco.Ini holds the database's password: at start the program keeps it from other
// accounts of the computer, and says in its log when it opens the database with the built-in one.
#include "data/DataModule.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "support/TestSupport.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

class ConnectionSettingsTest : public vxtest::DbTest {
protected:
    // The fixture opens no connection; each start() below runs the program's own startup through
    // TLogon instead.
    bool connectOnSetUp() const override { return false; }

    // Replaces the settings file with the given bytes. On Unix it also sets the file's permission
    // bits to mode, which is ignored elsewhere.
    void writeSettings(const QByteArray &content, int mode)
    {
        QFile f(vx::Paths::connectionIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
#ifdef Q_OS_UNIX
        ASSERT_EQ(::chmod(QFile::encodeName(f.fileName()).constData(), mode_t(mode)), 0);
#else
        Q_UNUSED(mode);
#endif
    }
    // The whole log as text, or empty when the file cannot be opened, as after it was removed and
    // nothing was written since.
    QString log()
    {
        QFile f(vx::LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The program starting on this workstation.
    void start()
    {
        TLogon logon;
        logon.DataModuleCreate();
        EXPECT_TRUE(logon.isConnected()) << logon.lastError().toStdString();
    }
};

#ifdef Q_OS_UNIX
int modeOf(const QString &path)
{
    struct stat st {};
    // Permission bits including setuid, setgid and sticky (mask 07777), or -1 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
#endif

} // namespace

TEST_F(ConnectionSettingsTest, TheBuiltInPasswordIsSaidInTheLogAndNoPasswordEver)
{
    // Four cases: no file, no second line, a blank second line and a real password. The blank line
    // gets the same "linha 2" warning.
    struct { const char *content; const char *said; } cases[] = {
        {nullptr, "SetupBanco.Ini não existe: o banco de dados é aberto com a senha padrão do Firebird"},
        {"SYSDBA\r\n", "SetupBanco.Ini não tem senha na linha 2: o banco de dados é aberto com a senha padrão do Firebird"},
        {"SYSDBA\r\n   \r\n", "SetupBanco.Ini não tem senha na linha 2"},
        {"SYSDBA\r\nsegredo-da-loja\r\n", nullptr},
    };
    for (const auto &c : cases) {
        QFile::remove(vx::LogFile());
        QFile::remove(vx::Paths::connectionIni());
        if (c.content)
            writeSettings(QByteArray(c.content), 0600);
        // Two starts per case, so a count of one shows the warning is written once, not at every
        // start.
        start();
        start();
        const QString said = log();
        if (c.said) {
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
            EXPECT_EQ(said.count(QStringLiteral("senha padrão")), 1) << "said once, not at every start";
        } else {
            EXPECT_FALSE(said.contains(QStringLiteral("senha padrão"))) << said.toStdString();
        }
        // In no case may either literal reach the log.
        EXPECT_FALSE(said.contains(QStringLiteral("plorvidux")));
        EXPECT_FALSE(said.contains(QStringLiteral("segredo")));
    }
}

#ifdef Q_OS_UNIX
TEST_F(ConnectionSettingsTest, OthersCannotReadTheSettingsAfterAStart)
{
    // Any bit for group or others is removed, leaving 0600. 0600 and 0400 are left alone, and the
    // "agora só o dono o lê" line is written exactly when the mode changed.
    struct { int before, after; } cases[] = {
        {0644, 0600}, {0640, 0600}, {0604, 0600}, {0666, 0600}, {0600, 0600}, {0400, 0400},
    };
    for (const auto &c : cases) {
        QFile::remove(vx::LogFile());
        writeSettings("SYSDBA\r\nsegredo-da-loja\r\n", c.before);
        start();
        EXPECT_EQ(modeOf(vx::Paths::connectionIni()), c.after) << std::oct << c.before;
        const QString said = log();
        EXPECT_EQ(said.contains(QStringLiteral("agora só o dono o lê")), c.before != c.after) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("segredo")));
    }
}

TEST_F(ConnectionSettingsTest, ASettingsFileOfAnotherAccountIsLeftAndWarnedOfOnce)
{
    writeSettings("SYSDBA\r\nsegredo-da-loja\r\n", 0644);
    // Only root can give a file away; another account's file cannot be changed by this one anyway.
    if (::chown(QFile::encodeName(vx::Paths::connectionIni()).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "a file of another account needs root to make";
    QFile::remove(vx::LogFile());
    // Three starts yet a single ATENÇÃO line. The mode stays 0644, and the message gives the chmod
    // command with the file's path instead of opening a window.
    for (int i = 0; i < 3; ++i)
        start();
    EXPECT_EQ(modeOf(vx::Paths::connectionIni()), 0644);
    const QString said = log();
    EXPECT_EQ(said.count(QStringLiteral("ATENÇÃO: ")), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("o arquivo é de outro usuário")));
    EXPECT_TRUE(said.contains(QStringLiteral("chmod 600 ") + vx::Paths::connectionIni()));
    EXPECT_TRUE(messages.calls.empty()) << "no window at start";
}
#endif
