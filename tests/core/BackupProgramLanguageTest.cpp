// The backup program loads Qt's Portuguese texts at start like the main program: what Qt itself
// writes for it (the command line's help, its file dialogs) is Portuguese too.
#include <QProcess>
#include <gtest/gtest.h>

TEST(BackupProgramLanguageTest, QtsOwnHelpTextIsPortuguese)
{
    QProcess p;
    p.start(QStringLiteral(VX_BACKUP_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Uso: "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Opções:"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Usage:"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Displays help"))) << out.toStdString();
}
