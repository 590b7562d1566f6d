/*
 * Builds the stock balance report for both filter screens. Each screen checks its period and reads
 * a numeric code from its list. It then has BuildBalanceTable fill its m_rela, with progress on
 * the bar, and hands m_rela to ProductBalanceForm, which lays out bands by product group or by
 * supplier. The form's hooks compute each row's current stock and value. They sum these per group
 * in the footer and across groups in the summary, clearing the sums before each layout.
 */
#include "reports/ProductBalanceReport.h"

#include "data/DataModule.h"
#include "platform/MessageScreen.h"
#include "core/SqlHelpers.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/Wiring.h"
#include "data/PeriodRules.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace vx::report;

namespace {

// kQty3 formats quantities in the group balance and kQty1 in the supplier balance; kMoney formats
// cost, row value and every value total.
const QString kQty3 = QStringLiteral("##,##0.000");
const QString kQty1 = QStringLiteral("##,##0.0");
const QString kMoney = QStringLiteral("##,##0.00");

} // namespace

namespace reports {

ProductBalanceForm::ProductBalanceForm(BalanceBy by, vx::MemTable &rela, QWidget *parent)
    : ReportForm(parent), m_source(rela)
{
    const bool byGroup = by == BalanceBy::Group;
    const QString title = QStringLiteral("Controle de Estoque - Balanço");
    m_report.setTitle(title);
    // Only the supplier balance switches to A4; the group balance keeps the report's default page.
    if (!byGroup)
        m_report.setPage(PageSetup::a4());
    PageHeader h = AddStandardPageHeader(m_report, title, m_company, HeaderDate::DateTime);
    const double width = m_report.page().printableWidthMm();
    if (byGroup)
        h.band->addSystem(SystemKind::PageNumber, width - 38, 12, 0, Align::Left, QStringLiteral("Pagina "));

    const QString breakColumn = byGroup ? QStringLiteral("CLASSE") : QStringLiteral("FORNECEDOR");
    // Header 6 mm, detail 4 mm, group footer 6 mm, summary 7 mm, detail text 7 pt; the group
    // breaks on CLASSE or on FORNECEDOR.
    const BodyBands bands = AddBodyBands(m_report, breakColumn, 6, 4, 6, 7, 7);
    // The monthly balance shows the previous balance and quantities to three decimals; the
    // supplier balance the reference instead, and one decimal.
    const QVector<ReportColumn> columns =
        byGroup
            ? QVector<ReportColumn>{{QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 0, 18, Align::Right},
                                    {QStringLiteral("Nome"), QStringLiteral("PRODUTO"), 20, 38},
                                    {QStringLiteral("Fornecedor"), QStringLiteral("FORNECEDOR"), 59, 22, Align::Right},
                                    {QStringLiteral("Anterior"), QStringLiteral("ANTERIOR"), 82, 18, Align::Right},
                                    {QStringLiteral("Entradas"), QStringLiteral("ENTRADAS"), 101, 18, Align::Right},
                                    {QStringLiteral("Saidas"), QStringLiteral("SAIDAS"), 120, 18, Align::Right},
                                    {QStringLiteral("Atual"), QStringLiteral("ATUAL"), 139, 18, Align::Right},
                                    {QStringLiteral("Custo"), QStringLiteral("CUSTO"), 158, 14, Align::Right},
                                    {QStringLiteral("Total"), QStringLiteral("TOTAL"), 173, 17, Align::Right}}
            : QVector<ReportColumn>{{QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 0, 16},
                                    {QStringLiteral("Referencia"), QStringLiteral("REFERENCIA"), 17, 20},
                                    {QStringLiteral("Fornecedor"), QStringLiteral("FORN"), 38, 9, Align::Right},
                                    {QStringLiteral("Nome"), QStringLiteral("PRODUTO"), 49, 50},
                                    {QStringLiteral("Entradas"), QStringLiteral("ENTRADAS"), 101, 18, Align::Right},
                                    {QStringLiteral("Saidas"), QStringLiteral("SAIDAS"), 120, 18, Align::Right},
                                    {QStringLiteral("Atual"), QStringLiteral("ATUAL"), 139, 18, Align::Right},
                                    {QStringLiteral("Custo"), QStringLiteral("CUSTO"), 158, 14, Align::Right},
                                    {QStringLiteral("Total"), QStringLiteral("TOTAL"), 173, 17, Align::Right}};
    // d holds the nine detail labels in column order. The detail hook fills d[0] to d[3] from a
    // per-mode list and d[4] to d[8] the same way in both modes, so both column lists must keep
    // the quantity and money columns at indexes 4 to 8.
    const QVector<Label *> d = AddColumns(bands.header, bands.detail, columns);
    const QString qty = byGroup ? kQty3 : kQty1;

    Label *groupText = bands.group->addLabel(QStringLiteral("QRLabel10"), QString(), 0, 1.5);
    groupText->setBold(true);
    Band *footer = bands.footer;
    // The rule runs from the Entradas column at 101 mm to the right edge, over the footer's
    // totals.
    footer->addHLine(101, 0.5, width - 101);
    // TOTAL starts at the name column: 20 mm in the group balance and 49 mm in the supplier one.
    footer->addLabel(QStringLiteral("QRLabel20"), QStringLiteral("TOTAL "), byGroup ? 20 : 49, 1.5);
    Label *fEntries = footer->addLabel(QStringLiteral("QRLabel21"), QString(), 101, 1.5, 18, Align::Right);
    Label *fExits = footer->addLabel(QStringLiteral("QRLabel22"), QString(), 120, 1.5, 18, Align::Right);
    Label *fValue = footer->addLabel(QStringLiteral("QRLabel23"), QString(), 158, 1.5, 32, Align::Right);
    bands.summary->addLabel(QStringLiteral("QRLabel30"), QStringLiteral("TOTAL GERAL"), byGroup ? 20 : 49, 2);
    Label *sTotal = bands.summary->addLabel(QStringLiteral("QRLabel31"), QString(), 140, 2, 50, Align::Right);

    // Zeroing before each layout keeps a repeated layout from starting with the previous one's
    // sums.
    m_report.setBeforeLayout([this] { m_groupEntries = m_groupExits = m_groupValue = m_total = 0; });
    bands.group->setBeforePrint([this, groupText, byGroup](BandContext &c) {
        if (byGroup) {
            const QString code = c.value(QStringLiteral("CLASSE")).toString();
            groupText->setText(QStringLiteral("CENTRO DE CUSTO : ") + code + u' ' + GroupName(code));
        } else {
            groupText->setText(QStringLiteral("FORNECEDOR  ") + c.value(QStringLiteral("FORNECEDOR")).toString() +
                               QStringLiteral("  ") + c.value(QStringLiteral("NOMEFORNE")).toString());
        }
        m_groupEntries = m_groupExits = m_groupValue = 0;
    });
    bands.detail->setBeforePrint([this, d, byGroup, qty](BandContext &c) {
        // Current stock is previous balance plus entries minus exits, and value is current stock
        // times cost: previous 10, entries 5, exits 3 and cost 2.50 give 12 and 30.00. Previous
        // counts in both modes, though only the group balance prints it.
        const double previous = NumberOf(c.value(QStringLiteral("ESTOQUE")));
        const double entries = NumberOf(c.value(QStringLiteral("ENTRADA")));
        const double exits = NumberOf(c.value(QStringLiteral("SAIDA")));
        const double current = previous + entries - exits;
        const double cost = NumberOf(c.value(QStringLiteral("CUSTO")));
        const double value = current * cost;
        const QString name = c.value(QStringLiteral("NOME")).toString();
        // The group balance cuts the name to 25 characters; the supplier balance trims it first
        // and allows 35.
        const QStringList texts =
            byGroup ? QStringList{c.value(QStringLiteral("CODIGO")).toString(), name.left(25),
                                  c.value(QStringLiteral("FORNECEDOR")).toString(), FormatReportNumber(qty, previous)}
                    : QStringList{c.value(QStringLiteral("CODIGO")).toString(),
                                  c.value(QStringLiteral("REFERENCIA")).toString(),
                                  c.value(QStringLiteral("FORNECEDOR")).toString(), name.trimmed().left(35)};
        for (int i = 0; i < texts.size(); ++i)
            d[i]->setText(texts[i]);
        d[4]->setText(FormatReportNumber(qty, entries));
        d[5]->setText(FormatReportNumber(qty, exits));
        d[6]->setText(FormatReportNumber(qty, current));
        d[7]->setText(FormatReportNumber(kMoney, cost));
        d[8]->setText(FormatReportNumber(kMoney, value));
        // Only value feeds the grand total; entries and exits end at the group footer.
        m_groupEntries += entries;
        m_groupExits += exits;
        m_groupValue += value;
    });
    footer->setBeforePrint([=, this](BandContext &) {
        fEntries->setText(FormatReportNumber(qty, m_groupEntries));
        fExits->setText(FormatReportNumber(qty, m_groupExits));
        fValue->setText(FormatReportNumber(kMoney, m_groupValue));
        // The grand total is the sum of the group values, added as each footer prints, so it
        // counts only groups whose footer printed.
        m_total += m_groupValue;
        m_groupEntries = m_groupExits = 0;
    });
    bands.summary->setBeforePrint([this, sTotal](BandContext &) {
        sTotal->setText(FormatReportNumber(kMoney, m_total));
        m_total = 0;
    });
    m_report.setDataSource(&m_source);
}

} // namespace reports

