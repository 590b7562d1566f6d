#pragma once
// vx::now, showConnectionProblem, requestApplicationEnd: the seams the layers without widgets use.
// The program gets the real behaviour, tests replace them. The widget kit's own seams (notices,
// modal screens, the error box) are in platform/Seams.h.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace vx {

// The server in SetupRede.Ini cannot be reached: the connection problem screen (TFormErro) asks
// whether to go on with the local file; "Abortar" requests the end of the program.
using ConnectionProblemHandler = std::function<void(const QString &serverAddress)>;
void setConnectionProblemHandler(ConnectionProblemHandler handler); // empty: TFormErro, modally
void showConnectionProblem(const QString &serverAddress);

// Today and now.
using ClockFunction = std::function<QDateTime()>;
void setClock(ClockFunction clock);               // empty: the system clock
QDateTime now();
QDate today();

// "End the program": the event loops stop and no further modal screen opens.
using EndHandler = std::function<void()>;
void setApplicationEndHandler(EndHandler handler); // empty: quit the event loops
void requestApplicationEnd();
bool applicationEndRequested();
void resetApplicationEnd();

// What the widget kit does when no handler stands in: it shows TFormErro and closes the open
// dialogs. Set once by the kit as it is loaded; plain pointers, so they are set before any
// constructor runs and no later one resets them.
struct ScreenDefaults {
    void (*connectionProblem)(const QString &serverAddress) = nullptr;
    void (*closeDialogs)() = nullptr;
};
void setScreenDefaults(const ScreenDefaults &defaults);

} // namespace vx
