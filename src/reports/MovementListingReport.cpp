/*
 * Lists stock entries and exits over a period, for all invoices or for one. Both screens derive
 * from InvoicePeriodScreen, which adds the invoice box, the date pair, an optional progress bar
 * and the print and return buttons. Their BitBtn2Click checks the dates and invoice, disables
 * print, gathers the rows, previews them and then closes. Entries go into a MemTable that
 * TFormEntQui reads through MemTableSource. Exits are read into a vector of ExitLine that
 * ExitLineSource walks by index, while TFormSaiQui shares repeated date and number texts through
 * RepeatedTexts and reports layout progress to the screen's bar.
 */
#include "reports/MovementListingReport.h"

#include "data/DataModule.h"
#include "platform/MessageScreen.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/Wiring.h"
#include "data/LedgerRules.h"
#include "data/PeriodRules.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>

using namespace vx::report;
using reports::AddColumns;
using reports::FormatReportNumber;
using reports::NumberOf;

namespace {

// The ledger keeps invoice numbers as whole numbers: other text cannot select anything and would
// only reach the user as the database's refusal.
bool invoiceIsValid(QLineEdit *box)
{
    // Text that period::AllInvoices accepts passes, as does any whole number. Anything else shows
    // a notice, returns focus to the box and stops the run.
    int number = 0;
    if (period::AllInvoices(box->text()) || vx::TryStrToInt(box->text().trimmed(), number))
        return true;
    ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Número de nota fiscal inválido"), QStringLiteral("1"));
    box->setFocus();
    return false;
}

// Title, company block, and "PERIODO DE" with the period on a line of its own.
void addListingHeader(Report &report, const QString &title, const reports::CompanyRecord &company,
                      const QString &period)
{
    report.setTitle(title);
    const reports::PageHeader h =
        reports::AddStandardPageHeader(report, title, company, reports::HeaderDate::None, true, 5);
    h.band->addLabel(QStringLiteral("QRLabel14"), QStringLiteral("PERIODO DE"), 0, h.bottom + 0.5);
    h.band->addLabel(QStringLiteral("QRLabel15"), period, 22, h.bottom + 0.5);
}

} // namespace

namespace reports {

const QString &RepeatedTexts::date(const QDate &d)
{
    // Each distinct date is formatted once. Later calls return a reference to the stored text.
    auto found = m_dates.constFind(d);
    if (found == m_dates.constEnd())
        found = m_dates.insert(d, vx::DateToStr(d));
    return *found;
}

const QString &RepeatedTexts::number(const QString &mask, double value)
{
    // operator[] creates an empty cache the first time a mask is used.
    QHash<double, QString> &texts = m_numbers[mask];
    // Once a mask's cache holds more than 8192 values it is emptied. A report with many distinct
    // amounts then re-formats a value on its next use instead of growing the cache without limit.
    if (texts.size() > 8192)
        texts.clear();
    auto found = texts.constFind(value);
    if (found == texts.constEnd())
        found = texts.insert(value, FormatReportNumber(mask, value));
    return *found;
}

QVariant ExitLineSource::value(const QString &column) const
{
    // Past the last line every column gives an invalid QVariant, which NumberOf reads as 0.
    if (eof())
        return {};
    const ExitLine &l = m_lines[m_at];
    // Names match in any letter case. An unknown name gives an invalid QVariant.
    const QString c = column.toUpper();
    if (c == u"CODIGO")
        return l.codigo;
    if (c == u"NOME")
        return l.nome;
    if (c == u"DATA")
        return l.data;
    if (c == u"SAIDA")
        return l.saida;
    if (c == u"VALOR")
        return l.valor;
    if (c == u"VENDA")
        return l.venda;
    return {};
}

QStringList ExitLineSource::columnNames() const
{
    // These are the same six names that value() answers to.
    return {QStringLiteral("CODIGO"), QStringLiteral("NOME"),  QStringLiteral("DATA"),
            QStringLiteral("SAIDA"),  QStringLiteral("VALOR"), QStringLiteral("VENDA")};
}

} // namespace reports

// ---- entries ------------------------------------------------------------------------------------

