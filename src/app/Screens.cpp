/*
 * Registers each dialog the ribbon's commands can open under its class name, with a factory that
 * builds that dialog on a given parent. A command's screen string is looked up against these
 * names.
 */
#include "app/Screens.h"
#include "core/UnitPrincipal.h"
#include "registers/UnitCCustos.h"
#include "registers/UnitCliente.h"
#include "registers/UnitProd.h"
#include "registers/UnitTipos.h"
#include "registers/Unitforne.h"
#include "reports/UnitRelCli.h"
#include "reports/UnitRelFor.h"
#include "settings/UnitCFG.h"
#include "settings/UnitEmpresa.h"
#include "settings/UnitSetuprede.h"
#include "users/UnitManSen.h"

#include <QDialog>
#include <memory>

namespace {
// The name is passed as text beside the type, so it must match the screen string a command carries
// exactly. The factory hands the caller ownership of a new dialog each time.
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
    add<TFormProd>("TFormProd");
    add<TFormEmpresa>("TFormEmpresa");
    add<TFormCliente>("TFormCliente");
    add<TFormForne>("TFormForne");
    add<TFormCCustos>("TFormCCustos");
    add<TFormTipos>("TFormTipos");
}
