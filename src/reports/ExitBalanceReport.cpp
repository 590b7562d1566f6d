/*
 * Two exit reports, one by cost centre and one by client, each pairing a screen with a report
 * form. The screens share ExitBalanceScreen, which lays out a period, a selection list, a
 * value-basis choice, a progress bar and buttons. On print, a screen reads the dates, rebuilds its
 * table through a Build function, creates the report form over that table, sets the header texts
 * and previews it. The report forms fill their labels in band callbacks and keep running sums in
 * members: detail rows add to the group sums, footers print and reset them, and the summary prints
 * the grand totals.
 */
#include "reports/ExitBalanceReport.h"

#include "data/DataModule.h"
#include "core/SqlHelpers.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/Wiring.h"
#include "data/LedgerRules.h"
#include "data/PeriodRules.h"
#include "data/PositionRules.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace vx::report;
using reports::AddColumns;
using reports::FormatReportNumber;
using reports::NumberOf;

namespace reports {

namespace {

// The basis follows the second or third button when it is checked; otherwise it is Cost, even when
// there are fewer buttons, so the first button needs no test of its own.
ValueBasis chosenBasis(const QVector<QRadioButton *> &buttons)
{
    if (buttons.size() > 1 && buttons[1]->isChecked())
        return ValueBasis::Sale;
    if (buttons.size() > 2 && buttons[2]->isChecked())
        return ValueBasis::Average;
    return ValueBasis::Cost;
}

// Joins the two boxes' masked texts into "Periodo de <from> a <to>".
QString periodText(const vx::MaskEdit *from, const vx::MaskEdit *to)
{
    return QStringLiteral("Periodo de ") + from->maskedText() + QStringLiteral(" a ") + to->maskedText();
}

} // namespace

} // namespace reports

// ---- cost centre --------------------------------------------------------------------------------

