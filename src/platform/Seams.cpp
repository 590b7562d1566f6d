/*
 * Holds the replaceable global handlers for messages, modal runs and uncaught errors; each one
 * falls back to the real widget behaviour when it is empty. During static initialisation it also
 * gives the layer below its connection-problem screen and its close-dialogs action. runGuarded is
 * where an exception from an event handler becomes the platform error box.
 */
#include "platform/Seams.h"
#include "platform/ConnectionErrorScreen.h"
#include "base/Errors.h"
#include "platform/MessageScreen.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMetaObject>

namespace vx {

namespace {
MessageHandler g_message;
// With the kit linked in, the seams below it get their screens.
void ShowConnectionProblemScreen(const QString &serverAddress)
{
    TFormErro screen(serverAddress);
    runModal(screen);
}
void CloseOpenDialogs()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->reject();
}
// The comma expression calls setScreenDefaults and stores true, so linking this file is enough to
// install the defaults.
[[maybe_unused]] const bool g_screenDefaultsSet = (setScreenDefaults({&ShowConnectionProblemScreen, &CloseOpenDialogs}), true);
MessageHandler g_messageDialog;
ModalHandler g_modal;
ErrorHandler g_error;
} // namespace

void setMessageHandler(MessageHandler handler) { g_message = std::move(handler); }
void setMessageDialog(MessageHandler dialog) { g_messageDialog = std::move(dialog); }

QString showMessage(const MessageCall &call)
{
    if (g_message)
        return g_message(call);
    if (g_messageDialog)
        return g_messageDialog(call);
    return ShowInMessageScreen(call);
}

void setModalHandler(ModalHandler handler) { g_modal = std::move(handler); }

int runModal(QDialog &dialog)
{
    if (g_modal)
        return g_modal(dialog);
    // Once the application end has been requested, no new modal loop starts: the dialog counts as
    // rejected without being shown.
    if (applicationEndRequested())
        return QDialog::Rejected;
    return dialog.exec();
}

void setErrorHandler(ErrorHandler handler) { g_error = std::move(handler); }

void showPlatformError(const QString &text)
{
    if (g_error) {
        g_error(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok);
    box.exec();
}

bool runGuarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const Error &e) {
        showPlatformError(e.message());
    } catch (const std::exception &e) {
        showPlatformError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace vx
