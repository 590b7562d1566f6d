/*
 * Keyboard and text-box behaviour shared by the screens. For each screen, an application-wide
 * event filter turns Enter into a button press or a move to the next tab stop. Per-box signal
 * handlers rewrite a typed dot as a comma and letters as capitals. A second application-wide
 * filter, installed once, hooks every line edit when it is polished and strips characters the
 * system cannot store, reporting them in a single notice label that it places by the box in the
 * box's window. The removed characters build up in a property on the box until the user leaves it,
 * so each notice lists all of them since the box was entered.
 */
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/Seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace vx {

namespace {

bool canTakeTabFocus(QWidget *w, QWidget *screen)
{
    // Skips the screen itself, widgets that hand their focus to a proxy, and anything hidden,
    // disabled or not a tab stop.
    return w && w != screen && screen->isAncestorOf(w) && w->isVisibleTo(screen) && w->isEnabled()
           && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

bool isEnter(QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

class EnterAsTabFilter : public QObject {
public:
    // The filter is a child of the screen, so it is deleted with the screen and then removes
    // itself from the application.
    explicit EnterAsTabFilter(QWidget *screen) : QObject(screen), m_screen(screen)
    {
        qApp->installEventFilter(this);
    }
    ~EnterAsTabFilter() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // m_screen is a QPointer, so once the screen is gone it reads null and Enter passes
        // through untouched.
        if (!isEnter(e) || !m_screen)
            return false;
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w || (w != m_screen && !m_screen->isAncestorOf(w)))
            return false;
        // The event reaches the focused control's parents too; handle it once.
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus != w)
            return false;
        // With no focused control, the widget that received the key becomes the starting point.
        if (!focus)
            focus = w;
        if (auto *b = qobject_cast<QAbstractButton *>(focus)) {
            // Returning true swallows the key, so the button never sees Enter itself; the click
            // runs through runGuarded, like the other handlers.
            runGuarded([b] { b->click(); });
            return true;
        }
        focusNextInTabOrder(m_screen, focus);
        return true;
    }

private:
    QPointer<QWidget> m_screen;
};

} // namespace

void installEnterAsTab(QWidget *screen) { new EnterAsTabFilter(screen); }

void focusNextInTabOrder(QWidget *screen, QWidget *from)
{
    // With no starting widget, the walk begins at the screen itself.
    QWidget *w = from ? from : screen;
    // Walks the focus chain until it comes back to the start, so the search wraps from last to
    // first. If nothing qualifies, the focus stays where it was.
    for (QWidget *next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        if (canTakeTabFocus(next, screen)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}


void setDecimalComma(QWidget *w)
{
    auto *edit = qobject_cast<QLineEdit *>(w);
    if (!edit)
        return;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
        // Typing "12." yields "12,". The swap keeps the text's length, so the saved cursor
        // position stays valid, and setText does not emit textEdited again.
        if (!t.contains(u'.'))
            return;
        const int pos = edit->cursorPosition();
        edit->setText(QString(t).replace(u'.', DecimalSeparator));
        edit->setCursorPosition(pos);
    });
}

void setUpperCase(QWidget *w)
{
    auto *edit = qobject_cast<QLineEdit *>(w);
    if (!edit)
        return;
    // The box's text rather than the signal's: an earlier handler may have changed it.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        const QString t = edit->text();
        const QString up = t.toUpper();
        // The box is rewritten only when the casing changes something, so the cursor is not reset
        // on every keystroke.
        if (up != t) {
            const int pos = edit->cursorPosition();
            edit->setText(up);
            edit->setCursorPosition(pos);
        }
    });
}

} // namespace vx

