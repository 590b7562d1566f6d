#include "app/AllScreens.h"
#include "app/CalendarScreen.h"
#include "platform/ScreenRegistry.h"
#include "registers/ClientLookup.h"
#include "registers/ClientScreen.h"
#include "registers/CostCentreScreen.h"
#include "registers/GroupScreen.h"
#include "registers/InitialStockScreen.h"
#include "registers/ProductLookup.h"
#include "registers/ProductScreen.h"
#include "registers/SupplierLookup.h"
#include "registers/SupplierScreen.h"
#include "reports/ClientListing.h"
#include "reports/ExitBalanceReport.h"
#include "reports/MovementCardReport.h"
#include "reports/MovementListingReport.h"
#include "reports/ProductBalanceReport.h"
#include "reports/PurchaseSummaryReport.h"
#include "reports/SupplierListing.h"
#include "settings/CompanyScreen.h"
#include "settings/ConfigurationScreen.h"
#include "settings/NetworkScreen.h"
#include "users/ReauthenticationScreen.h"
#include "users/UserScreen.h"

#include <QDialog>
#include <memory>

namespace {
template <class Screen>
void add(const char *className)
{
    vx::registerScreen(QString::fromLatin1(className),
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
    add<TFormBalMen>("TFormBalMen");
    add<TFormEstFor>("TFormEstFor");
    add<TFormBalCen>("TFormBalCen");
    add<TFormBalCli>("TFormBalCli");
    add<TFormEntrada>("TFormEntrada");
    add<TFormRelSai>("TFormRelSai");
    add<TFormFicMov2>("TFormFicMov2");
    add<TFormResumo>("TFormResumo");
    add<TFormProd>("TFormProd");
    add<TFormEmpresa>("TFormEmpresa");
    add<TFormCliente>("TFormCliente");
    add<TFormForne>("TFormForne");
    add<TFormCCustos>("TFormCCustos");
    add<TFormTipos>("TFormTipos");
    // The screens other screens open: lookups and dialogs.
    add<TFormLcPro>("TFormLcPro");
    add<TFormBusca>("TFormBusca");
    add<TFormBuscaForne>("TFormBuscaForne");
    add<TFormAcessos>("TFormAcessos");
    add<TFormCalender>("TFormCalender");
    vx::registerScreen(QStringLiteral("TFormEstIni"),
                       [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<TFormEstIni>(nullptr, parent); });
}
