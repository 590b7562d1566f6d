/*
 * Keeps process-wide handlers in file-level statics and sends each call to the handler that was
 * set. Without one, a call falls back to the widget kit's function pointers in ScreenDefaults and
 * then to Qt. The end request is recorded first, so applicationEndRequested reports it even when a
 * handler stands in.
 */
#include "base/Seams.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vx {

namespace {
ConnectionProblemHandler g_connectionProblem;
ClockFunction g_clock;
EndHandler g_end;
bool g_endRequested = false;
// constinit makes this zero-initialized at compile time, before any dynamic initializer, so a
// setScreenDefaults from another static constructor is not overwritten.
constinit ScreenDefaults g_screens;
} // namespace

void setScreenDefaults(const ScreenDefaults &defaults)
{
    g_screens = defaults;
}

void setConnectionProblemHandler(ConnectionProblemHandler handler) { g_connectionProblem = std::move(handler); }

void showConnectionProblem(const QString &serverAddress)
{
    // A set handler replaces the default; the kit's screen is not also shown.
    if (g_connectionProblem) {
        g_connectionProblem(serverAddress);
        return;
    }
    if (g_screens.connectionProblem)
        g_screens.connectionProblem(serverAddress);
}

void setClock(ClockFunction clock) { g_clock = std::move(clock); }
QDateTime now() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }

void setApplicationEndHandler(EndHandler handler) { g_end = std::move(handler); }

void requestApplicationEnd()
{
    g_endRequested = true;
    // With a handler, neither quit nor closeDialogs runs here.
    if (g_end) {
        g_end();
        return;
    }
    // Queued, so a request made before the main loop runs still ends it as soon as it starts;
    // quit() also ends every nested modal loop.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    if (g_screens.closeDialogs)
        g_screens.closeDialogs();
}

bool applicationEndRequested() { return g_endRequested; }
void resetApplicationEnd() { g_endRequested = false; }

} // namespace vx
