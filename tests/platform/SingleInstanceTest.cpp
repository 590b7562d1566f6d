/*
 * Checks the lock file that keeps a second copy of the program from starting. While one
 * SingleInstance holds the lock, another on the same path is refused. A lock left behind by a
 * process that no longer runs is taken over.
 */
#include "platform/KeyHandling.h"
#include "platform/MaskEdit.h"
#include "base/SingleInstance.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

TEST(SingleInstanceTest, SecondCopyRefusedStaleLockTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lock"));
    {
        vx::SingleInstance first(path);
        ASSERT_TRUE(first.acquired());
        vx::SingleInstance second(path);
        EXPECT_FALSE(second.acquired());
    }
    // A copy that crashed leaves its lock behind with a process id that is gone.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2147480000\nvardenix\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    vx::SingleInstance next(path);
    EXPECT_TRUE(next.acquired());
}