TFormBalCenQui::TFormBalCenQui(vx::MemTable &table, QWidget *parent) : ReportForm(parent), m_source(table)
{
    // The same text serves as the report title and as the page header title.
    const QString title = QStringLiteral("Controle de Estoque - Centro de Custo");
    m_report.setTitle(title);
    reports::PageHeader h =
        reports::AddStandardPageHeader(m_report, title, m_company, reports::HeaderDate::DateTime, true, 6);
    const double width = m_report.page().printableWidthMm();
    // Right-aligned and 60 wide at width − 60, the period ends at the right margin: with 190
    // printable it spans 130 to 190.
    m_period1 = h.band->addLabel(QStringLiteral("QRLabel13"), QString(), width - 60, 12, 60, Align::Right);
    // These labels sit 0.5 below the standard header's bottom, so they follow whatever height
    // AddStandardPageHeader gave it.
    h.band->addLabel(QStringLiteral("QRLabel14"), QStringLiteral("CENTRO DE CUSTO"), 0, h.bottom + 0.5);
    m_costCentre = h.band->addLabel(QStringLiteral("QRLabel15"), QString(), 30, h.bottom + 0.5);
    m_period2 = h.band->addLabel(QStringLiteral("QRLabel16"), QString(), 120, h.bottom + 0.5);

    const reports::BodyBands bands = reports::AddBodyBands(m_report, QStringLiteral("GRUPO"), 6, 4.5, 7, 8);
    Band *header = bands.header, *detail = bands.detail, *summary = bands.summary;
    Band *group = bands.group, *footer = bands.footer;

    // The column order fixes the indexes used in the detail callback, from d[0] for the code to
    // d[4] for the total.
    const QVector<reports::ReportColumn> columns{
        {QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 0, 20, Align::Right},
        {QStringLiteral("Nome"), QStringLiteral("PRODUTO"), 24, 90},
        {QStringLiteral("Saidas"), QStringLiteral("SAIDAS"), 116, 22, Align::Right},
        {QStringLiteral("Unitario"), QStringLiteral("Custo"), 140, 22, Align::Right},
        {QStringLiteral("Total"), QStringLiteral("TOTAL"), 164, 26, Align::Right}};
    const QVector<Label *> d = AddColumns(header, detail, columns);
    // The header label of the unit-value column is kept so that setFilterTexts can retitle it for
    // the chosen basis.
    m_valueHeader = header->label(QStringLiteral("HUnitario"));

    Label *groupText = group->addLabel(QStringLiteral("QRLabel10"), QString(), 0, 1.5);
    groupText->setBold(true);
    // The rule over the footer starts at the exits column (116) and runs to the right margin,
    // above both sums.
    footer->addHLine(116, 0.5, width - 116);
    footer->addLabel(QStringLiteral("QRLabel20"), QStringLiteral("TOTAL "), 24, 1.5);
    Label *fExits = footer->addLabel(QStringLiteral("QRLabel21"), QString(), 116, 1.5, 22, Align::Right);
    Label *fValue = footer->addLabel(QStringLiteral("QRLabel22"), QString(), 150, 1.5, 40, Align::Right);
    summary->addLabel(QStringLiteral("QRLabel30"), QStringLiteral("TOTAL GERAL"), 24, 2);
    Label *sExits = summary->addLabel(QStringLiteral("QRLabel31"), QString(), 116, 2, 22, Align::Right);
    Label *sValue = summary->addLabel(QStringLiteral("QRLabel32"), QString(), 150, 2, 40, Align::Right);

    // Resetting all four sums before each layout stops a second pass over the same data from
    // starting on the previous pass's totals.
    m_report.setBeforeLayout([this] { m_groupExits = m_groupValue = m_totalExits = m_totalValue = 0; });
    // Each new group prints its code and name, with NaoEncontrado given for a code GroupName
    // cannot find, and starts its sums at zero.
    group->setBeforePrint([this, groupText](BandContext &c) {
        const QString code = c.value(QStringLiteral("CCUSTO")).toString().trimmed();
        const QString name = reports::GroupName(code, reports::MissingGroupName::NaoEncontrado);
        groupText->setText(QStringLiteral("GRUPO/FAMILIA  ") + code + QStringLiteral("  ") + name);
        m_groupExits = m_groupValue = 0;
    });
    // The line total is exits times the unit value: 2.5 exits at 4.00 print 10.00, and both the
    // 2.5 and the 10.00 go into the group sums.
    detail->setBeforePrint([this, d](BandContext &c) {
        const double exits = NumberOf(c.value(QStringLiteral("SAIDA")));
        const double unit = NumberOf(c.value(QStringLiteral("CUSTO")));
        d[0]->setText(c.value(QStringLiteral("CODIGO")).toString());
        d[1]->setText(c.value(QStringLiteral("NOME")).toString());
        d[2]->setText(FormatReportNumber(QStringLiteral("##,##0.0"), exits));
        d[3]->setText(FormatReportNumber(QStringLiteral("##,##0.00"), unit));
        d[4]->setText(FormatReportNumber(QStringLiteral("##,##0.00"), exits * unit));
        m_groupExits += exits;
        m_groupValue += exits * unit;
    });
    // The footer is the only place where group sums reach the grand totals, so it has to run after
    // a group's last detail and before the summary. It then zeros the group sums.
    footer->setBeforePrint([=, this](BandContext &) {
        fExits->setText(FormatReportNumber(QStringLiteral("##,##0.0"), m_groupExits));
        fValue->setText(FormatReportNumber(QStringLiteral("##,##0.00"), m_groupValue));
        m_totalExits += m_groupExits;
        m_totalValue += m_groupValue;
        m_groupExits = m_groupValue = 0;
    });
    // Prints the grand totals and zeros them for the next run.
    summary->setBeforePrint([=, this](BandContext &) {
        sExits->setText(FormatReportNumber(QStringLiteral("##,##0.0"), m_totalExits));
        sValue->setText(FormatReportNumber(QStringLiteral("##,##0.00"), m_totalValue));
        m_totalExits = m_totalValue = 0;
    });
    m_report.setDataSource(&m_source);
}

