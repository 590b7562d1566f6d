#include "app/Screens.h"
#include "core/UnitPrincipal.h"

#include <QDialog>
#include <memory>

namespace {
template <class Screen>
void add(const char *className)
{
    TForm1::registerScreen(QString::fromLatin1(className),
                           [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<Screen>(parent); });
}
} // namespace

void RegisterScreens()
{
}
