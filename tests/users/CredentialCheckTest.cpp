// The one check of a typed name and password behind the login and the re-authentication: rows
// with no name, failures counted in the database across starts and workstations, and names no
// user has.
#include "core/DataScope.h"
#include "core/Session.h"
#include "users/UserRules.h"
#include "users/UsersSupport.h"

using namespace vxtest;
using namespace userstest;

namespace {

// The answer for a wrong name or password; tests expect the same text whether or not a user has
// the name.
const QString kWrongCredentials = QStringLiteral("Usuário ou Senha -> Está Incorreta");
// Only the start of the refusal message; the wait and " e tente de novo." follow, so the tests
// check the prefix and the suffix.
const QString kTooMany = QStringLiteral("Muitas tentativas erradas para este usuário.\nAguarde ");

// Helpers for both screens, and for FALHAS_LOGIN, the table where failed checks are stored with
// their time EM.
class CredentialCheckTest : public UsersTest {
protected:
    // Moves every counted failure back in time, as if that long had passed since.
    void age(int seconds)
    {
        // Binds minus the given seconds and adds that to every EM; for example, age(30) makes a
        // failure from just now count as 30 s old.
        exec(QStringLiteral("update FALHAS_LOGIN set EM = dateadd(cast(? as integer) second to EM)"), {-seconds});
    }
    int failuresOf(const QString &name)
    {
        return scalar(QStringLiteral("select count(*) from FALHAS_LOGIN where NOME = ?"), {name}).toInt();
    }
    // The wait a check of `name` is refused with; 0 when it is not refused, and then it failed.
    int refusedWait(const QString &name)
    {
        try {
            // Any password: when the check is not refused it fails, so it records one more
            // failure, and the tests count on that.
            users::MatchingUsers(name, QStringLiteral("QUALQUER"));
        } catch (const users::TooManyAttempts &e) {
            return e.waitSeconds();
        }
        return 0;
    }
    bool logIn(const QString &name, const QString &password)
    {
        // Clears the logged-in user, so a non-empty CurrentUserName afterwards comes from this
        // attempt only.
        ResetSession();
        TFormProtecao form;
        vxtest::child<QLineEdit>(&form, "EditNome")->setText(name);
        vxtest::child<QLineEdit>(&form, "EditSenha")->setText(password);
        form.SpeedButton2Click();
        // A successful login is seen only through CurrentUserName being set.
        return !CurrentUserName.isEmpty();
    }
    bool authorise(const QString &name, const QString &password)
    {
        // Set to zero first, so any rights found after the click come from this check.
        AuthorizedRights = 0;
        TFormAcessos d;
        vxtest::child<QLineEdit>(&d, "EditNome")->setText(name);
        vxtest::child<QLineEdit>(&d, "EditSenha")->setText(password);
        d.SpeedButton1Click();
        return d.result() == QDialog::Accepted;
    }
};

} // namespace

TEST_F(CredentialCheckTest, ARowWithNoNameIsNobodysLogin)
{
    // One "&Novo" made and nobody named, and one whose name is blanks, each with an empty password.
    exec(QStringLiteral("insert into tramela (id) values (GEN_ID(SENHA,1))"));
    exec(QStringLiteral("insert into tramela (id, nome, senha, master, codvend) values (GEN_ID(SENHA,1), '   ', '', 'S', 127)"));
    // Both screens, each with an empty name and with a name of blanks.
    struct { bool reauthentication; const char *name; } cases[] = {
        {false, ""}, {false, "  "}, {true, ""}, {true, "  "},
    };
    for (const auto &c : cases) {
        messages.clear();
        const QString name = QString::fromUtf8(c.name);
        if (c.reauthentication) {
            EXPECT_FALSE(authorise(name, QString())) << c.name;
            EXPECT_EQ(AuthorizedRights, 0);
        } else {
            EXPECT_FALSE(logIn(name, QString())) << c.name;
            // A single failure must not end the program.
            EXPECT_EQ(endRequests, 0);
        }
        EXPECT_EQ(messages.texts(), QStringList{kWrongCredentials}) << c.name;
    }
    // A row with no name never logs anyone in, so no login line is written.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 0) << "no login line with an empty user";
}