// The period appears twice, at the top right and beside the cost centre. Call this after
// construction and before Preview so the labels hold the filter.
void TFormBalCenQui::setFilterTexts(const QString &period, const QString &costCentre, const QString &valueHeader)
{
    m_period1->setText(period);
    m_period2->setText(period);
    m_costCentre->setText(costCentre);
    m_valueHeader->setText(valueHeader);
}

namespace reports {

ExitBalanceScreen::ExitBalanceScreen(const QString &caption, const QString &panel, const QString &listCaption,
                                     const SelectionList &list, const char *basisName, const QString &basisTitle,
                                     const QStringList &basisOptions, QWidget *parent)
    : PeriodFilterScreen(caption, panel, parent)
{
    addPeriod(QStringLiteral("Periodo"), QStringLiteral("a "), PeriodFieldsHint());
    addList(listCaption, list);
    // m_basis keeps the option buttons in order, which is what chosenBasis indexes.
    m_basis = addOptions(basisName, basisTitle, basisOptions, 0);
    addProgress();
    addButtons("BitBtn2", "BitBtn1", QStringLiteral("&Retorna"));
    m_print->setToolTip(PrintButtonHint());
    wireEnter({"MaskEdit1", "MaskEdit2", "ComboBox1"}, true);
}

ValueBasis ExitBalanceScreen::basis() const { return chosenBasis(m_basis); }

// The local struct's destructor runs at scope exit, including stack unwinding when run throws, so
// an exception from building or previewing still re-enables the button.
void ExitBalanceScreen::runOnce(const std::function<void()> &run)
{
    m_print->setEnabled(false);
    // The button comes back whatever happens: the screen stays open for another run.
    struct Reenable {
        QPushButton *button;
        ~Reenable() { button->setEnabled(true); }
    } reenable{m_print};
    run();
}

} // namespace reports

// The cost-centre screen lists kCostCentres, and its basis radios, named RadioGroup4, offer cost,
// sale and average in that order.
TFormBalCen::TFormBalCen(QWidget *parent)
    : ExitBalanceScreen(
          QStringLiteral("Relatorio por Centro de Custo (Saida)"), QStringLiteral("Relatório p/Centro Custo"),
          QStringLiteral("Centro de Custo"), reports::kCostCentres, "RadioGroup4", QStringLiteral("| Usar valores |"),
          {QStringLiteral("Valor de custo"), QStringLiteral("Valor de venda"), QStringLiteral("Cusro medio")}, parent)
{
}

// The table is cleared before the date check, so a rejected period leaves no rows from an earlier
// run; with no dates, the click ends without building or previewing.
void TFormBalCen::BitBtn2Click()
{
    const auto dates = periodDates(false, reports::DateErrors::Silent);
    m_table.clear();
    if (!dates)
        return;
    runOnce([&] {
        // Fills the table for the period, the chosen cost centre and the basis, reporting progress
        // as row r of n.
        reports::BuildCostCentreTable(m_table, (*dates)[0], (*dates)[1],
                                      reports::SelectedCode(*m_list, reports::kCostCentres), basis(),
                                      [this](int r, int n) { moveProgress(r, n); });
        // The form lives only inside this lambda, over m_table, and is destroyed when the run
        // ends.
        TFormBalCenQui form(m_table, this);
        static const QString headers[] = {QStringLiteral("Custo"), QStringLiteral("Venda"), QStringLiteral("Medio")};
        // headers is indexed by the basis's integer value, so its order has to follow the
        // enumerators' order in ValueBasis.
        form.setFilterTexts(reports::periodText(m_date1, m_date2), m_list->currentText(), headers[int(basis())]);
        form.Preview();
    });
}

// ---- client -------------------------------------------------------------------------------------

