#pragma once
// vx::registerScreen, OpenModalScreen(className): the screens by class name.
// A screen opens another without linking its class. The program registers them all at start;
// tests register stand-ins. Such an open is no use of the opened screen's layer: the build's layer
// check only asks that some layer declares the screen.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace vx {

using ScreenFactory = std::function<std::unique_ptr<QDialog>(QWidget *parent)>;

void registerScreen(const QString &className, ScreenFactory factory);
bool hasScreen(const QString &className);
QStringList registeredScreens();
void clearScreens();

// Creates the screen; null when the class is not registered.
std::unique_ptr<QDialog> createScreen(const QString &className, QWidget *parent);

} // namespace vx

// Creates the screen registered under `className`, shows it modally and destroys it after.
// Returns its result, or QDialog::Rejected when no such screen is registered.
int OpenModalScreen(const QString &className, QWidget *parent);
