/*
 * Builds the frameless modal dialog for notices and yes/no questions, and the free functions that
 * show it. The constructor lays out a coloured header, a wrapped body label whose height comes
 * from displayedLines, and the buttons. Clicking the right button stores "S" and accepts; clicking
 * the left one stores "N" and rejects. The dialog's whole size is fixed from the text height.
 * ShowInMessageScreen builds the dialog from a vx::MessageCall, applies makeNoTheDefault when
 * asked, runs it through OpenModalScreen and then reads answer().
 */
#include "platform/MessageScreen.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kTextWidth = 411;
constexpr int kLineHeight = 21;
constexpr int kExtraHeight = 146;

// Shared by displayedLines and the body label, so lines are counted in the same font the label
// wraps with.
QFont bodyFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    return f;
}
} // namespace

int TFormMensagem::displayedLines(const QString &text)
{
    const QFontMetrics fm(bodyFont());
    int lines = 0;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each paragraph is measured on its own at the body width with word wrap, and always counts as
    // at least one line through qMax, even when it is empty.
    for (const QString &para : t.split(u'\n')) {
        const QRect r = fm.boundingRect(QRect(0, 0, kTextWidth, 100000), Qt::TextWordWrap | Qt::AlignHCenter, para);
        // Rounds the wrapped height up to whole lines: with a line spacing of 19 and a measured
        // height of 40, (40 + 18) / 19 gives 3.
        lines += qMax(1, (r.height() + fm.lineSpacing() - 1) / fm.lineSpacing());
    }
    return qMax(1, lines);
}

TFormMensagem::TFormMensagem(const QString &title, const QString &text, const QString &mode,
                             const QString &headerStyle, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_call{title, text, mode, headerStyle}
{
    setObjectName(QStringLiteral("FormMensagem"));
    setModal(true);
    const QString hs = headerStyle.toUpper();
    // The style is compared after upper-casing, so "alerta" also gives the dark red header; any
    // other value uses the palette's highlight colour.
    const bool alert = hs == QStringLiteral("ALERTA") || hs == QStringLiteral("1");
    const QColor headerColour = alert ? QColor(0x80, 0x00, 0x00) : qApp->palette().color(QPalette::Highlight);

    setStyleSheet(QStringLiteral("#FormMensagem { background: #2B579A; }"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(0);

    m_header = new QLabel(title.trimmed().toUpper(), this);
    m_header->setObjectName(QStringLiteral("Header"));
    QFont hf(QStringLiteral("Arial"));
    hf.setPixelSize(21);
    hf.setBold(true);
    m_header->setFont(hf);
    m_header->setAlignment(Qt::AlignCenter);
    m_header->setFixedHeight(36);
    m_header->setAutoFillBackground(true);
    m_header->setStyleSheet(QStringLiteral("color: white; background: %1;").arg(headerColour.name()));
    outer->addWidget(m_header);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setStyleSheet(QStringLiteral("#Panel { background: #D3D3D6; }"));
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(12, 14, 12, 10);

    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_body = new QLabel(shown, panel);
    m_body->setObjectName(QStringLiteral("Texto"));
    m_body->setFont(bodyFont());
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_body->setFixedWidth(kTextWidth);
    // Uses 21 pixels per counted line, so three lines give a 63-pixel label; this height also
    // drives the fixed dialog height below.
    m_textHeight = displayedLines(text) * kLineHeight;
    m_body->setFixedHeight(m_textHeight);
    pl->addWidget(m_body, 0, Qt::AlignHCenter);
    pl->addStretch();

    auto *buttons = new QHBoxLayout();
    m_left = new QPushButton(style()->standardIcon(QStyle::SP_DialogNoButton), QStringLiteral("Não"), panel);
    m_left->setObjectName(QStringLiteral("BtnNao"));
    // Only mode "1" is a notice: it hides "Não" and labels the right button "Ok". Every other mode
    // shows both buttons.
    const bool notice = mode == QStringLiteral("1");
    m_right = new QPushButton(style()->standardIcon(notice ? QStyle::SP_DialogOkButton : QStyle::SP_DialogYesButton),
                              notice ? QStringLiteral("Ok") : QStringLiteral("Sim"), panel);
    m_right->setObjectName(QStringLiteral("BtnSim"));
    for (QPushButton *b : {m_left, m_right})
        b->setMinimumSize(100, 34);
    m_left->setVisible(!notice);
    buttons->addWidget(m_left);
    buttons->addStretch();
    buttons->addWidget(m_right);
    pl->addLayout(buttons);
    outer->addWidget(panel);
    // The right button starts as the default and holds focus, so Enter answers "S" unless
    // makeNoTheDefault runs afterwards.
    m_right->setDefault(true);
    m_right->setFocus();

    connect(m_right, &QPushButton::clicked, this, [this] {
        m_answer = QStringLiteral("S");
        done(QDialog::Accepted);
    });
    connect(m_left, &QPushButton::clicked, this, [this] {
        m_answer = QStringLiteral("N");
        done(QDialog::Rejected);
    });

    // Width is the body plus the 3-pixel outer margins on both sides and the 12-pixel panel
    // margins; height adds 146 to the text height. So 63 pixels of text give 411 + 6 + 24 = 441 by
    // 209.
    setFixedSize(kTextWidth + 2 * 3 + 24, m_textHeight + kExtraHeight);

    // Centred over the main window (or the screen when there is none yet).
    QWidget *anchor = parent ? parent->window() : QApplication::activeWindow();
    // Falls back to the primary screen when there is neither a parent nor an active window; with
    // no screen either, the rect is invalid and the dialog is not moved.
    const QRect area = anchor ? anchor->frameGeometry()
                              : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
}

void TFormMensagem::makeNoTheDefault()
{
    // Recorded in the stored call as well, so call() reports the changed default.
    m_call.noByDefault = true;
    m_right->setDefault(false);
    m_left->setDefault(true);
    m_left->setFocus();
}

QString ShowInMessageScreen(const vx::MessageCall &call)
{
    TFormMensagem dlg(call.title, call.text, call.mode, call.headerStyle, QApplication::activeWindow());
    // A notice has no visible "Não", so the flag is ignored in mode "1".
    if (call.noByDefault && call.mode != QStringLiteral("1"))
        dlg.makeNoTheDefault();
    OpenModalScreen(dlg);
    // Esc does not close the dialog, so the answer comes from a button click or stays at its
    // initial "N".
    return dlg.answer();
}

QString AskNoByDefault(const QString &title, const QString &text)
{
    // Mode "2" with an empty header style and the fifth field, noByDefault, set to true.
    return vx::showMessage({title, text, QStringLiteral("2"), QString(), true});
}

QString ShowMessageBox(const QString &title, const QString &text, const QString &mode, const QString &headerStyle)
{
    return vx::showMessage({title, text, mode, headerStyle});
}

void ShowMessageBox(const QString &title, const QString &text, const QString &mode, QString &answer,
                    const QString &headerStyle)
{
    // Gives the same result as the returning overload, written into the caller's string.
    answer = ShowMessageBox(title, text, mode, headerStyle);
}
