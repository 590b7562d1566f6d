/*
 * Checks that one audit line lands in the logs table with the moment as "dd/mm/yy hh:mm:ss" text,
 * the message kept as given including its trailing blank, and the current user's name with its
 * accent and apostrophe intact.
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

class AuditTest : public vxtest::DbTest {};

TEST_F(AuditTest, AuditLineStoresDateTimeTextAndOperator)
{
    CurrentUserName = QStringLiteral("JOÃO D'ÁVILA");
    WriteAuditLine(QStringLiteral("Entrou no sistema nessa data e hora "));
    const auto r = rows(QStringLiteral("select data, historico, usuario from logs"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("24/12/25 14:03:07"));
    EXPECT_EQ(r[0][1].toString(), QStringLiteral("Entrou no sistema nessa data e hora "));
    EXPECT_EQ(r[0][2].toString(), QStringLiteral("JOÃO D'ÁVILA"));
}

