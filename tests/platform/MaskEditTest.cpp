/*
 * Checks vx::MaskEdit's two-digit day, month and year date mask: when blank it reads as spaces
 * between slashes, six typed digits fill the slots in order, setMaskedText replaces the date and
 * clearDate blanks it again.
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

TEST(MaskEditTest, ReadsBlanksAndSeparators)
{
    vx::MaskEdit e;
    EXPECT_EQ(e.maskedText(), QStringLiteral("  /  /  "));
    QTest::keyClicks(&e, QStringLiteral("241225"));
    EXPECT_EQ(e.maskedText(), QStringLiteral("24/12/25"));
    e.setMaskedText(QStringLiteral("01/02/03"));
    EXPECT_EQ(e.maskedText(), QStringLiteral("01/02/03"));
    e.clearDate();
    EXPECT_EQ(e.maskedText(), QStringLiteral("  /  /  "));
}

