#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"

#include <QDialog>
#include <map>

namespace vx {

namespace {
std::map<QString, ScreenFactory> &registry()
{
    static std::map<QString, ScreenFactory> r;
    return r;
}
} // namespace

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

} // namespace vx

int OpenModalScreen(const QString &className, QWidget *parent)
{
    std::unique_ptr<QDialog> screen = vx::createScreen(className, parent);
    return screen ? OpenModalScreen(*screen) : int(QDialog::Rejected);
}
