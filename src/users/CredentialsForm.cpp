/*
 * Builds the credentials widgets that the login and re-authentication dialogs share: a styled
 * header label and, added to the caller's vertical layout, an info line, a name and password grid,
 * and a confirm and leave button row. form returns the four widgets so the caller can keep them
 * and wire the leave button itself; only confirm is connected here. onConfirm runs both from a
 * confirm click, through runGuarded, and from Enter in the password box.
 */
#include "users/CredentialsForm.h"
#include "platform/KeyHandling.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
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

Parts form(QWidget *parent, QVBoxLayout *layout, const Captions &c, std::function<void()> onConfirm)
{
    auto *info = new QLabel(c.info, parent);
    info->setAlignment(Qt::AlignCenter);
    layout->addWidget(info);

    auto *grid = new QGridLayout();
    grid->setContentsMargins(c.margin, 6, c.margin, 6);
    // The buttons stay null until the button row is built below.
    Parts p{new QLineEdit(parent), new QLineEdit(parent), nullptr, nullptr};
    p.name->setObjectName(QStringLiteral("EditNome"));
    p.password->setObjectName(QStringLiteral("EditSenha"));
    // Names are limited to 15 characters.
    p.name->setMaxLength(15);
    p.password->setEchoMode(QLineEdit::Password);
    vx::setUpperCase(p.name);
    vx::setUpperCase(p.password);
    auto *ln = new QLabel(QStringLiteral("USÚARIO"), parent);
    auto *ls = new QLabel(QStringLiteral("SENHA"), parent);
    ln->setBuddy(p.name);
    ls->setBuddy(p.password);
    QFont f = ln->font();
    f.setBold(true);
    ln->setFont(f);
    ls->setFont(f);
    grid->addWidget(ln, 0, 0);
    grid->addWidget(p.name, 0, 1);
    grid->addWidget(ls, 1, 0);
    grid->addWidget(p.password, 1, 1);
    layout->addLayout(grid);

    auto *row = new QHBoxLayout();
    // The button row uses half the side margin of the boxes.
    row->setContentsMargins(c.margin / 2, 0, c.margin / 2, 0);
    QStyle *st = parent->style();
    p.confirm = new QPushButton(st->standardIcon(QStyle::SP_DialogApplyButton), c.confirm, parent);
    p.confirm->setObjectName(c.confirmName);
    // leaveIcon is an int in Captions and is cast back to a QStyle pixmap here.
    p.leave = new QPushButton(st->standardIcon(QStyle::StandardPixmap(c.leaveIcon)), c.leave, parent);
    p.leave->setObjectName(c.leaveName);
    for (QPushButton *b : {p.confirm, p.leave}) {
        b->setMinimumSize(c.buttonSize);
        // Without auto-default, Enter in a box inside a QDialog does not press a focused or
        // default button, so Enter goes only to the onEnter handlers.
        b->setAutoDefault(false);
    }
    row->addWidget(p.confirm);
    row->addStretch();
    row->addWidget(p.leave);
    layout->addLayout(row);

    // onConfirm is copied into the lambda, and parent is the connection's context, so the
    // connection ends with the dialog.
    QObject::connect(p.confirm, &QPushButton::clicked, parent, [onConfirm] { vx::runGuarded(onConfirm); });
    QLineEdit *password = p.password;
    // Only the pointer is captured, because p is a local that is returned by value.
    vx::events::onEnter(p.name, [password] { password->setFocus(); });
    vx::events::onEnter(p.password, onConfirm);
    // Focus starts in the name box.
    p.name->setFocus();
    return p;
}

} // namespace credentials_ui