TFormBalCliQui::TFormBalCliQui(vx::MemTable &table, QWidget *parent) : ReportForm(parent), m_source(table)
{
    // The same text serves as the report title and as the page header title.
    const QString title = QStringLiteral("Controle de Estoque - Resumo por Cliente");
    m_report.setTitle(title);
    reports::PageHeader h =
        reports::AddStandardPageHeader(m_report, title, m_company, reports::HeaderDate::DateTime, true, 6);
    const double width = m_report.page().printableWidthMm();
    h.band->addLabel(QStringLiteral("QRLabel14"), QStringLiteral("Cliente"), 0, h.bottom + 0.5);
    m_client = h.band->addLabel(QStringLiteral("QRLabel15"), QString(), 22, h.bottom + 0.5);
    m_period = h.band->addLabel(QStringLiteral("QRLabel16"), QString(), 120, h.bottom + 0.5);

    // The group callback prints the DATA value, so each group is a single day.
    const reports::BodyBands bands = reports::AddBodyBands(m_report, QStringLiteral("DATA"), 10, 9, 7, 8);
    Band *header = bands.header, *detail = bands.detail, *summary = bands.summary;
    Band *group = bands.group, *footer = bands.footer;

    const QVector<reports::ReportColumn> line1{{QStringLiteral("Data"), QStringLiteral("DATA"), 0, 16},
                                               {QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 18, 24},
                                               {QStringLiteral("Unidade"), QStringLiteral("UND"), 44, 10},
                                               {QStringLiteral("Nome"), QStringLiteral("PRODUTO"), 56, 100}};
    const QVector<reports::ReportColumn> line2{
        {QStringLiteral("Locacao"), QStringLiteral("LOCAÇÂO"), 18, 24},
        {QStringLiteral("Historico"), QStringLiteral("HISTORICO"), 44, 60},
        {QStringLiteral("Saidas"), QStringLiteral("SAIDAS"), 110, 22, Align::Right},
        {QStringLiteral("Unitario"), QStringLiteral("CUSTO"), 136, 22, Align::Right},
        {QStringLiteral("Total"), QStringLiteral("TOTAL"), 162, 28, Align::Right}};
    // Each record prints on two lines, line1 at 0.5 and line2 at 4.5 within the detail band, and
    // the rule at 8.7 separates records.
    const QVector<Label *> d1 = AddColumns(header, detail, line1, 0.5);
    const QVector<Label *> d2 = AddColumns(header, detail, line2, 4.5);
    // Kept so that setFilterTexts can retitle the unit-value column for the chosen basis.
    m_valueHeader = header->label(QStringLiteral("HUnitario"));
    detail->addHLine(0, 8.7, width, 0.1);

    Label *groupText = group->addLabel(QStringLiteral("QRLabel10"), QString(), 0, 1.5);
    groupText->setBold(true);
    // The footer rule starts at the exits column (110) and runs to the right margin.
    footer->addHLine(110, 0.5, width - 110);
    footer->addLabel(QStringLiteral("QRLabel20"), QStringLiteral("TOTAL "), 44, 1.5);
    Label *fExits = footer->addLabel(QStringLiteral("QRLabel21"), QString(), 110, 1.5, 22, Align::Right);
    Label *fValue = footer->addLabel(QStringLiteral("QRLabel22"), QString(), 150, 1.5, 40, Align::Right);
    summary->addLabel(QStringLiteral("QRLabel30"), QStringLiteral("TOTAL GERAL"), 44, 2);
    Label *sTotal = summary->addLabel(QStringLiteral("QRLabel31"), QString(), 150, 2, 40, Align::Right);

    // Resets the day sums and the grand total so that each layout pass starts from zero.
    m_report.setBeforeLayout([this] { m_dayExits = m_dayValue = m_total = 0; });
    // Each day's group prints its date and zeros the day sums.
    group->setBeforePrint([this, groupText](BandContext &c) {
        groupText->setText(QStringLiteral("Data : ") + vx::DateToStr(c.value(QStringLiteral("DATA")).toDate()));
        m_dayExits = m_dayValue = 0;
    });
    // Here the grand total grows per row, not through the footer: 3 exits at 2.00 add 6.00 to both
    // the day value and m_total.
    detail->setBeforePrint([=, this](BandContext &c) {
        const double exits = NumberOf(c.value(QStringLiteral("SAIDA")));
        const double unit = NumberOf(c.value(QStringLiteral("CUSTO")));
        d1[0]->setText(vx::DateToStr(c.value(QStringLiteral("DATA")).toDate()));
        d1[1]->setText(c.value(QStringLiteral("CODIGO")).toString());
        d1[2]->setText(c.value(QStringLiteral("UNIDADE")).toString());
        d1[3]->setText(c.value(QStringLiteral("NOME")).toString());
        d2[0]->setText(c.value(QStringLiteral("LOCACAO")).toString());
        d2[1]->setText(c.value(QStringLiteral("HISTORICO")).toString());
        // Detail and footer use plain 0.0 and 0.00 patterns without thousands separators; only the
        // grand total uses ##,##0.00.
        d2[2]->setText(FormatReportNumber(QStringLiteral("0.0"), exits));
        d2[3]->setText(FormatReportNumber(QStringLiteral("0.00"), unit));
        d2[4]->setText(FormatReportNumber(QStringLiteral("0.00"), exits * unit));
        m_dayExits += exits;
        m_dayValue += exits * unit;
        m_total += exits * unit;
    });
    // Prints and zeros only the day sums and leaves m_total alone, because the detail has already
    // added each row to it.
    footer->setBeforePrint([=, this](BandContext &) {
        fExits->setText(FormatReportNumber(QStringLiteral("0.0"), m_dayExits));
        fValue->setText(FormatReportNumber(QStringLiteral("0.00"), m_dayValue));
        m_dayExits = m_dayValue = 0;
    });
    // The summary shows the value total alone; no grand total of exits is kept.
    summary->setBeforePrint([this, sTotal](BandContext &) {
        sTotal->setText(FormatReportNumber(QStringLiteral("##,##0.00"), m_total));
        m_total = 0;
    });
    m_report.setDataSource(&m_source);
}