TEST_F(CredentialCheckTest, FailuresOfOneStartCountAtTheNextAndASuccessClearsThem)
{
    {
        TFormProtecao form;
        vxtest::child<QLineEdit>(&form, "EditNome")->setText(QStringLiteral("JOAO"));
        vxtest::child<QLineEdit>(&form, "EditSenha")->setText(QStringLiteral("ERRADA"));
        // Four failures on one form: the fourth ends the program, and all four are stored.
        for (int i = 0; i < 4; ++i)
            form.SpeedButton2Click();
        EXPECT_EQ(endRequests, 1) << "the fourth failure still ends the program";
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Número de tentativas esgotadas."));
    }
    // Only the database carries the failures over to the new start.
    reconnect();   // the program started again
    messages.clear();
    EXPECT_FALSE(logIn(QStringLiteral("JOAO"), QStringLiteral("ABC"))) << "even the right password waits";
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(kTooMany)) << messages.texts()[0].toStdString();
    EXPECT_TRUE(messages.texts()[0].endsWith(QStringLiteral(" e tente de novo.")));
    // Still 4 failures: a check that is refused is not stored as one.
    EXPECT_EQ(failuresOf(QStringLiteral("JOAO")), 4) << "a refused check is not another failure";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 0);

    // Four failures give a 30 s wait (see the next test), so after 30 s the right password is
    // answered again.
    age(30);
    // Lower case matches, and the success clears the name's failures.
    EXPECT_TRUE(logIn(QStringLiteral("joao"), QStringLiteral("abc")));
    EXPECT_EQ(failuresOf(QStringLiteral("JOAO")), 0);
    EXPECT_EQ(refusedWait(QStringLiteral("JOAO")), 0);
}

TEST_F(CredentialCheckTest, TheWaitGrowsWithEachFurtherFailure)
{
    // The first three failures bring no wait.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(users::MatchingUsers(QStringLiteral("JOAO"), QStringLiteral("ERRADA")).isEmpty());
    EXPECT_EQ(refusedWait(QStringLiteral("JOAO")), 0) << "the fourth check is answered, and fails";

    // Each further failure doubles the wait, from 30 s up to 480 s; the next doubling, 960 s,
    // would pass 900, so the wait stays at 900.
    for (int expected : {30, 60, 120, 240, 480, 900, 900}) {
        const int wait = refusedWait(QStringLiteral("JOAO"));
        // The clock runs between the failure and the check.
        EXPECT_LE(wait, expected);
        EXPECT_GT(wait, expected - 10);
        // Lets exactly the current wait pass, so the next check is answered and adds one failure.
        age(expected);
        EXPECT_TRUE(users::MatchingUsers(QStringLiteral("JOAO"), QStringLiteral("ERRADA")).isEmpty());
    }
    EXPECT_EQ(refusedWait(QStringLiteral("MARIA")), 0) << "counted by name";

    // Failures older than a day no longer count.
    age(24 * 60 * 60);
    EXPECT_EQ(refusedWait(QStringLiteral("JOAO")), 0);
    // Once a day has passed the old failures are dropped, and the check at the line above adds a
    // new one, which leaves 1.
    EXPECT_EQ(failuresOf(QStringLiteral("JOAO")), 1) << "the day-old ones were dropped";
}