namespace vx {

namespace {

// A dynamic property on a box that holds the characters refused since the box was entered, so each
// later notice names all of them.
constexpr const char *kRefused = "vxRefusedCharacters";

// Applies the rules to what the user just typed or pasted into `edit`.
void keepToTheSystemCharacters(QLineEdit *edit)
{
    const QString t = edit->text();
    QString kept;
    QString refused;
    kept.reserve(t.size());
    const int cursor = edit->cursorPosition();
    int newCursor = cursor;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // A high surrogate followed by a low one is a single character outside the Basic
        // Multilingual Plane. It has width 2, so it is kept, refused or skipped as a unit.
        const bool pair = c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, t[i + 1]) : c.unicode();
        const int width = pair ? 2 : 1;
        // Codes below 0x20 and from 0x7F to 0x9F become a blank. A pasted "a<tab>b" becomes "a b",
        // with the length and the cursor unchanged.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            kept += u' ';
        } else if (!c.isSurrogate() || pair) {
            if (InWindows1252(code)) {
                kept += c;
            } else {
                refused += t.mid(i, width);
                // Each removed character before the cursor pulls the cursor back by its width:
                // with the cursor at 4 and one refused unit at index 1, the cursor ends at 3.
                if (i < cursor)
                    newCursor -= width;
            }
        } else if (i < cursor) {
            --newCursor; // half a character: nothing a user could have meant
        }
        // Skips the low half of a pair that was already handled.
        i += width - 1;
    }
    if (kept == t)
        return;
    edit->setText(kept);
    edit->setCursorPosition(std::max(0, newCursor));
    // When only blanks were substituted or half characters dropped, the text is corrected without
    // a notice.
    if (refused.isEmpty())
        return;
    // Said at once and beside the box, in nothing that takes the focus or a click: a notice window
    // would take the keys still being typed, or the click that leaves the box.
    const QString all = edit->property(kRefused).toString() + refused;
    edit->setProperty(kRefused, all);
    const QString caption = boxCaption(edit);
    const QString where = caption.isEmpty() ? QString() : QStringLiteral(" de %1").arg(caption);
    // A single UTF-16 unit or a single surrogate pair counts as one character and chooses the
    // singular wording.
    const bool one = all.size() == 1 || (all.size() == 2 && all[0].isHighSurrogate());
    showBoxNotice(edit, one ? QStringLiteral("O caractere \"%1\" não é aceito pelo sistema e foi retirado%2.").arg(all, where)
                            : QStringLiteral("Os caracteres \"%1\" não são aceitos pelo sistema e foram retirados%2.").arg(all, where));
}

constexpr const char *kNoticeName = "vxBoxNotice";
constexpr int kNoticeMilliseconds = 8000;

// Finds the window's one notice label among its direct children by object name. With make false it
// returns null when there is none; otherwise it creates the label hidden, with a single-shot timer
// child that hides it.
QLabel *noticeLabel(QWidget *window, bool make)
{
    for (QObject *c : window->children())
        if (c->objectName() == QLatin1String(kNoticeName))
            if (auto *l = qobject_cast<QLabel *>(c))
                return l;
    if (!make)
        return nullptr;
    auto *l = new QLabel(window);
    l->setObjectName(QLatin1String(kNoticeName));
    l->setWordWrap(true);
    l->setFocusPolicy(Qt::NoFocus);
    // A click on whatever lies under the balloon reaches it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; color: #000000; border: 1px solid #767676; padding: 3px; }"));
    // showBoxNotice finds this timer again by its object name and restarts it for each notice.
    auto *timer = new QTimer(l);
    timer->setObjectName(QStringLiteral("vxBoxNoticeTimer"));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, l, &QWidget::hide);
    l->hide();
    return l;
}

