/*
 * Tests the "Operação Restrita" dialog TFormAcessos: a wrong password leaves it open (result 0),
 * shows the wrong-credentials message, grants no rights and writes no audit line.
 */
#include "core/Session.h"
#include "users/UsersSupport.h"

#include <QTest>

using namespace vxtest;
using namespace userstest;

class ReauthenticationScreenTest : public UsersTest {};

TEST_F(ReauthenticationScreenTest, ReauthenticationWrongPasswordKeepsTheDialog)
{
    TFormAcessos d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Operação Restrita"));
    vxtest::child<QLineEdit>(&d, "EditNome")->setText(QStringLiteral("maria"));
    vxtest::child<QLineEdit>(&d, "EditSenha")->setText(QStringLiteral("errada"));
    d.SpeedButton1Click();
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Usuário ou Senha -> Está Incorreta")});
    EXPECT_EQ(AuthorizedRights, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 0) << "no audit line";
}

