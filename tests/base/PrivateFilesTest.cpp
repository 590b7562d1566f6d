// The system's own folders are private to the user who runs it, and the log says a standing
// condition once.
#include "base/Log.h"
#include "base/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

class PrivateFilesTest : public ::testing::Test {
protected:
    void TearDown() override { vx::Paths::setRoot(QString()); }
    QTemporaryDir m_home;
};

} // namespace

TEST_F(PrivateFilesTest, FoldersTheProgramCreatesAreItsUsersAlone)
{
    struct { bool rootExists; int rootMode; } cases[] = {
        {false, 0700},
        {true, 0755},   // made earlier, by hand or by an older version: left as it is
    };
    for (const auto &c : cases) {
        QTemporaryDir home;
        const QString root = home.filePath(QStringLiteral("Tramela"));
        if (c.rootExists) {
            ASSERT_TRUE(QDir().mkdir(root));
            ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
        }
        vx::Paths::setRoot(root);
        // The usual mask, which alone would leave them readable by every account.
        const mode_t mask = ::umask(022);
        const bool made = vx::Paths::ensureDirs();
        ::umask(mask);
        ASSERT_TRUE(made);
        EXPECT_EQ(modeOf(root), c.rootMode);
        for (const QString &dir : {vx::Paths::estoqueDir(), vx::Paths::ulvinaDir(), vx::Paths::imagesDir()})
            EXPECT_EQ(modeOf(dir), 0700) << dir.toStdString();
        ASSERT_TRUE(vx::Paths::ensureDirs()) << "a second start finds them";
    }
}

TEST_F(PrivateFilesTest, ALineSaidOnceIsNotSaidAgain)
{
    vx::Paths::setRoot(m_home.filePath(QStringLiteral("Tramela")));
    ASSERT_TRUE(vx::Paths::ensureDirs());
    for (int start = 0; start < 3; ++start) {
        vx::WriteLogOnce(QStringLiteral("Aviso que vale enquanto nada mudar"));
        vx::WriteLogOnce(QStringLiteral("Aviso"));
    }
    QFile log(vx::LogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3) << "two lines and the end";
    EXPECT_TRUE(lines[0].endsWith(" Aviso que vale enquanto nada mudar"));
    EXPECT_TRUE(lines[1].endsWith(" Aviso"));
}

#endif
