/*
 * Fills the screen registry so that a screen can be opened by its class name given as a string.
 * Each entry pairs that name with a factory that builds the dialog under the parent it is given
 * and returns it as a std::unique_ptr<QDialog>. RegisterScreens has to run before any code opens a
 * screen by name. Names passed here must match the names callers ask for, such as the screen field
 * of TForm1's command table. The first block is the screens the ribbon opens plus a few more, the
 * second the lookups and dialogs other screens open.
 */
#include "app/AllScreens.h"
#include "app/CalendarScreen.h"
#include "documents/StockDocumentScreen.h"
#include "kits/KitHelpScreen.h"
#include "kits/KitLookup.h"
#include "kits/KitScreen.h"
#include "labels/ArgoxLabelScreen.h"
#include "labels/LabelLayoutScreen.h"
#include "labels/LargeLabelScreen.h"
#include "labels/SmallLabelScreen.h"
#include "labels/TypedCodesScreen.h"
#include "movements/LedgerCorrectionScreen.h"
#include "movements/MovementScreen.h"
#include "platform/ScreenRegistry.h"
#include "purchasing/OrderListLookup.h"
#include "purchasing/PurchaseOrderScreen.h"
#include "purchasing/ReorderScreen.h"
#include "registers/CleanUpScreen.h"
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
#include "reports/ExitBalanceReport.h"
#include "reports/ExpiryReport.h"
#include "reports/ExportScreen.h"
#include "reports/InventoryReport.h"
#include "reports/KitListingReport.h"
#include "reports/KitSheetReport.h"
#include "reports/MinimumStockReport.h"
#include "counting/StockCountScreen.h"
#include "reports/MovementCardReport.h"
#include "reports/MovementListingReport.h"
#include "reports/PriceTableReport.h"
#include "reports/ProductBalanceReport.h"
#include "reports/ProductListingReport.h"
#include "reports/PurchaseSummaryReport.h"
#include "reports/QuickPositionReport.h"
#include "reports/SupplierListing.h"
#include "reports/TextViewerScreen.h"
#include "settings/CompanyScreen.h"
#include "settings/ConfigurationScreen.h"
#include "settings/NetworkScreen.h"
#include "users/ReauthenticationScreen.h"
#include "users/UserScreen.h"

#include <QDialog>
#include <memory>

namespace {
// Only fits screen types that can be built from a single QWidget* parent. The lambda captures
// nothing and only builds the screen when the registry calls it, so registering builds no screen.
template <class Screen>
void add(const char *className)
{
    // The key is the literal the caller passes, not anything taken from Screen, so the string and
    // the type are kept in step only by writing them alike.
    vx::registerScreen(QString::fromLatin1(className),
                           [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<Screen>(parent); });
}
} // namespace

void RegisterScreens()
{
    // Most of this block are the screens named in TForm1's command table, which opens them by name
    // through OpenModalScreen. TFormEtiqForm, TFormAjuEti1 and TFormAjuEti2 are registered here
    // without appearing in that table.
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
    add<TFormKit>("TFormKit");
    add<TFormLimpa>("TFormLimpa");
    add<TFormExpExcel>("TFormExpExcel");
    add<TFormEtiqueta>("TFormEtiqueta");
    add<TFormEtiqsimples>("TFormEtiqsimples");
    add<TFormEtiqueta2>("TFormEtiqueta2");
    add<TFormEtiqForm>("TFormEtiqForm");
    add<TFormAjuEti1>("TFormAjuEti1");
    add<TFormAjuEti2>("TFormAjuEti2");
    add<TFormCompras>("TFormCompras");
    add<TFormSugCompra>("TFormSugCompra");
    add<TFormMovEst2>("TFormMovEst2");
    add<TFormAltLan>("TFormAltLan");
    add<TFormInve>("TFormInve");
    add<TFormEstMin>("TFormEstMin");
    add<TFormContar>("TFormContar");
    add<TFormContagem>("TFormContagem");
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
    add<TFormVerKits>("TFormVerKits");
    add<TFormAjuCom>("TFormAjuCom");
    add<TFormImpKits>("TFormImpKits");
    add<TFormImpPratoQui>("TFormImpPratoQui");
    add<TFormVerPedComp>("TFormVerPedComp");
    add<TFormNFEntrada>("TFormNFEntrada");
    add<TFormNFSaida>("TFormNFSaida");
    // TFormEstIni takes another argument ahead of the parent, so add<> cannot build it. Opened by
    // name, it always gets nullptr there.
    vx::registerScreen(QStringLiteral("TFormEstIni"),
                       [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<TFormEstIni>(nullptr, parent); });
    // TFormVisao likewise takes a first argument, so opened through the registry it always starts
    // from an empty QString.
    vx::registerScreen(QStringLiteral("TFormVisao"),
                       [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<TFormVisao>(QString(), parent); });
}
