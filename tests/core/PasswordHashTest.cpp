/*
 * Checks the password hashing helpers. A hash is recognised as a hash and does not contain the
 * password. Verification trims the given text and ignores case. A stored plain password still
 * verifies and sets a flag saying so.
 */
#include "data/Audit.h"
#include "platform/ConnectionErrorScreen.h"
#include "data/DataModule.h"
#include "core/PasswordHash.h"
#include "data/Schema.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTextStream>

TEST(PasswordHashTest, HashesComparedTrimmedAndCaseInsensitive)
{
    // The lowest cost keeps the hashing in this test quick.
    UseMinimalPasswordHashCost(true);
    const QString h = HashPassword(QStringLiteral(" segredo "));
    EXPECT_TRUE(IsPasswordHash(h));
    // Long enough that the random salt cannot spell it by chance, as "ABC" once did.
    EXPECT_FALSE(h.contains(QStringLiteral("SEGREDO"), Qt::CaseInsensitive));
    EXPECT_TRUE(VerifyPassword(h, QStringLiteral("SEGREDO")));
    EXPECT_TRUE(VerifyPassword(h, QStringLiteral("segredo  ")));
    EXPECT_FALSE(VerifyPassword(h, QStringLiteral("segreda")));
    bool plain = false;
    // The stored value ABC is not a hash, so the match is made against plain text and the out flag
    // reports it.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("ABC"), QStringLiteral(" abc"), &plain));
    EXPECT_TRUE(plain) << "an old plain password is recognised so it can be rewritten";
    EXPECT_FALSE(VerifyPassword(QStringLiteral("ABC"), QStringLiteral("abcd")));
}