TFormEntQui::TFormEntQui(vx::MemTable &table, const QString &period, QWidget *parent)
    : ReportForm(parent), m_source(table)
{
    // The period text is printed after "PERIODO DE" in the page header.
    addListingHeader(m_report, QStringLiteral("Controle de Estoque - Relatorio de Entradas"), m_company, period);

    const reports::BodyBands bands = reports::AddBodyBands(m_report, QString(), 6, 4.5, 0, 8);
    Band *header = bands.header, *detail = bands.detail, *summary = bands.summary;
    const QVector<reports::ReportColumn> columns{
        {QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 0, 20, Align::Right},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 23, 14},
        {QStringLiteral("Nome"), QStringLiteral("PRODUTO"), 39, 68},
        {QStringLiteral("Locacao"), QStringLiteral("Local/Estoque"), 109, 22},
        {QStringLiteral("Valor"), QStringLiteral("Valor"), 133, 25, Align::Right},
        {QStringLiteral("Entrada"), QStringLiteral("Entrada"), 160, 30, Align::Right}};
    const QVector<Label *> d = AddColumns(header, detail, columns);
    summary->addLabel(QStringLiteral("QRLabel30"), QStringLiteral("Total"), 109, 2);
    Label *sTotal = summary->addLabel(QStringLiteral("QRLabel31"), QString(), 133, 2, 25, Align::Right);

    // Each layout starts the total again from 0, so a print from the preview does not add to the
    // on-screen total.
    m_report.setBeforeLayout([this] { m_total = 0; });
    detail->setBeforePrint([this, d](BandContext &c) {
        const double quantity = NumberOf(c.value(QStringLiteral("ENTRADA")));
        const double unit = NumberOf(c.value(QStringLiteral("VALOR")));
        d[0]->setText(c.value(QStringLiteral("CODIGO")).toString());
        d[1]->setText(vx::DateToStr(c.value(QStringLiteral("DATA")).toDate()));
        d[2]->setText(c.value(QStringLiteral("NOME")).toString());
        d[3]->setText(c.value(QStringLiteral("LOCACAO")).toString());
        d[4]->setText(FormatReportNumber(QStringLiteral("0.00"), unit));
        d[5]->setText(FormatReportNumber(QStringLiteral("##,##0.0"), quantity));
        // The total is the value entered, price times quantity summed over the rows. For example,
        // rows of 3.50 × 10 and 1.25 × 4 give 40.00.
        m_total += unit * quantity;
    });
    summary->setBeforePrint([=, this](BandContext &) {
        sTotal->setText(FormatReportNumber(QStringLiteral("##,##0.00"), m_total));
        m_total = 0;
    });
    m_report.setDataSource(&m_source);
}

namespace reports {

InvoicePeriodScreen::InvoicePeriodScreen(const QString &caption, const QString &panelLabel, const QString &panel,
                                         const QString &periodCaption, bool progress, QWidget *parent)
    : PeriodFilterScreen(caption, panel, parent)
{
    addPanelLabel(panelLabel);
    // The box starts at "0", which the "todas" hint marks as all invoices.
    m_invoice = addEdit("Edit1", QStringLiteral("N.Fiscal N."), QStringLiteral("0"),
                        QStringLiteral("Informar 0 (zero) para todas"));
    addPeriod(periodCaption, QStringLiteral("a"));
    if (progress)
        addProgress();
    addButtons("BitBtn2", "BitBtn1", QStringLiteral("&Retorna"));
    // Entering a date again makes the print button usable after a run it stopped.
    vx::WiringBase wire(this);
    wire.focusIn("MaskEdit1", [this] { m_print->setEnabled(true); });
    wire.focusIn("MaskEdit2", [this] { m_print->setEnabled(true); });
    wireEnter({"Edit1", "MaskEdit1", "MaskEdit2", "BitBtn2"});
}

} // namespace reports

TFormEntrada::TFormEntrada(QWidget *parent)
    : InvoicePeriodScreen(QStringLiteral("Listagem de Entrada no estoque"), QStringLiteral("Movimento "),
                          QStringLiteral("Entrada no Estoque"), QStringLiteral("Periodo de "), false, parent)
{
}

void TFormEntrada::BitBtn2Click()
{
    // The dates are checked before the invoice. A bad date is therefore reported first and the
    // invoice box is not examined.
    const auto dates = periodDates(false, reports::DateErrors::PlainBoxWithConversion);
    if (!dates || !invoiceIsValid(m_invoice))
        return;
    // Print stays disabled until focus enters one of the date boxes again, through the
    // constructor's wiring.
    m_print->setEnabled(false);
    reports::BuildEntryTable(m_table, m_invoice->text(), (*dates)[0], (*dates)[1]);
    {
        // The header's period is both masked date texts joined with " a ", e.g. "01/03/2024 a
        // 31/03/2024".
        TFormEntQui form(m_table, m_date1->maskedText() + QStringLiteral(" a ") + m_date2->maskedText(), this);
        form.Preview();
    }
    close();
}

// ---- exits --------------------------------------------------------------------------------------