class TextBoxRules : public QObject {
public:
    using QObject::QObject;

protected:
    // Every box is polished before it first shows, whoever made it.
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // FocusOut is checked for every object, but only boxes already hooked by this filter react
        // to it.
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            auto *edit = qobject_cast<QLineEdit *>(obj);
            // Another window coming up is not the user leaving the box. The notice stays up for
            // its time; the next one in this box counts afresh.
            if (edit && edit->property(kRuled).toBool() && reason != Qt::ActiveWindowFocusReason
                && reason != Qt::PopupFocusReason)
                edit->setProperty(kRefused, QVariant());
            return false;
        }
        if (e->type() != QEvent::Polish)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(obj);
        // The kRuled property limits the hookup to once per box, even if the box is polished
        // again.
        if (!edit || edit->property(kRuled).toBool())
            return false;
        edit->setProperty(kRuled, true);
        // Only user edits emit textEdited, so text that screens set through setText is not
        // filtered here.
        connect(edit, &QLineEdit::textEdited, edit, [edit] { runGuarded([edit] { keepToTheSystemCharacters(edit); }); });
        return false;
    }

private:
    static constexpr const char *kRuled = "vxTextBoxRules";
};

} // namespace

void installTextBoxRules()
{
    // The static pointer makes repeated calls do nothing. The filter is a child of the application
    // and lives as long as the application does.
    static TextBoxRules *rules = nullptr;
    if (rules || !qApp)
        return;
    rules = new TextBoxRules(qApp);
    qApp->installEventFilter(rules);
}

void showBoxNotice(QWidget *box, const QString &text)
{
    QWidget *window = box->window();
    // A box that is itself a top-level window has no window to hold the label, so no notice is
    // shown.
    if (window == box)
        return;
    QLabel *l = noticeLabel(window, true);
    l->setText(text);
    const int margin = 4;
    // The width is the box's width, but at least 280, capped at the window width minus both
    // margins, and never under 80. A 120-wide box in a 600-wide window gets 280; in a 200-wide
    // window it gets 192.
    const int width = std::min(std::max(box->width(), 280), std::max(80, window->width() - 2 * margin));
    l->setFixedWidth(width);
    // heightForWidth gives the wrapped height; when it is not positive, the size hint's height is
    // used instead.
    const int height = l->heightForWidth(width) > 0 ? l->heightForWidth(width) : l->sizeHint().height();
    l->setFixedHeight(height);
    const QPoint top = box->mapTo(window, QPoint(0, 0));
    int y = top.y() + box->height() + 2;
    // The notice sits 2 pixels below the box. It moves above only when it would overflow the
    // window's foot and there is room above; otherwise it stays below, even if cut off.
    if (y + height > window->height() && top.y() - height - 2 >= 0)
        y = top.y() - height - 2; // no room under the box: above it
    // x starts at the box's left edge and is clamped to stay 4 pixels inside the right edge, then
    // the left edge. The left margin wins when the window is narrower than the label.
    const int x = std::max(margin, std::min(top.x(), window->width() - width - margin));
    l->move(x, y);
    // raise puts the label over any sibling controls it overlaps.
    l->raise();
    l->show();
    l->findChild<QTimer *>(QStringLiteral("vxBoxNoticeTimer"))->start(kNoticeMilliseconds);
}

QString shownBoxNotice(const QWidget *window)
{
    const QLabel *l = noticeLabel(const_cast<QWidget *>(window), false);
    // Visibility is tested relative to the window, so this reports a notice even while the window
    // itself is not shown, and returns empty once the timer has hidden it.
    return l && l->isVisibleTo(window) ? l->text() : QString();
}

QString boxCaption(const QLineEdit *box)
{
    // A combo's box is captioned through the combo.
    const QWidget *owner = box->parentWidget() && box->parentWidget()->focusProxy() == box ? box->parentWidget() : box;
    for (QLabel *l : box->window()->findChildren<QLabel *>())
        if (l->buddy() == box || l->buddy() == owner) {
            // A caption in two lines ("Validade" over "Produto") is named by its first.
            QString t = l->text().remove(u'&').section(u'\n', 0, 0).trimmed();
            while (t.endsWith(u':') || t.endsWith(u'.'))
                t.chop(1);
            // A label whose text trims to nothing is passed over, and the search goes on with the
            // next label.
            if (!t.trimmed().isEmpty())
                return t.trimmed();
        }
    return {};
}

} // namespace vx
