/*
 * Tests the login form TFormProtecao by filling its name and password boxes and pressing its
 * button. A success shows up in the session globals (CurrentUserName, OperatorRights, CompanyName)
 * and as a line in logs; a failure shows up as a message. Four failures end the program, which is
 * counted in endRequests. When more than one user row matches, each match is logged, and a plain
 * stored password is written back as a hash.
 */
#include "core/Session.h"
#include "users/UsersSupport.h"

#include <QTest>

using namespace vxtest;
using namespace userstest;

class LoginScreenTest : public UsersTest {};

TEST_F(LoginScreenTest, LoginMatchesTrimmedAndCaseInsensitive)
{
    // The stored user is JOAO with password ABC; names and passwords match after trimming and
    // regardless of case.
    struct { const char *name, *password; bool ok; } cases[] = {
        {"joao", "abc", true}, {"  JOAO ", " ABC  ", true}, {"Joao", "aBc", true},
        {"joao", "abd", false}, {"joa", "abc", false}, {"", "", false},
    };
    for (const auto &c : cases) {
        // Resets the session for each case, so a success from an earlier case cannot pass for this
        // one.
        ResetSession();
        TFormProtecao form;
        vxtest::child<QLineEdit>(&form, "EditNome")->setText(QString::fromUtf8(c.name));
        vxtest::child<QLineEdit>(&form, "EditSenha")->setText(QString::fromUtf8(c.password));
        form.SpeedButton2Click();
        EXPECT_EQ(CurrentUserName == QStringLiteral("JOAO"), c.ok) << c.name << "/" << c.password;
    }
    EXPECT_EQ(OperatorRights, 0) << "a null mask counts as 0";
    EXPECT_EQ(CompanyName, QStringLiteral("MERCEARIA BOA VISTA"));
    // Three cases fail, and each one shows the message once.
    EXPECT_EQ(messages.texts().count(QStringLiteral("Usuário ou Senha -> Está Incorreta")), 3);
    const auto logs = rows(QStringLiteral("select data, historico, usuario from logs"));
    // One login line for each of the three successes.
    ASSERT_EQ(logs.size(), 3);
    EXPECT_EQ(logs[0][0].toString(), QStringLiteral("24/12/25 14:03:07"));
    EXPECT_EQ(logs[0][1].toString(), QStringLiteral("Entrou no sistema nessa data e hora "));
    EXPECT_EQ(logs[0][2].toString(), QStringLiteral("JOAO"));
}

TEST_F(LoginScreenTest, FourthFailureEndsTheProgramThreeThenSuccessDoesNot)
{
    {
        TFormProtecao form;
        vxtest::child<QLineEdit>(&form, "EditNome")->setText(QStringLiteral("JOAO"));
        // Three failures followed by a success do not end the program.
        for (int i = 0; i < 3; ++i) {
            vxtest::child<QLineEdit>(&form, "EditSenha")->setText(QStringLiteral("ERRADA"));
            form.SpeedButton2Click();
        }
        EXPECT_EQ(endRequests, 0);
        vxtest::child<QLineEdit>(&form, "EditSenha")->setText(QStringLiteral("abc"));
        form.SpeedButton2Click();
        EXPECT_EQ(CurrentUserName, QStringLiteral("JOAO"));
        EXPECT_EQ(endRequests, 0);
    }
    ResetSession();
    messages.clear();
    // A new form with both boxes empty: four failed clicks end the program.
    TFormProtecao form;
    for (int i = 0; i < 4; ++i)
        form.SpeedButton2Click();
    EXPECT_EQ(endRequests, 1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Número de tentativas esgotadas."));
    EXPECT_EQ(messages.texts().count(QStringLiteral("Usuário ou Senha -> Está Incorreta")), 4);
    EXPECT_TRUE(CurrentUserName.isEmpty());
}

TEST_F(LoginScreenTest, DuplicateUsersBothMatchAndAPlainPasswordIsRewrittenAsHash)
{
    // Two ANA rows with plain passwords that differ only in blanks and case, so "senha" matches
    // both.
    exec(QStringLiteral("insert into tramela (id, nome, senha, master, codvend) values (GEN_ID(SENHA,1), 'ANA', ' senha ', 'N', 4)"));
    exec(QStringLiteral("insert into tramela (id, nome, senha, master, codvend) values (GEN_ID(SENHA,1), 'ANA', 'SENHA', 'S', 8)"));
    TFormProtecao form;
    vxtest::child<QLineEdit>(&form, "EditNome")->setText(QStringLiteral("ana"));
    vxtest::child<QLineEdit>(&form, "EditSenha")->setText(QStringLiteral("senha"));
    form.SpeedButton2Click();
    // Both rows match, and the values of the later one are the ones kept.
    EXPECT_EQ(OperatorRights, 8) << "the later row's values stay";
    EXPECT_EQ(CurrentUserMaster, QStringLiteral("S"));
    // One login line for each matching row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 2);
    // Each plain password has been replaced by a hash that still verifies.
    for (const auto &r : rows(QStringLiteral("select senha from tramela where nome = 'ANA'"))) {
        EXPECT_TRUE(IsPasswordHash(r[0].toString()));
        EXPECT_TRUE(VerifyPassword(r[0].toString(), QStringLiteral("SENHA")));
    }
}

