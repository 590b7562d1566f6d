/*
 * Checks how errors and notices reach the user. An error raised inside runGuarded goes to the
 * registered error handler, and the guard stops the rest of its function. A message call goes to
 * the registered dialog, but a message handler, once set, answers in its place. Each test resets
 * the handlers it set to empty functions, so later tests see the defaults.
 */
#include "base/Errors.h"
#include "base/Locale.h"
#include "platform/Seams.h"

#include <gtest/gtest.h>

TEST(SeamsTest, TheGuardShowsAConversionErrorAndSkipsTheRest)
{
    QStringList shown;
    vx::setErrorHandler([&](const QString &t) { shown << t; });
    bool rest = false;
    const bool ok = vx::runGuarded([&] {
        // Blanks and slashes are not a date, so StrToDate throws here and the guard leaves the
        // lambda before rest is set.
        vx::StrToDate(QStringLiteral("  /  /  "));
        rest = true;
    });
    vx::setErrorHandler({});
    EXPECT_FALSE(ok);
    EXPECT_FALSE(rest);
    EXPECT_EQ(shown, QStringList{QStringLiteral("'  /  /  ' não é uma data válida")});
}

TEST(SeamsTest, NoticesGoToTheRegisteredDialogUnlessATestStandsIn)
{
    QStringList dialog, standIn;
    vx::setMessageDialog([&](const vx::MessageCall &c) {
        dialog << c.text;
        return QStringLiteral("N");
    });
    EXPECT_EQ(vx::showMessage({QStringLiteral("Atenção"), QStringLiteral("um"), QStringLiteral("2"), QString()}), QStringLiteral("N"));
    // From here the handler answers instead of the dialog, which is why the dialog saw only the
    // first text.
    vx::setMessageHandler([&](const vx::MessageCall &c) {
        standIn << c.text;
        return QStringLiteral("S");
    });
    EXPECT_EQ(vx::showMessage({QStringLiteral("Atenção"), QStringLiteral("dois"), QStringLiteral("2"), QString()}), QStringLiteral("S"));
    vx::setMessageHandler({});
    vx::setMessageDialog({});
    EXPECT_EQ(dialog, QStringList{QStringLiteral("um")});
    EXPECT_EQ(standIn, QStringList{QStringLiteral("dois")});
}
