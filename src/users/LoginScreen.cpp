/*
 * Frameless login dialog that shows a banner picture, a caption and the shared credentials form.
 * Confirm checks the typed name and password through users::MatchingUsers. A match fills the
 * session's user name, master flag and rights, writes an audit line and accepts the dialog. Each
 * refusal counts in m_failures, and after the fourth one the program is asked to end and the
 * dialog is rejected. Sair ends the program the same way, while the empty reject() override stops
 * Escape from closing the dialog.
 */
#include "users/LoginScreen.h"
#include "data/Audit.h"
#include "data/CompanyStore.h"
#include "core/PasswordHash.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "platform/KeyHandling.h"
#include "base/Paths.h"
#include "platform/Pictograms.h"
#include "platform/Seams.h"
#include "base/WorkstationFiles.h"
#include "users/CredentialsForm.h"
#include "users/UserRules.h"
#include "data/UserStore.h"

#include <QApplication>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>


namespace {
// Line 1 of templogo.ini names the picture; any failure leaves the built-in one.
QPixmap loadTemplogoPicture()
{
    // value(0) gives an empty path when the file has no lines.
    const QString path = vx::ReadWorkstationLines(vx::Paths::templogoIni()).value(0);
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    // A picture that cannot be read gives a null image and so a null pixmap, which the constructor
    // replaces with the built-in banner.
    return QPixmap::fromImage(reader.read());
}
} // namespace

TFormProtecao::TFormProtecao(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormProtecao"));
    setStyleSheet(QStringLiteral("#FormProtecao { background: #F3F5F9; border: 2px solid #2B579A; }"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 10);
    l->addWidget(credentials_ui::header(this, QStringLiteral("Controle de Vardenix")));

    Banner = new QLabel(this);
    Banner->setObjectName(QStringLiteral("Image1"));
    Banner->setFixedHeight(120);
    Banner->setAlignment(Qt::AlignCenter);
    Banner->setStyleSheet(QStringLiteral("background: #BDBDBD;"));
    const QPixmap chosen = loadTemplogoPicture();
    const QPixmap pic = chosen.isNull() ? vx::bannerPicture(360, 110) : chosen;
    // The picture is scaled to fit within 380 by 116, keeping its aspect ratio.
    Banner->setPixmap(pic.scaled(380, 116, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    l->addWidget(Banner);

    auto *caption = new QLabel(QStringLiteral("Controle de Estoque"), this);
    QFont cf(QStringLiteral("Arial"));
    cf.setPixelSize(20);
    cf.setBold(true);
    caption->setFont(cf);
    caption->setStyleSheet(QStringLiteral("color: #2B579A;"));
    caption->setAlignment(Qt::AlignCenter);
    l->addWidget(caption);
    const auto parts = credentials_ui::form(
        this, l,
        {QStringLiteral("Informe um usúario com permissão para acessar o sistema"), QStringLiteral("Confirmar"),
         QStringLiteral("SpeedButton2"), QStringLiteral("Sair"), QStringLiteral("SpeedButton4"), QStyle::SP_DialogCloseButton,
         40, QSize(110, 32)},
        [this] { SpeedButton2Click(); });
    EditNome = parts.name;
    EditSenha = parts.password;
    SpeedButton2 = parts.confirm;
    SpeedButton4 = parts.leave;
    setFixedWidth(420);
    // Made while the screen opens, so the first check of a name no user has takes no longer than
    // the next ones.
    DummyPasswordHash();
    // form wires only confirm, so the leave button is connected here.
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { SpeedButton4Click(); }); });
}

TFormProtecao::~TFormProtecao() = default;

void TFormProtecao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centring runs after the base show event, once the dialog has its size; screen() may be null,
    // and then the dialog stays where it is.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFormProtecao::SpeedButton2Click()
{
    // The company name is read again on every confirm.
    CompanyName = company::CompanyName();

    QVector<users::UserRow> matched;
    // When the attempts are throttled, the exception's message replaces the usual refusal, and
    // matched stays empty, so the attempt still counts as a failure.
    QString refusal = QStringLiteral("Usuário ou Senha -> Está Incorreta");
    try {
        matched = users::MatchingUsers(EditNome->text(), EditSenha->text());
    } catch (const users::TooManyAttempts &e) {
        refusal = e.message();
    }
    bool loggedIn = false;
    // Each match writes its own audit line; the values of the last match stay.
    for (const users::UserRow &m : matched) {
        loggedIn = true;
        CurrentUserName = m.name;
        CurrentUserMaster = m.master;
        AuthorizedRights = m.rights;
        OperatorRights = m.rights;
        WriteAuditLine(QStringLiteral("Entrou no sistema nessa data e hora "));
        done(QDialog::Accepted);
    }
    if (loggedIn)
        return;
    // The first three refusals only show the message; on the fourth, m_failures becomes 4, which
    // is more than 3, and the program ends.
    ++m_failures;
    ShowMessageBox(QStringLiteral("Atenção"), refusal, QStringLiteral("1"));
    EditNome->setFocus();
    if (m_failures > 3) {
        QApplication::beep();
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Número de tentativas esgotadas."), QStringLiteral("1"));
        // The end of the program is requested before the dialog is rejected, so whoever opened the
        // dialog sees Rejected with the end already asked for.
        vx::requestApplicationEnd();
        done(QDialog::Rejected);
    }
}

void TFormProtecao::SpeedButton4Click()
{
    // Sair leaves the program rather than just closing the dialog.
    vx::requestApplicationEnd();
    done(QDialog::Rejected);
}
