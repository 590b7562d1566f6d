#pragma once
// vx::registerScreen, OpenModalScreen(className): the screens by class name.
// A screen opens another without linking its class. The program registers them all at start;
// tests register stand-ins. Such an open is no use of the opened screen's layer: the build's layer
// check only asks that some layer declares the screen.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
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

// A register opened to insert one row with its boxes already filled (values by column name): it
// opens no lookup, writes nothing until its confirm command, and that command writes the row and
// closes the screen, accepted, telling the row's code. Closed any other way, nothing was written.
// The values the opener gave; empty for a screen opened the ordinary way.
QVariantMap insertValues(const QDialog &screen);
// The register tells the code of the row it wrote.
void setInsertedCode(QDialog &screen, const QVariant &code);
// Opens `className` so; the code of the row written, or an invalid value when none was (the user
// gave up, or no such screen is registered).
QVariant openToInsert(const QString &className, QWidget *parent, const QVariantMap &values);

} // namespace vx

// Creates the screen registered under `className`, shows it modally and destroys it after.
// Returns its result, or QDialog::Rejected when no such screen is registered.
int OpenModalScreen(const QString &className, QWidget *parent);
