#include "platform/KeyHandling.h"
#include "platform/Seams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace vx {

namespace {

bool canTakeTabFocus(QWidget *w, QWidget *screen)
{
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
        if (!isEnter(e) || !m_screen)
            return false;
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w || (w != m_screen && !m_screen->isAncestorOf(w)))
            return false;
        // The event reaches the focused control's parents too; handle it once.
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus != w)
            return false;
        if (!focus)
            focus = w;
        if (auto *b = qobject_cast<QAbstractButton *>(focus)) {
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
    QWidget *w = from ? from : screen;
    for (QWidget *next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        if (canTakeTabFocus(next, screen)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}


void setUpperCase(QWidget *w)
{
    auto *edit = qobject_cast<QLineEdit *>(w);
    if (!edit)
        return;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
        const QString up = t.toUpper();
        if (up != t) {
            const int pos = edit->cursorPosition();
            edit->setText(up);
            edit->setCursorPosition(pos);
        }
    });
}

} // namespace vx
