/*
 * Re-authentication dialog for a restricted operation, built from the same credentials form under
 * other captions as an ordinary titled dialog. A match sets CurrentUserMaster and AuthorizedRights
 * from the last matching row and accepts the dialog. Unlike the login, it leaves the user name and
 * operator rights unchanged, writes no audit line and keeps no failure count. Cancela, and Escape
 * through the inherited reject, close it as Rejected.
 */
#include "users/ReauthenticationScreen.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "platform/Seams.h"
#include "users/CredentialsForm.h"
#include "users/UserRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormAcessos::TFormAcessos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAcessos"));
    setWindowTitle(QStringLiteral("Operação Restrita"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(credentials_ui::header(this, QStringLiteral("CONTROLE DE ACESSO")));
    const auto parts = credentials_ui::form(
        this, l,
        {QStringLiteral("Informe um usúario com permissão para esse procedimento"), QStringLiteral("&Confirma"),
         QStringLiteral("SpeedButton1"), QStringLiteral("Cancela"), QStringLiteral("SpeedButton2"), QStyle::SP_DialogCancelButton,
         30, QSize(100, 30)},
        [this] { SpeedButton1Click(); });
    EditNome = parts.name;
    EditSenha = parts.password;
    setFixedWidth(380);
    // Cancela uses QDialog::reject, which this dialog does not override, so cancelling returns
    // Rejected.
    connect(parts.leave, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormAcessos::SpeedButton1Click()
{
    QVector<users::UserRow> matched;
    try {
        matched = users::MatchingUsers(EditNome->text(), EditSenha->text());
    } catch (const users::TooManyAttempts &e) {
        ShowMessageBox(QStringLiteral("Atenção"), e.message(), QStringLiteral("1"));
        EditNome->setFocus();
        return;
    }
    // When several rows match, the values of the last one stay.
    for (const users::UserRow &row : matched) {
        CurrentUserMaster = row.master;
        AuthorizedRights = row.rights;
    }
    if (!matched.isEmpty()) {
        done(QDialog::Accepted);
        return;
    }
    // On a refusal the dialog stays open for another attempt.
    ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Usuário ou Senha -> Está Incorreta"), QStringLiteral("1"));
    EditNome->setFocus();
}
