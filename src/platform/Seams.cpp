#include "platform/Seams.h"
#include "platform/ConnectionErrorScreen.h"
#include "platform/Errors.h"
#include "platform/MessageScreen.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMetaObject>

namespace vx {

namespace {
MessageHandler g_message;
MessageHandler g_messageDialog;
ConnectionProblemHandler g_connectionProblem;
ModalHandler g_modal;
ErrorHandler g_error;
ClockFunction g_clock;
EndHandler g_end;
bool g_endRequested = false;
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

void setConnectionProblemHandler(ConnectionProblemHandler handler) { g_connectionProblem = std::move(handler); }

void showConnectionProblem(const QString &serverAddress)
{
    if (g_connectionProblem) {
        g_connectionProblem(serverAddress);
        return;
    }
    TFormErro screen(serverAddress);
    runModal(screen);
}

void setModalHandler(ModalHandler handler) { g_modal = std::move(handler); }

int runModal(QDialog &dialog)
{
    if (g_modal)
        return g_modal(dialog);
    if (g_endRequested)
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

void setClock(ClockFunction clock) { g_clock = std::move(clock); }
QDateTime now() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }

void setApplicationEndHandler(EndHandler handler) { g_end = std::move(handler); }

void requestApplicationEnd()
{
    g_endRequested = true;
    if (g_end) {
        g_end();
        return;
    }
    // Queued, so a request made before the main loop runs still ends it as soon as it starts;
    // quit() also ends every nested modal loop.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->reject();
}

bool applicationEndRequested() { return g_endRequested; }
void resetApplicationEnd() { g_endRequested = false; }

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
