/*
 * Handles a start with neither a server address nor a local database file. FirstStartNeeded
 * decides whether that is the case, and OfferFirstDatabase shows TFormPrimeiroUso in a loop until
 * a database is created or the user leaves. The dialog only records a choice and the typed master
 * user. The creation itself happens in the loop, so a failed creation shows its error and opens a
 * fresh dialog instead of ending. The demonstration shop always gets user ADMIN with password
 * 1234; an empty database gets the name and password typed in.
 */
#include "app/FirstStart.h"
#include "data/DataModule.h"
#include "platform/MessageScreen.h"
#include "data/Schema.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "platform/Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormPrimeiroUso::TFormPrimeiroUso(const QString &databaseFile, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormPrimeiroUso"));
    setWindowTitle(QStringLiteral("Primeiro uso do Vardenix"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Ainda não há banco de dados nesta estação:\n%1\n\n"
                                            "Comece com a loja de demonstração (usuário ADMIN, senha 1234) para conhecer o "
                                            "programa, ou com um banco vazio e o seu primeiro usuário.\n"
                                            "Se a loja usa um servidor, clique em \"Sair\" e escreva o IP dele em SetupRede.Ini "
                                            "(pasta %2).")
                                 .arg(QDir::toNativeSeparators(databaseFile), QDir::toNativeSeparators(vx::Paths::estoqueDir())),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *demo = new QPushButton(QStringLiteral("Usar a loja de demonstração"), this);
    demo->setObjectName(QStringLiteral("btnDemo"));
    layout->addWidget(demo);

    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtUsuario"));
    // Capped at Schema::MasterNameWidth characters, so the name typed cannot be longer than that
    // width.
    m_name->setMaxLength(Schema::MasterNameWidth);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtSenha"));
    m_password->setEchoMode(QLineEdit::Password);
    m_repeat = new QLineEdit(this);
    m_repeat->setObjectName(QStringLiteral("edtConfirma"));
    m_repeat->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Usuário:"), m_name);
    form->addRow(QStringLiteral("Senha:"), m_password);
    form->addRow(QStringLiteral("Repita a senha:"), m_repeat);
    layout->addLayout(form);
    auto *empty = new QPushButton(QStringLiteral("Criar banco vazio"), this);
    empty->setObjectName(QStringLiteral("btnVazio"));
    layout->addWidget(empty);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblProblema"));
    m_problem->setStyleSheet(QStringLiteral("color: #A00000;"));
    layout->addWidget(m_problem);
    auto *leave = new QPushButton(QStringLiteral("Sair"), this);
    leave->setObjectName(QStringLiteral("btnSair"));
    layout->addWidget(leave);

    connect(demo, &QPushButton::clicked, this, [this] { choose(Demo); });
    connect(empty, &QPushButton::clicked, this, [this] { choose(Empty); });
    // Sair rejects and leaves m_choice at None. Closing the window rejects the same way, so the
    // caller treats both as leaving.
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
}

// Trimmed and upper-cased, so " admin2 " becomes "ADMIN2". The password, by contrast, is returned
// exactly as typed, spaces included.
QString TFormPrimeiroUso::masterName() const { return m_name->text().trimmed().toUpper(); }
QString TFormPrimeiroUso::masterPassword() const { return m_password->text(); }

// Only Empty is validated, because Demo uses a fixed user. The checks run in order and each
// failure writes its reason into the red label and returns without accepting, so the dialog stays
// open with the fields as typed and shows only the first problem.
void TFormPrimeiroUso::choose(Choice c)
{
    if (c == Empty) {
        if (masterName().isEmpty())
            return m_problem->setText(QStringLiteral("Informe o nome do primeiro usuário."));
        // Counts QString characters, so "abc" fails and "abcd" passes. The repeated password is
        // compared only once the length has passed.
        if (m_password->text().size() < 4)
            return m_problem->setText(QStringLiteral("A senha precisa de pelo menos 4 caracteres."));
        if (m_password->text() != m_repeat->text())
            return m_problem->setText(QStringLiteral("As duas senhas não são iguais."));
    }
    m_choice = c;
    accept();
}

bool FirstStartNeeded()
{
    // Both conditions are needed: any non-blank server address, after trimming, skips the offer
    // even if there is no local file. An existing local file also skips it.
    return TLogon::readServerAddress().trimmed().isEmpty() && !QFileInfo::exists(vx::Paths::databaseFile());
}

bool OfferFirstDatabase(QWidget *parent)
{
    const QString file = vx::Paths::databaseFile();
    // Each pass builds a new dialog, so after a failed creation the fields start empty again.
    for (;;) {
        TFormPrimeiroUso offer(file, parent);
        // A dialog accepted with the choice still None, which choose() never produces, is treated
        // the same as leaving.
        if (OpenModalScreen(offer) != QDialog::Accepted || offer.choice() == TFormPrimeiroUso::None)
            return false;
        const bool demo = offer.choice() == TFormPrimeiroUso::Demo;
        const QString name = demo ? QStringLiteral("ADMIN") : offer.masterName();
        const QString password = demo ? QStringLiteral("1234") : offer.masterPassword();
        try {
            // The folder is made before the database file, which is created inside it.
            vx::Paths::makePrivatePath(QFileInfo(file).absolutePath());
            Schema::createDatabase(QFileInfo(file).absoluteFilePath(), TLogon::connectionUser(), TLogon::connectionPassword(),
                                   name, password, demo);
        } catch (const vx::Error &e) {
            // Whatever the creation made it took away itself; a file that was there is not ours.
            ShowMessageBox(QStringLiteral("ATENÇÃO"), QStringLiteral("Não foi possível criar o banco de dados:\n%1").arg(e.message()),
                           QStringLiteral("1"));
            // Goes back to the offer instead of returning false, so a failed creation does not by
            // itself end the program.
            continue;
        }
        ShowMessageBox(QStringLiteral("Primeiro uso"),
                       demo ? QStringLiteral("Loja de demonstração criada.\nUsuário: ADMIN   Senha: 1234")
                            : QStringLiteral("Banco de dados criado.\nEntre com o usuário %1 e a senha que você escolheu.").arg(name),
                       QStringLiteral("1"));
        return true;
    }
}