// Call after construction and before Preview; valueHeader retitles the unit-value column.
void TFormBalCliQui::setFilterTexts(const QString &period, const QString &client, const QString &valueHeader)
{
    m_period->setText(period);
    m_client->setText(client);
    m_valueHeader->setText(valueHeader);
}

// The client screen lists kClients, and its basis radios, named RadioGroup1, offer cost, sale and
// average in that order.
TFormBalCli::TFormBalCli(QWidget *parent)
    : ExitBalanceScreen(QStringLiteral("Balancete por Cliente (Saida)"), QStringLiteral("Posição atual do Estoque"),
                        QStringLiteral("Clientes"), reports::kClients, "RadioGroup1", QStringLiteral("| Selecione |"),
                        {QStringLiteral("Valor Custo"), QStringLiteral("Valor Venda"), QStringLiteral("Valor C Medio")},
                        parent)
{
}

void TFormBalCli::BitBtn2Click()
{
    // periodDates gets true here and false on the cost-centre screen. The rest of the flow is the
    // same: clear the table, stop without dates, then build and preview inside runOnce.
    const auto dates = periodDates(true, reports::DateErrors::Silent);
    m_table.clear();
    if (!dates)
        return;
    runOnce([&] {
        // BuildClientTable takes the client code before the dates.
        reports::BuildClientTable(m_table, reports::SelectedCode(*m_list, reports::kClients), (*dates)[0], (*dates)[1],
                                  basis(), [this](int r, int n) { moveProgress(r, n); });
        TFormBalCliQui form(m_table, this);
        // Indexed by the basis's integer value like the cost-centre headers, so the order has to
        // follow ValueBasis.
        static const QString headers[] = {QStringLiteral("CUSTO"), QStringLiteral("VALOR"), QStringLiteral("MEDIO")};
        form.setFilterTexts(reports::periodText(m_date1, m_date2), m_list->currentText(), headers[int(basis())]);
        form.Preview();
    });
}
