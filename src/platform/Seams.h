#pragma once
// vx::showMessage, runModal, showPlatformError, runGuarded: the widget kit's seams; those of the
// layers without widgets (now, showConnectionProblem, requestApplicationEnd) come with them.
// The only global hooks of the program: it gets the real behaviour, tests replace them.
#include "base/Seams.h"

#include <QString>
#include <functional>

class QDialog;

namespace vx {

struct MessageCall {
    QString title;
    QString text;
    QString mode;
    QString headerStyle;
    bool noByDefault = false;   // a question whose Enter answers "Não" (a deletion)
};

// Every notice and question. Returns "S" (right-hand button) or "N" (left-hand button).
using MessageHandler = std::function<QString(const MessageCall &)>;
// The dialog they are shown in (empty: TFormMensagem).
void setMessageDialog(MessageHandler dialog);
// A stand-in for the dialog (tests of the layers below the message screen).
void setMessageHandler(MessageHandler handler);
QString showMessage(const MessageCall &call);     // the stand-in, else the dialog

// Every modal screen, dialog and lookup. Returns the dialog's result code.
using ModalHandler = std::function<int(QDialog &)>;
void setModalHandler(ModalHandler handler);       // empty: QDialog::exec()
int runModal(QDialog &dialog);

// A database or conversion error that an action did not catch.
using ErrorHandler = std::function<void(const QString &)>;
void setErrorHandler(ErrorHandler handler);       // empty: a critical QMessageBox
void showPlatformError(const QString &text);

// Runs one event handler: an uncaught vx::Error (or other exception) goes to the platform
// error box and the rest of the action is skipped. No exception crosses the event loop.
// Returns false when the action was cut short by an error.
bool runGuarded(const std::function<void()> &action);

} // namespace vx

// Every modal screen is opened with this: create it, show it modally, destroy it after.
inline int OpenModalScreen(QDialog &screen) { return vx::runModal(screen); }