TFormBalMen::TFormBalMen(QWidget *parent)
    : PeriodFilterScreen(QStringLiteral("Balancete Mensal"), QStringLiteral("Balança Mensal do Estoque"), parent)
{
    // Offers the period, the compact group list and a printer-or-preview choice preset to its
    // second button; m_printer keeps the first button, which ChosenOutput reads at print time.
    addPeriod(QStringLiteral("Periodo"), QStringLiteral("a "), reports::PeriodFieldsHint());
    addList(QStringLiteral("Grupo / Família"), reports::kGroupsCompact);
    const auto options = addOptions("RadioGroup1", QStringLiteral("Opção"),
                                    {QStringLiteral("Impressora"), QStringLiteral("Video/Impressora")}, 1);
    m_printer = options[0];
    addNotice(QStringLiteral("Esse relatório pode demorar um pouco a sua emissão"));
    addProgress();
    addButtons("BitBtn2", "BitBtn1", QStringLiteral("&Retorna"));
    m_print->setToolTip(reports::PrintButtonHint());
    // Enter walks the two dates, then the list, then the print button.
    wireEnter({"MaskEdit1", "MaskEdit2", "ComboBox1", "BitBtn2"});
}

void TFormBalMen::BitBtn2Click()
{
    // m_rela is cleared before the date check, so a rejected period still leaves it empty.
    m_rela.clear();
    // When the dates fail the check, periodDates returns nothing and the screen stays open for
    // another try; its messages use the DataErrada style.
    const auto dates = periodDates(true, reports::DateErrors::DataErrada);
    if (!dates)
        return;
    // The selected code is trimmed and read as an integer; a code that is not a number becomes 0.
    const int group = vx::StrToIntDef(reports::SelectedCode(*m_list, reports::kGroupsCompact).trimmed(), 0);
    // The callback passes BuildBalanceTable's record and count on to the progress bar.
    reports::BuildBalanceTable(m_rela, reports::BalanceBy::Group, group, (*dates)[0], (*dates)[1],
                               [this](int r, int n) { moveProgress(r, n); });
    {
        // The form is scoped so it is destroyed before close() runs.
        TFormBal form(m_rela, this);
        form.Run(reports::ChosenOutput(m_printer));
    }
    close();
}

