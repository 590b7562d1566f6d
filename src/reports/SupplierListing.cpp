/*
 * Supplier listing: TFormForQui is the report form and TFormRelFor the filter screen, and both are
 * built from the one setup that Setup returns, so the screen and the report share the party kind,
 * title, header and date style.
 */
#include "reports/SupplierListing.h"

#include "ui_SupplierListing.h"

const reports::RegisterListingSetup &TFormForQui::Setup()
{
    // The setup is built on the first call and the same object is returned on every later one. The
    // screen's constructor needs it before any report form exists.
    static const reports::RegisterListingSetup setup{parties::Kind::Supplier,
                                                     QStringLiteral("Controle de Estoque - Listegem de Fornecedores"),
                                                     QStringLiteral("NOME DO FORNECEDOR"), true,
                                                     reports::HeaderDate::DateTime};
    return setup;
}

TFormForQui::TFormForQui(vx::MemTable &fornecedor, QWidget *parent)
    : RegisterListingReport(Setup(), fornecedor, parent)
{
}

TFormRelFor::TFormRelFor(QWidget *parent)
    : RegisterListingScreen(TFormForQui::Setup(), parent), ui(std::make_unique<Ui::TFormRelFor>())
{
    ui->setupUi(this);
    bindControls();
}

TFormRelFor::~TFormRelFor() = default;

// Each call makes a new report form over `rows`, parented to this screen, and hands it over as a
// unique_ptr.
std::unique_ptr<reports::RegisterListingReport> TFormRelFor::createReport(vx::MemTable &rows)
{
    return std::make_unique<TFormForQui>(rows, this);
}
