/*
 * Builds the client or supplier register listing. A filter screen reads the whole register into
 * memory in the chosen order, then hands the rows to a report form that lays each record out on
 * three lines. The column header band and the detail band are built from one column table, so each
 * header caption sits exactly above its field. A subclass supplies the report through
 * createReport. bindControls must run after the widgets exist, since it finds them by object name.
 */
#include "reports/RegisterListing.h"

#include "data/builders/RegisterListingBuilder.h"
#include "platform/KeyHandling.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

#include <QPushButton>
#include <QRadioButton>

using namespace vx::report;

namespace reports {

namespace {

// Columns of the three lines: x and width in mm from the left margin.
struct Column {
    QString header;
    QString field;
    double x;
    double width;
    Align align = Align::Left;
};

constexpr double kLineHeight = 4.0;
// Three 4 mm lines plus 2 mm for the rule give 14 mm per record, and the rule is drawn at 13.5 mm.
constexpr double kBandHeight = 3 * kLineHeight + 2.0;

// The second and third lines start at 18 mm, under the name, so the right-aligned code stands
// alone at the left of each record.
QVector<QVector<Column>> columns(const QString &nameHeader)
{
    return {
        {{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 0, 14, Align::Right},
         {nameHeader, QStringLiteral("Nome"), 18, 78},
         {QStringLiteral("ENDEREÇO"), QStringLiteral("Endereco"), 100, 90}},
        {{QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 18, 50},
         {QStringLiteral("ESTADO"), QStringLiteral("Estado"), 70, 13},
         {QStringLiteral("CEP"), QStringLiteral("Cep"), 85, 18},
         {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 105, 38},
         {QStringLiteral("I.ESTADUAL"), QStringLiteral("Estadual"), 146, 44}},
        {{QStringLiteral("TELEFONE"), QStringLiteral("Fone"), 18, 50},
         {QStringLiteral("FAX"), QStringLiteral("Fax"), 70, 50}},
    };
}

} // namespace

RegisterListingReport::RegisterListingReport(const RegisterListingSetup &setup, vx::MemTable &rows, QWidget *parent)
    : ReportForm(parent), m_source(rows)
{
    m_report.setTitle(setup.reportTitle);
    // A4 replaces the Letter page the base form sets. The header is added after this, so it takes
    // the A4 printable width.
    m_report.setPage(PageSetup::a4());
    AddStandardPageHeader(m_report, setup.reportTitle, m_company, setup.date, setup.fullCompanyBlock);

    const double width = m_report.page().printableWidthMm();
    Band *header = m_report.addBand(BandKind::ColumnHeader, kBandHeight, QStringLiteral("ColumnHeaderBand1"));
    Band *detail = m_report.addBand(BandKind::Detail, kBandHeight, QStringLiteral("QRBand3"));
    TextStyle headerFont = BodyFont();
    headerFont.bold = true;
    header->setFont(headerFont);
    const auto lines = columns(setup.nameHeader);
    for (int line = 0; line < lines.size(); ++line) {
        // The three lines sit at 1, 5 and 9 mm from the band top, in both the header and the
        // detail band.
        const double y = 1.0 + line * kLineHeight;
        for (const Column &c : lines[line]) {
            header->addLabel(c.header, c.header, c.x, y, c.width, c.align);
            detail->addData(c.field, c.x, y, c.width, c.align);
        }
    }
    // The header's rule gets the 0.3 weight; the detail's rule under each record uses the default.
    header->addHLine(0, kBandHeight - 0.5, width, 0.3);
    detail->addHLine(0, kBandHeight - 0.5, width);
    m_report.setDataSource(&m_source);
}

RegisterListingScreen::RegisterListingScreen(RegisterListingSetup setup, QWidget *parent)
    : QDialog(parent), m_setup(std::move(setup))
{
}

void RegisterListingScreen::bindControls()
{
    m_byCode = findChild<QRadioButton *>(QStringLiteral("RadioButton1"));
    m_byName = findChild<QRadioButton *>(QStringLiteral("RadioButton2"));
    m_print = findChild<QPushButton *>(QStringLiteral("BitBtn2"));
    m_return = findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    vx::Wiring<RegisterListingScreen> wire(this);
    wire.click("BitBtn2", &RegisterListingScreen::BitBtn2Click);
    wire.click("BitBtn1", [this] { close(); });
    vx::installEnterAsTab(this);
}

void RegisterListingScreen::BitBtn2Click()
{
    // The print button is not enabled again, because the screen closes once the preview ends.
    m_print->setEnabled(false);
    // Read in full first: nothing stays open on the database while the preview is.
    BuildRegisterListingRows(m_rows, m_setup.kind, m_byName->isChecked());
    std::unique_ptr<RegisterListingReport> form = createReport(m_rows);
    form->Preview();
    // The report form and its data source are freed before the screen closes.
    form.reset();
    close();
}

} // namespace reports
