/*
 * Builds the restricted-operation dialog and checks the name and password typed into it. Enter in
 * the name box moves to the password box. Enter in the password box or the confirm button runs
 * SpeedButton1Click, and the cancel button rejects. A successful check writes CurrentUserMaster
 * and AuthorizedRights from the matching users row and accepts the dialog. A failed one leaves
 * both untouched, shows a message and keeps the dialog open.
 */
#include "users/UnitAcessos.h"
#include "core/Credentials.h"
#include "core/Session.h"
#include "core/UnSenha.h"
#include "core/UnitLogON.h"
#include "core/uMensagem.h"
#include "platform/KeyHandling.h"
#include "platform/Seams.h"

#include <QGridLayout>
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
    auto *info = new QLabel(QStringLiteral("Informe um usúario com permissão para esse procedimento"), this);
    info->setAlignment(Qt::AlignCenter);
    l->addWidget(info);
    auto *grid = new QGridLayout();
    grid->setContentsMargins(30, 6, 30, 6);
    const auto b = credentials_ui::boxes(this, grid, 0);
    EditNome = b.name;
    EditSenha = b.password;
    l->addLayout(grid);
    auto *row = new QHBoxLayout();
    SpeedButton1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Confirma"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancela"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    for (QPushButton *p : {SpeedButton1, SpeedButton2}) {
        p->setMinimumSize(100, 30);
        // No button becomes the dialog's default, so Enter reaches the boxes' own handlers instead
        // of pressing one.
        p->setAutoDefault(false);
    }
    row->addWidget(SpeedButton1);
    row->addStretch();
    row->addWidget(SpeedButton2);
    l->addLayout(row);
    setFixedWidth(380);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
    vx::onEnter(EditNome, [this] { EditSenha->setFocus(); });
    vx::onEnter(EditSenha, [this] { SpeedButton1Click(); });
    EditNome->setFocus();
}

void TFormAcessos::SpeedButton1Click()
{
    NamedQuery &users = ExecNamedQuery(QStringLiteral("Tramela"), QStringLiteral("select * from tramela"), QStringLiteral("open"));
    // The callback runs for each matching row and overwrites both globals, so with several matches
    // the values of the last row it is given remain.
    const int matches = WalkMatchingUsers(users, EditNome->text(), EditSenha->text(), [](NamedQuery &row) {
        CurrentUserMaster = row.text(QStringLiteral("MASTER"));
        AuthorizedRights = row.integer(QStringLiteral("CODVEND"));
    });
    if (matches > 0) {
        done(QDialog::Accepted);
        return;
    }
    // Nothing is written on failure, so a caller that reset the globals reads a refusal if the
    // user then cancels.
    ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Usuário ou Senha -> Está Incorreta"), QStringLiteral("1"));
    EditNome->setFocus();
}
