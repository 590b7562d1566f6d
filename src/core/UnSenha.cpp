/*
 * Login dialog, plus the widget helpers it shares. header builds the title bar, and boxes puts the
 * upper-case name and password boxes into a grid. TFormProtecao lays out the banner, captions,
 * boxes and the Confirmar/Sair buttons. The banner picture comes from the file named on the first
 * line of templogo.ini, or else a drawn one is used. Confirmar reads the company name and walks
 * the users matching the typed name and password. A match sets the session's user, master flag and
 * rights, writes an audit line and accepts. A fourth wrong try ends the program.
 */
#include "core/UnSenha.h"
#include "core/Audit.h"
#include "core/Credentials.h"
#include "core/Session.h"
#include "core/UnitLogON.h"
#include "core/uMensagem.h"
#include "platform/KeyHandling.h"
#include "platform/Paths.h"
#include "platform/Pictograms.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextStream>
#include <QVBoxLayout>

namespace credentials_ui {

QWidget *header(QWidget *parent, const QString &text)
{
    auto *bar = new QLabel(text, parent);
    bar->setObjectName(QStringLiteral("Cabecalho"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(18);
    f.setBold(true);
    bar->setFont(f);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFixedHeight(34);
    bar->setStyleSheet(QStringLiteral("color: white; background: #2B579A;"));
    return bar;
}

Boxes boxes(QWidget *parent, QGridLayout *grid, int row)
{
    Boxes b{new QLineEdit(parent), new QLineEdit(parent)};
    b.name->setObjectName(QStringLiteral("EditNome"));
    b.password->setObjectName(QStringLiteral("EditSenha"));
    // Names are at most 15 characters. Both boxes force upper case, matching the upper-cased
    // stored names and the upper-cased text that is hashed.
    b.name->setMaxLength(15);
    b.password->setEchoMode(QLineEdit::Password);
    vx::setUpperCase(b.name);
    vx::setUpperCase(b.password);
    auto *ln = new QLabel(QStringLiteral("USÚARIO"), parent);
    auto *ls = new QLabel(QStringLiteral("SENHA"), parent);
    ln->setBuddy(b.name);
    ls->setBuddy(b.password);
    QFont f = ln->font();
    f.setBold(true);
    ln->setFont(f);
    ls->setFont(f);
    grid->addWidget(ln, row, 0);
    grid->addWidget(b.name, row, 1);
    grid->addWidget(ls, row + 1, 0);
    grid->addWidget(b.password, row + 1, 1);
    return b;
}

} // namespace credentials_ui

namespace {
// Line 1 of templogo.ini names the picture; any failure leaves the built-in one.
QPixmap loadTemplogoPicture()
{
    QFile f(vx::Paths::templogoIni());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Only the first line is read. An empty or unreadable path makes reader.read() return a null
    // image, and so a null pixmap.
    const QString path = QTextStream(&f).readLine();
    QImageReader reader(path);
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
    // A null pixmap from the file falls back to the drawn banner.
    const QPixmap pic = chosen.isNull() ? vx::bannerPicture(360, 110) : chosen;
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
    auto *info = new QLabel(QStringLiteral("Informe um usúario com permissão para acessar o sistema"), this);
    info->setAlignment(Qt::AlignCenter);
    l->addWidget(info);

    auto *grid = new QGridLayout();
    grid->setContentsMargins(40, 6, 40, 6);
    const auto b = credentials_ui::boxes(this, grid, 0);
    EditNome = b.name;
    EditSenha = b.password;
    l->addLayout(grid);

    auto *row = new QHBoxLayout();
    row->setContentsMargins(20, 0, 20, 0);
    SpeedButton2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Confirmar"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton4 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Sair"), this);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    for (QPushButton *p : {SpeedButton2, SpeedButton4}) {
        p->setMinimumSize(110, 32);
        // With no auto-default, Enter in a box is handled only by the onEnter hooks below and
        // never clicks a button.
        p->setAutoDefault(false);
    }
    row->addWidget(SpeedButton2);
    row->addStretch();
    row->addWidget(SpeedButton4);
    l->addLayout(row);
    setFixedWidth(420);

    connect(SpeedButton2, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { SpeedButton4Click(); }); });
    vx::onEnter(EditNome, [this] { EditSenha->setFocus(); });
    vx::onEnter(EditSenha, [this] { SpeedButton2Click(); });
    EditNome->setFocus();
}

// Closes the shared named queries, among them the users query that SpeedButton2Click leaves open.
TFormProtecao::~TFormProtecao() { CloseSharedQueries(); }

void TFormProtecao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centred on the screen's available area after the base show, when the dialog's size is final.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFormProtecao::SpeedButton2Click()
{
    NamedQuery &empresa = ExecNamedQuery(QStringLiteral("Pesquisa"), QStringLiteral("select * from empresa "), QStringLiteral("open"));
    // The company name is read first, and 'Pesquisa' is closed before it is reopened for the
    // users.
    CompanyName = empresa.text(QStringLiteral("EMPRESA"));
    empresa.close();

    bool loggedIn = false;
    NamedQuery &users = ExecNamedQuery(QStringLiteral("Pesquisa"), QStringLiteral("select * from tramela "), QStringLiteral("open"));
    // Each match writes its own audit line; the values of the last match stay.
    struct Match { QString name, master; int rights; };
    QList<Match> matched;
    // Each matching row's values are copied out during the walk, so they stay valid once the walk
    // moves on.
    WalkMatchingUsers(users, EditNome->text(), EditSenha->text(), [&](NamedQuery &row) {
        matched << Match{row.text(QStringLiteral("NOME")), row.text(QStringLiteral("MASTER")), row.integer(QStringLiteral("CODVEND"))};
    });
    for (const Match &m : matched) {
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
    // Failures count across tries for the life of the dialog. The fourth wrong try (m_failures 4)
    // beeps, warns, asks the application to end and rejects.
    ++m_failures;
    ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Usuário ou Senha -> Está Incorreta"), QStringLiteral("1"));
    EditNome->setFocus();
    if (m_failures > 3) {
        QApplication::beep();
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Número de tentativas esgotadas."), QStringLiteral("1"));
        vx::requestApplicationEnd();
        done(QDialog::Rejected);
    }
}

void TFormProtecao::SpeedButton4Click()
{
    // The dialog is closed with done(Rejected) because reject() is overridden to do nothing.
    vx::requestApplicationEnd();
    done(QDialog::Rejected);
}
