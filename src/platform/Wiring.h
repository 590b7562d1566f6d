#pragma once
// vx::Wiring: how a screen connects its controls to its handlers. Every handler runs inside the
// error guard, so an uncaught database or conversion error shows the platform error box and
// skips the rest of the action; no exception crosses the event loop.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>

namespace vx {

// The events of one control, dispatched to handlers in the order they were added (the bound
// form's own come first, so a screen's exit handler sees the box already posted).
namespace events {
using Handler = std::function<void()>;
using ExitHandler = std::function<void(Qt::FocusReason)>;

// Leaving a box for another control of the program. Losing the focus to a window change (a
// message or lookup opening: ActiveWindowFocusReason, PopupFocusReason) is not leaving.
void onExit(QWidget *box, ExitHandler handler);
// Entering a box, likewise not on a window change.
void onFocusIn(QWidget *box, Handler handler);
// Enter (either key) in the box; the key is not passed on.
void onEnter(QWidget *box, Handler handler);
} // namespace events

// Connects a screen's controls, found by object name, to its handlers.
class WiringBase {
public:
    explicit WiringBase(QWidget *screen) : m_screen(screen) {}
    QWidget *find(const char *objectName) const;   // fails loudly when the layout lacks it

    // A push button's click. A click from a shortcut key first takes the focus, as a mouse
    // click does, so the box being typed in is left (and its exit handler runs) before the
    // command; a screen that closed meanwhile runs nothing.
    void click(const char *button, std::function<void()> handler);
    void exit(const char *box, std::function<void(Qt::FocusReason)> handler);
    void exit(const char *box, std::function<void()> handler);
    void focusIn(const char *box, std::function<void()> handler);
    void enter(const char *box, std::function<void()> handler);
    void change(const char *box, std::function<void()> handler);     // text changed, by anyone
    void toggled(const char *button, std::function<void()> handler); // check or option box clicked
    // A click or a double click on a cell of a grid.
    void cellClick(const char *grid, std::function<void()> handler);
    // Enter in `box` moves the focus to `next` (the order the system gives its boxes).
    void enterMovesTo(const char *box, const char *next);
    // Enter in each control moves to the one after it; the last one's Enter is left alone.
    void enterChain(std::initializer_list<const char *> order);

protected:
    QPointer<QWidget> m_screen;
};

// The typed form: handlers are the screen's own member functions.
//     vx::Wiring<TFormTipos> wire(this);
//     wire.click("BitBtn1", &TFormTipos::BitBtn1Click);
template <class Screen>
class Wiring : public WiringBase {
public:
    explicit Wiring(Screen *screen) : WiringBase(screen), m_self(screen) {}
    using WiringBase::cellClick;
    using WiringBase::change;
    using WiringBase::click;
    using WiringBase::enter;
    using WiringBase::exit;
    using WiringBase::focusIn;
    using WiringBase::toggled;

    void click(const char *button, void (Screen::*handler)()) { WiringBase::click(button, bind(handler)); }
    void exit(const char *box, void (Screen::*handler)()) { WiringBase::exit(box, bind(handler)); }
    void exit(const char *box, void (Screen::*handler)(Qt::FocusReason))
    {
        Screen *s = m_self;
        WiringBase::exit(box, std::function<void(Qt::FocusReason)>([s, handler](Qt::FocusReason r) { (s->*handler)(r); }));
    }
    void focusIn(const char *box, void (Screen::*handler)()) { WiringBase::focusIn(box, bind(handler)); }
    void enter(const char *box, void (Screen::*handler)()) { WiringBase::enter(box, bind(handler)); }
    void change(const char *box, void (Screen::*handler)()) { WiringBase::change(box, bind(handler)); }
    void toggled(const char *button, void (Screen::*handler)()) { WiringBase::toggled(button, bind(handler)); }
    void cellClick(const char *grid, void (Screen::*handler)()) { WiringBase::cellClick(grid, bind(handler)); }

private:
    std::function<void()> bind(void (Screen::*handler)())
    {
        Screen *s = m_self;
        return [s, handler] { (s->*handler)(); };
    }
    Screen *m_self;
};

// Runs once, guarded, the first time the screen is shown (FormShow). Queued, it runs once the
// screen is on screen, so what it opens appears over the screen rather than before it.
void onFirstShow(QWidget *screen, std::function<void()> handler, bool queued = false);

} // namespace vx
