#include "app/Screens.h"
#include "core/UnitPrincipal.h"
#include "reports/UnitRelCli.h"
#include "reports/UnitRelFor.h"
#include "settings/UnitCFG.h"
#include "settings/UnitSetuprede.h"
#include "users/UnitManSen.h"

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
    add<TFormManSen>("TFormManSen");
    add<TFormSetupRede>("TFormSetupRede");
    add<TFormCFG>("TFormCFG");
    add<TFormRelCli>("TFormRelCli");
    add<TFormRelFor>("TFormRelFor");
}
