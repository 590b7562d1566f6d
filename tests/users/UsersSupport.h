/*
 * Test helpers for the user dialogs. typeCredentials and cancel return callbacks that fill in or
 * dismiss a dialog and give back its result code. UsersTest seeds each test's database with a
 * company name and three users, whose passwords are stored through HashPassword.
 */
#pragma once
// A shop with three users for the login, re-authentication and main-window tests: JOAO (no
// rights mask), MARIA (bit 1) and CHEFE (master, mask 0).
#include "core/PasswordHash.h"
#include "support/TestSupport.h"
#include "users/LoginScreen.h"
#include "users/ReauthenticationScreen.h"

#include <QLineEdit>
#include <QPushButton>

namespace userstest {

// Answers the login or the re-authentication dialog with these credentials.
inline std::function<int(QDialog &)> typeCredentials(const QString &name, const QString &password)
{
    // Captures name and password by value, so the returned callback stays valid after the caller's
    // strings are gone.
    return [=](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("EditNome"))->setText(name);
        d.findChild<QLineEdit *>(QStringLiteral("EditSenha"))->setText(password);
        // A TFormProtecao is confirmed through SpeedButton2Click; any other dialog is cast to
        // TFormAcessos and confirmed through SpeedButton1Click.
        if (auto *login = qobject_cast<TFormProtecao *>(&d))
            login->SpeedButton2Click();
        else
            static_cast<TFormAcessos &>(d).SpeedButton1Click();
        return d.result();
    };
}

inline int cancel(QDialog &d)
{
    // Presses the child named SpeedButton2, which exists in both dialogs; d.result() then reports
    // the code that button left.
    d.findChild<QPushButton *>(QStringLiteral("SpeedButton2"))->click();
    return d.result();
}

class UsersTest : public vxtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("update empresa set empresa = 'MERCEARIA BOA VISTA'"));
        addUser(QStringLiteral("JOAO"), QStringLiteral("ABC"), QStringLiteral("N"), QVariant());
        addUser(QStringLiteral("MARIA"), QStringLiteral("XYZ"), QStringLiteral("N"), 1);
        addUser(QStringLiteral("CHEFE"), QStringLiteral("999"), QStringLiteral("S"), 0);
    }

    void addUser(const QString &name, const QString &password, const QString &master, const QVariant &mask)
    {
        // A null mask is stored as a typed null integer, so codvend gets SQL NULL; id is drawn
        // from the SENHA generator, incremented by one per user.
        exec(QStringLiteral("insert into tramela (id, nome, senha, master, codvend) values (GEN_ID(SENHA,1), ?, ?, ?, ?)"),
             {name, HashPassword(password), master, mask.isNull() ? QVariant(QMetaType(QMetaType::Int)) : mask});
    }
};

} // namespace userstest