TEST_F(CredentialCheckTest, ReauthenticationIsCountedWithTheLoginAndUnknownNamesAlike)
{
    // A real user and a name that no user has get the same treatment.
    for (const QString name : {QStringLiteral("MARIA"), QStringLiteral("NINGUEM")}) {
        messages.clear();
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(authorise(name, QStringLiteral("ERRADA")));
        EXPECT_EQ(messages.texts().count(kWrongCredentials), 4) << "the re-authentication's own message";
        // The fifth attempt is refused with a wait, not answered with the wrong-credentials
        // message.
        EXPECT_FALSE(authorise(name, QStringLiteral("XYZ")));
        EXPECT_EQ(AuthorizedRights, 0);
        ASSERT_EQ(messages.texts().size(), 5);
        // The same answer whether a user has the name or not.
        EXPECT_TRUE(messages.texts().last().startsWith(kTooMany)) << name.toStdString();
    }
    // The failures counted at the re-authentication also hold back the login screen.
    EXPECT_FALSE(logIn(QStringLiteral("MARIA"), QStringLiteral("XYZ"))) << "the login waits too";
    EXPECT_TRUE(messages.texts().last().startsWith(kTooMany));

    age(30);
    // A success at the re-authentication, in lower case, gives rights 1 and clears MARIA's
    // failures.
    EXPECT_TRUE(authorise(QStringLiteral("maria"), QStringLiteral("xyz")));
    EXPECT_EQ(AuthorizedRights, 1);
    EXPECT_EQ(failuresOf(QStringLiteral("MARIA")), 0);
}

TEST_F(CredentialCheckTest, ANameNoUserHasIsCheckedAgainstAHashToo)
{
    // An older installation's plain password is compared as text; a hash is checked all the same.
    exec(QStringLiteral("insert into tramela (id, nome, senha, master) values (GEN_ID(SENHA,1), 'ANA', 'SENHA', 'N')"));
    DummyPasswordHash();   // made once a process: not part of what is counted here
    struct { const char *name, *password; bool matches; } cases[] = {
        {"JOAO", "ABC", true}, {"JOAO", "ERRADA", false}, {"NINGUEM", "ABC", false},
        {"", "", false}, {"ANA", "ERRADA", false},
    };
    for (const auto &c : cases) {
        // Each case, including an unknown or empty name and a plain-text password, must check
        // exactly one hash.
        const quint64 before = PasswordHashChecks();
        EXPECT_EQ(users::MatchingUsers(QString::fromUtf8(c.name), QString::fromUtf8(c.password)).isEmpty(), !c.matches) << c.name;
        EXPECT_EQ(PasswordHashChecks() - before, 1u) << c.name;
    }
}

TEST_F(CredentialCheckTest, FailuresAtOneWorkstationCountAtAnother)
{
    if (!reconnectThroughServer())
        GTEST_SKIP() << "no Firebird server started (scripts/test starts one)";
    TLogon &first = dm();
    auto second = std::make_unique<TLogon>();
    // A second connection to the same database through the server, as another workstation would
    // have.
    ASSERT_TRUE(second->open(testServer() + u':' + databasePath())) << second->lastError().toStdString();
    // Makes the given workstation's connection the system database before it checks JOAO.
    const auto at = [&](TLogon &workstation, const QString &password) {
        InstallSystemDatabase(&workstation);
        return !users::MatchingUsers(QStringLiteral("JOAO"), password).isEmpty();
    };
    // Four failures, alternating between the two workstations.
    for (TLogon *w : {&first, second.get(), &first, second.get()})
        EXPECT_FALSE(at(*w, QStringLiteral("ERRADA")));
    InstallSystemDatabase(&first);
    EXPECT_GT(refusedWait(QStringLiteral("JOAO")), 0);
    InstallSystemDatabase(second.get());
    EXPECT_GT(refusedWait(QStringLiteral("JOAO")), 0);

    age(30);
    // After the first wait, a success at the second workstation.
    EXPECT_TRUE(at(*second, QStringLiteral("ABC")));
    InstallSystemDatabase(&first);
    EXPECT_EQ(refusedWait(QStringLiteral("JOAO")), 0) << "a login at the other workstation cleared the count";
    // The second connection is dropped, and the first one is installed again for whatever runs
    // after this test.
    second.reset();
    InstallSystemDatabase(&first);
}
