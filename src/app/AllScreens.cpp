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
#include "reports/CountingSheetReport.h"
#include "reports/ExpiryReport.h"
#include "reports/InventoryReport.h"
#include "reports/MinimumStockReport.h"
#include "reports/PriceTableReport.h"
#include "reports/ProductListingReport.h"
#include "reports/QuickPositionReport.h"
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
    add<TFormProd>("TFormProd");
    add<TFormEmpresa>("TFormEmpresa");
    add<TFormCliente>("TFormCliente");
    add<TFormForne>("TFormForne");
    add<TFormCCustos>("TFormCCustos");
    add<TFormTipos>("TFormTipos");
    add<TFormInve>("TFormInve");
    add<TFormEstMin>("TFormEstMin");
    add<TFormContar>("TFormContar");
    add<TFormImpRap>("TFormImpRap");
    add<TFormListGeral>("TFormListGeral");
    add<TFormVenda>("TFormVenda");
    add<TFormDatValid>("TFormDatValid");
    // The screens other screens open: lookups and dialogs.
    add<TFormLcPro>("TFormLcPro");
    add<TFormBusca>("TFormBusca");
    add<TFormBuscaForne>("TFormBuscaForne");
    add<TFormAcessos>("TFormAcessos");
    add<TFormCalender>("TFormCalender");
    vx::registerScreen(QStringLiteral("TFormEstIni"),
                       [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<TFormEstIni>(nullptr, parent); });
}
