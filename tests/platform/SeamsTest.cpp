#include "core/SqlHelpers.h"
#include "platform/Errors.h"
#include "platform/Seams.h"

#include <gtest/gtest.h>

TEST(HelpersTest, TheGuardShowsAConversionErrorAndSkipsTheRest)
{
    QStringList shown;
    vx::setErrorHandler([&](const QString &t) { shown << t; });
    bool rest = false;
    const bool ok = vx::runGuarded([&] {
        DateToSqlText(QStringLiteral("  /  /  "));
        rest = true;
    });
    vx::setErrorHandler({});
    EXPECT_FALSE(ok);
    EXPECT_FALSE(rest);
    EXPECT_EQ(shown, QStringList{QStringLiteral("'  /  /  ' is not a valid date")});
}