TFormEstFor::TFormEstFor(QWidget *parent)
    : PeriodFilterScreen(QStringLiteral("Estoque por Fornecedor"), QStringLiteral("Estoque por Fornecedor"), parent)
{
    addPeriod(QStringLiteral("Periodo"), QStringLiteral("a "), reports::PeriodFieldsHint());
    addList(QStringLiteral("Fornecedores"), reports::kSuppliers);
    addProgress();
    addButtons("BitBtn2", "BitBtn1", QStringLiteral("&Retorna"));
    m_print->setToolTip(reports::PrintButtonHint());
    wireEnter({"MaskEdit1", "MaskEdit2", "ComboBox1", "BitBtn2"});
}

void TFormEstFor::BitBtn2Click()
{
    m_rela.clear();
    // Same steps as the monthly balance, except that date errors use the Silent style and the
    // report always goes to preview.
    const auto dates = periodDates(true, reports::DateErrors::Silent);
    if (!dates)
        return;
    const int supplier = vx::StrToIntDef(reports::SelectedCode(*m_list, reports::kSuppliers).trimmed(), 0);
    reports::BuildBalanceTable(m_rela, reports::BalanceBy::Supplier, supplier, (*dates)[0], (*dates)[1],
                               [this](int r, int n) { moveProgress(r, n); });
    {
        TFormBalFor form(m_rela, this);
        form.Preview();
    }
    close();
}
