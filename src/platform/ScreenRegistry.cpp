/*
 * Keeps a map from class name to screen factory, so one screen can create and open another knowing
 * only its name. openToInsert hands its prefilled values to the created dialog and reads the
 * written row's code back from it, both through dynamic properties. The dialog is owned by a
 * unique_ptr and destroyed when the opening function returns, after its modal run.
 */
#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"

#include <QDialog>
#include <map>

namespace vx {

namespace {
// Dynamic properties: a screen created by name has no other way in.
constexpr const char *kInsertValues = "vxInsertValues";
constexpr const char *kInsertedCode = "vxInsertedCode";

// Built on first use, so a registration made from any file's static initialisers finds the map
// ready.
std::map<QString, ScreenFactory> &registry()
{
    static std::map<QString, ScreenFactory> r;
    return r;
}
} // namespace

// Registering a name a second time replaces its factory.
void registerScreen(const QString &className, ScreenFactory factory) { registry()[className] = std::move(factory); }
bool hasScreen(const QString &className) { return registry().count(className) > 0; }
void clearScreens() { registry().clear(); }

QStringList registeredScreens()
{
    QStringList names;
    for (const auto &entry : registry())
        names << entry.first;
    return names;
}

std::unique_ptr<QDialog> createScreen(const QString &className, QWidget *parent)
{
    auto it = registry().find(className);
    return it == registry().end() ? nullptr : it->second(parent);
}

QVariantMap insertValues(const QDialog &screen) { return screen.property(kInsertValues).toMap(); }

void setInsertedCode(QDialog &screen, const QVariant &code) { screen.setProperty(kInsertedCode, code); }

QVariant openToInsert(const QString &className, QWidget *parent, const QVariantMap &values)
{
    std::unique_ptr<QDialog> screen = createScreen(className, parent);
    if (!screen)
        return {};
    screen->setProperty(kInsertValues, values);
    if (OpenModalScreen(*screen) != QDialog::Accepted)
        return {};
    // Read only after an accepted close; it is an invalid QVariant when the screen never called
    // setInsertedCode.
    return screen->property(kInsertedCode);
}

} // namespace vx

int OpenModalScreen(const QString &className, QWidget *parent)
{
    std::unique_ptr<QDialog> screen = vx::createScreen(className, parent);
    return screen ? OpenModalScreen(*screen) : int(QDialog::Rejected);
}
