/*
 * A client listing made of a report form and its screen, both driven by one shared setup. The
 * screen builds and binds its widgets and, when asked, creates the report form over the rows it
 * has gathered.
 */
#include "reports/ClientListing.h"

#include "ui_ClientListing.h"

// Built on the first call and returned by reference, so the report and the screen share one setup
// object.
const reports::RegisterListingSetup &TFormListCliQui::Setup()
{
    static const reports::RegisterListingSetup setup{parties::Kind::Client,
                                                     QStringLiteral("Listegem de Clientes"),
                                                     QStringLiteral("NOME DO CLIENTE"), false, reports::HeaderDate::Date};
    return setup;
}

TFormListCliQui::TFormListCliQui(vx::MemTable &clientes, QWidget *parent)
    : RegisterListingReport(Setup(), clientes, parent)
{
}

TFormRelCli::TFormRelCli(QWidget *parent)
    : RegisterListingScreen(TFormListCliQui::Setup(), parent), ui(std::make_unique<Ui::TFormRelCli>())
{
    ui->setupUi(this);
    // Runs after setupUi, so the widgets it binds already exist.
    bindControls();
}

TFormRelCli::~TFormRelCli() = default;

// The report form is built over the rows the base screen passes in, with this screen as its
// parent.
std::unique_ptr<reports::RegisterListingReport> TFormRelCli::createReport(vx::MemTable &rows)
{
    return std::make_unique<TFormListCliQui>(rows, this);
}
