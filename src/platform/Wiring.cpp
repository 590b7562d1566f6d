/*
 * Routes control events to screen handlers and runs each handler inside runGuarded. Focus-out,
 * focus-in and Enter go through a Dispatcher, a QObject child that filters its control's events.
 * It is created on first use and found again among the control's children later, so all of one
 * control's handlers share it and run in the order they were added. Clicks, text changes and grid
 * clicks connect to signals with the screen as context, so those connections end when the screen
 * is destroyed. FirstShow filters a screen's first Show event in the same way.
 */
#include "platform/Wiring.h"
#include "platform/Seams.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace vx {

namespace events {

namespace {

bool isWindowChange(Qt::FocusReason r) { return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason; }

// One per control: its handlers in the order they were added.
class Dispatcher : public QObject {
public:
    static Dispatcher *of(QWidget *w)
    {
        // Reusing the existing child keeps one filter per control, so the order in which handlers
        // are added is the order in which they run.
        for (QObject *c : w->children())
            if (auto *d = dynamic_cast<Dispatcher *>(c))
                return d;
        return new Dispatcher(w);
    }

    std::vector<ExitHandler> exits;
    std::vector<Handler> focusIns;
    std::vector<Handler> enters;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            // A handler that moves the focus back and forth must not re-enter itself.
            if (isWindowChange(reason) || m_inExit || exits.empty())
                return false;
            // The flag stays set while the handlers run, so a FocusOut caused by a handler moving
            // the focus is ignored.
            m_inExit = true;
            // A handler may destroy the control and, with it, this child Dispatcher; the QPointer
            // stops the loop and the flag reset before freed memory is touched.
            const QPointer<QObject> alive(this);
            for (size_t i = 0; i < exits.size() && alive; ++i) {
                // Copied, because a handler may add exit handlers and reallocate the vector.
                const ExitHandler h = exits[i];
                runGuarded([&] { h(reason); });
            }
            if (alive)
                m_inExit = false;
            return false;
        }
        case QEvent::FocusIn:
            // FocusIn and Enter loop over a copy of their vector, so handlers added during the
            // loop cannot invalidate it.
            if (!isWindowChange(static_cast<QFocusEvent *>(e)->reason()))
                for (const Handler &h : std::vector<Handler>(focusIns))
                    runGuarded(h);
            return false;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (enters.empty() || (key != Qt::Key_Return && key != Qt::Key_Enter))
                return false;
            for (const Handler &h : std::vector<Handler>(enters))
                runGuarded(h);
            // Consuming the key means neither the control nor its parents receive this Enter.
            return true;
        }
        default:
            return false;
        }
    }

private:
    explicit Dispatcher(QWidget *w) : QObject(w) { w->installEventFilter(this); }
    bool m_inExit = false;
};

} // namespace

void onExit(QWidget *box, ExitHandler handler) { Dispatcher::of(box)->exits.push_back(std::move(handler)); }
void onFocusIn(QWidget *box, Handler handler) { Dispatcher::of(box)->focusIns.push_back(std::move(handler)); }
void onEnter(QWidget *box, Handler handler) { Dispatcher::of(box)->enters.push_back(std::move(handler)); }

} // namespace events

QWidget *WiringBase::find(const char *objectName) const
{
    auto *w = m_screen->findChild<QWidget *>(QString::fromLatin1(objectName));
    // qFatal ends the program, so a layout that lacks a named control fails as soon as it is
    // wired.
    if (!w)
        qFatal("%s has no control %s", m_screen->metaObject()->className(), objectName);
    return w;
}

void WiringBase::click(const char *button, std::function<void()> handler)
{
    auto *b = qobject_cast<QAbstractButton *>(find(button));
    QPointer<QWidget> screen = m_screen;
    QObject::connect(b, &QAbstractButton::clicked, m_screen, [screen, b, handler] {
        runGuarded([&] {
            const bool wasVisible = screen && screen->isVisible();
            // Taking the focus runs the exit handlers of the box being left before the command,
            // and those handlers may close the screen.
            if (b->isVisible() && !b->hasFocus() && b->focusPolicy() != Qt::NoFocus && screen->focusWidget()
                && screen->focusWidget() != b)
                b->setFocus(Qt::ShortcutFocusReason);
            // Example: an exit handler that rejects the dialog leaves wasVisible true and
            // isVisible false, so the command does not run.
            if (!screen || (wasVisible && !screen->isVisible()))
                return;
            handler();
        });
    });
}

void WiringBase::exit(const char *box, std::function<void(Qt::FocusReason)> handler) { events::onExit(find(box), std::move(handler)); }

void WiringBase::exit(const char *box, std::function<void()> handler)
{
    events::onExit(find(box), [handler](Qt::FocusReason) { handler(); });
}

void WiringBase::focusIn(const char *box, std::function<void()> handler) { events::onFocusIn(find(box), std::move(handler)); }
void WiringBase::enter(const char *box, std::function<void()> handler) { events::onEnter(find(box), std::move(handler)); }

void WiringBase::change(const char *box, std::function<void()> handler)
{
    auto *edit = qobject_cast<QLineEdit *>(find(box));
    QObject::connect(edit, &QLineEdit::textChanged, m_screen, [handler] { runGuarded(handler); });
}

void WiringBase::toggled(const char *button, std::function<void()> handler)
{
    auto *b = qobject_cast<QAbstractButton *>(find(button));
    QObject::connect(b, &QAbstractButton::clicked, m_screen, [handler] { runGuarded(handler); });
}

void WiringBase::cellClick(const char *grid, std::function<void()> handler)
{
    auto *view = qobject_cast<QAbstractItemView *>(find(grid));
    QObject::connect(view, &QAbstractItemView::clicked, m_screen, [handler] { runGuarded(handler); });
    // Both signals share one handler, so the handler cannot tell a click from a double click.
    QObject::connect(view, &QAbstractItemView::doubleClicked, m_screen, [handler] { runGuarded(handler); });
}

void WiringBase::enterMovesTo(const char *box, const char *next)
{
    QWidget *to = find(next);
    // TabFocusReason is not a window change, so the focus-in handlers of the next box run.
    events::onEnter(find(box), [to] { to->setFocus(Qt::TabFocusReason); });
}

void WiringBase::enterChain(std::initializer_list<const char *> order)
{
    // Pairs each name with the next one: {a, b, c} wires a to b and b to c, and c gets no Enter
    // handler.
    const char *previous = nullptr;
    for (const char *name : order) {
        if (previous)
            enterMovesTo(previous, name);
        previous = name;
    }
}

namespace {
class FirstShow : public QObject {
public:
    FirstShow(QWidget *screen, std::function<void()> handler, bool queued)
        : QObject(screen), m_handler(std::move(handler)), m_queued(queued)
    {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // m_done stops later Show events, such as after a hide and a reshow, from running the
        // handler again.
        if (e->type() != QEvent::Show || m_done)
            return false;
        m_done = true;
        if (m_queued)
            QTimer::singleShot(0, watched, [h = m_handler] { runGuarded(h); });
        else
            runGuarded(m_handler);
        return false;
    }

private:
    std::function<void()> m_handler;
    bool m_queued;
    bool m_done = false;
};
} // namespace

// The FirstShow is a child of the screen, so the screen deletes it.
void onFirstShow(QWidget *screen, std::function<void()> handler, bool queued) { new FirstShow(screen, std::move(handler), queued); }

} // namespace vx