TFormSaiQui::TFormSaiQui(const std::vector<reports::ExitLine> &lines, const QString &period, QWidget *parent,
                         std::function<void(int, int)> progress)
    : ReportForm(parent), m_source(lines)
{
    addListingHeader(m_report, QStringLiteral("Controle de Estoque - Relatorio de Saidas"), m_company, period);

    const reports::BodyBands bands = reports::AddBodyBands(m_report, QString(), 6, 4.5, 0, 8);
    Band *header = bands.header, *detail = bands.detail, *summary = bands.summary;
    const QVector<reports::ReportColumn> columns{
        {QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 0, 20, Align::Right},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 23, 14},
        {QStringLiteral("Nome"), QStringLiteral("PRODUTO"), 39, 70},
        {QStringLiteral("Venda"), QStringLiteral("Valor"), 111, 24, Align::Right},
        {QStringLiteral("Custo"), QStringLiteral("Custo"), 137, 24, Align::Right},
        {QStringLiteral("Saidas"), QStringLiteral("Saidas"), 163, 27, Align::Right}};
    const QVector<Label *> d = AddColumns(header, detail, columns);
    // This label starts at 101 and is 34 mm wide, so its right edge at 135 lines up with the Venda
    // column (111 + 24).
    Label *sSale = summary->addLabel(QStringLiteral("QRLabel30"), QString(), 101, 2, 34, Align::Right);
    Label *sCost = summary->addLabel(QStringLiteral("QRLabel31"), QString(), 137, 2, 24, Align::Right);
    Label *sQuantity = summary->addLabel(QStringLiteral("QRLabel32"), QString(), 163, 2, 27, Align::Right);

    m_report.setBeforeLayout([this] { m_quantity = m_cost = m_sale = 0; });
    // The line count is taken once and passed with every progress call.
    const int count = int(lines.size());
    detail->setBeforePrint([this, d, progress, count](BandContext &c) {
        const double quantity = NumberOf(c.value(QStringLiteral("SAIDA")));
        const double cost = NumberOf(c.value(QStringLiteral("VALOR")));
        const double sale = NumberOf(c.value(QStringLiteral("VENDA")));
        // The pages keep every text they print: texts that repeat share one copy.
        d[0]->setText(c.value(QStringLiteral("CODIGO")).toString());
        d[1]->setText(m_texts.date(c.value(QStringLiteral("DATA")).toDate()));
        // Only the first 30 characters of the name are printed.
        d[2]->setText(c.value(QStringLiteral("NOME")).toString().left(30));
        d[3]->setText(m_texts.number(QStringLiteral("0.00"), sale));
        d[4]->setText(m_texts.number(QStringLiteral("0.00"), cost));
        d[5]->setText(m_texts.number(QStringLiteral("##,##0.00"), quantity));
        m_quantity += quantity;
        // Cost and sale totals are weighted by quantity. A line of 4 at cost 2.50 and sale 3.00
        // adds 4 to the quantity, 10.00 to the cost and 12.00 to the sale.
        m_cost += quantity * cost;
        m_sale += quantity * sale;
        if (progress)
            progress(c.recordNumber() - 1, count);
    });
    summary->setBeforePrint([=, this](BandContext &) {
        sQuantity->setText(FormatReportNumber(QStringLiteral("##,##0.00"), m_quantity));
        sCost->setText(FormatReportNumber(QStringLiteral("0.00"), m_cost));
        sSale->setText(FormatReportNumber(QStringLiteral("0.00"), m_sale));
        m_quantity = m_cost = m_sale = 0;
    });
    m_report.setDataSource(&m_source);
}

TFormRelSai::TFormRelSai(QWidget *parent)
    : InvoicePeriodScreen(QStringLiteral("Relatorio de Saida"), QStringLiteral("Movimento de Saida"),
                          QStringLiteral("Saida do Estoque"), QStringLiteral("Periodo "), true, parent)
{
}

void TFormRelSai::BitBtn2Click()
{
    // Both dates are checked before anything runs, the end date with the start date's message.
    const auto dates = periodDates(false, reports::DateErrors::NoticeWithConversion);
    if (!dates || !invoiceIsValid(m_invoice))
        return;
    m_print->setEnabled(false);
    // Reading shows a busy bar; laying the pages out moves it from 0 to 100.
    m_progress->setRange(0, 0);
    const std::vector<reports::ExitLine> lines =
        reports::ReadExitLines(m_invoice->text(), (*dates)[0], (*dates)[1],
                               [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    m_progress->setRange(0, 100);
    {
        // Each laid-out row reaches moveProgress, which repaints the bar only when its position
        // changes.
        TFormSaiQui form(lines, m_date1->maskedText(), this, [this](int r, int n) { moveProgress(r, n); });
        form.Preview();
    }
    close();
}
