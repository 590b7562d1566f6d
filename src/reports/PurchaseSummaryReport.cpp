/*
 * Builds the purchase summary. TFormResumo offers a date range that starts at the last 30 days,
 * and its print button has BuildPurchaseSummaryRows fill m_rows for that range. TFormResumoQui
 * prints the rows on landscape A4, one group per DATA value, with quantity times unit value on
 * each line, a total per date and a grand total. setTexts must run before Preview, because the
 * company and period labels start empty. The dialog stays open after each preview.
 */
#include "reports/PurchaseSummaryReport.h"

#include "core/Session.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "data/builders/LedgerBuilders.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vx::report;
using reports::FormatReportNumber;
using reports::NumberOf;

TFormResumoQui::TFormResumoQui(vx::MemTable &rows, QWidget *parent) : ReportForm(parent), m_source(rows)
{
    m_report.setTitle(QStringLiteral("RESUMO DE COMPRAS"));
    m_report.setPage(PageSetup::a4(QPageLayout::Landscape));
    const double width = m_report.page().printableWidthMm();

    // The title band is 20 mm high; its font is switched before each label, so the title is 14 pt
    // bold, the company bold and the period in the plain body font.
    Band *title = m_report.addBand(BandKind::Title, 20, QStringLiteral("TitleBand1"));
    TextStyle big = reports::BodyFont(14);
    big.bold = true;
    title->setFont(big);
    title->addLabel(QStringLiteral("QRLabel1"), QStringLiteral("RESUMO DE COMPRAS"), 0, 0, width, Align::Center);
    TextStyle bold = reports::BodyFont();
    bold.bold = true;
    title->setFont(bold);
    m_company = title->addLabel(QStringLiteral("QRLabel2"), QString(), 0, 8, width, Align::Center);
    title->setFont(reports::BodyFont());
    m_period = title->addLabel(QStringLiteral("QRLabel3"), QString(), 0, 13, width, Align::Center);

    // Breaks on DATA; header 6 mm, detail 4 mm, footer 7 mm, summary 8 mm, detail text 7 pt.
    const reports::BodyBands bands = reports::AddBodyBands(m_report, QStringLiteral("DATA"), 6, 4, 7, 8, 7);
    Band *header = bands.header, *detail = bands.detail, *summary = bands.summary;
    Band *group = bands.group, *footer = bands.footer;
    const QVector<reports::ReportColumn> columns{
        {QStringLiteral("NomeForne"), QStringLiteral("FORNECEDOR"), 0, 50},
        {QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 52, 20},
        {QStringLiteral("Nome"), QStringLiteral("MATERIAL"), 74, 60},
        {QStringLiteral("Entrada"), QStringLiteral("QTD"), 135, 16, Align::Right},
        {QStringLiteral("NomeTipo"), QStringLiteral("TIPO"), 154, 32},
        {QStringLiteral("Pagamento"), QStringLiteral("APLICAÇÃO"), 188, 22},
        {QStringLiteral("Unitario"), QStringLiteral("VR UNIT"), 210, 18, Align::Right},
        {QStringLiteral("Valor"), QStringLiteral("VALOR R$"), 229, 22, Align::Right},
        {QStringLiteral("Aplicacao"), QStringLiteral("VENCIMENTO"), 254, 23}};
    const QVector<Label *> d = reports::AddColumns(header, detail, columns);

    // The group hook fills this label with DATA  : and the group's date each time a new date
    // starts.
    Label *groupText = group->addLabel(QStringLiteral("QRLabel10"), QString(), 0, 1.5);
    groupText->setBold(true);
    // The rule and both totals span 210 to 251 mm, over the unit and value columns.
    footer->addHLine(210, 0.5, 41);
    footer->addLabel(QStringLiteral("QRLabel20"), QStringLiteral("TOTAL "), 188, 1.5);
    Label *fTotal = footer->addLabel(QStringLiteral("QRLabel21"), QString(), 210, 1.5, 41, Align::Right);
    summary->addLabel(QStringLiteral("QRLabel30"), QStringLiteral("TOTAL GERAL"), 188, 2);
    Label *sTotal = summary->addLabel(QStringLiteral("QRLabel31"), QString(), 210, 2, 41, Align::Right);

    // Both sums restart at zero for each layout.
    m_report.setBeforeLayout([this] { m_groupTotal = m_total = 0; });
    group->setBeforePrint([groupText](BandContext &c) {
        groupText->setText(QStringLiteral("DATA  : ") + vx::DateToStr(c.value(QStringLiteral("DATA")).toDate()));
    });
    detail->setBeforePrint([this, d](BandContext &c) {
        const double quantity = NumberOf(c.value(QStringLiteral("ENTRADA")));
        // Unit and line value both show two decimals. The value formats the quantity times the raw
        // VALOR, and the quantity prints through FloatToStr with no mask.
        const QString unit = FormatReportNumber(QStringLiteral("0.00"), NumberOf(c.value(QStringLiteral("VALOR"))));
        const QString value =
            FormatReportNumber(QStringLiteral("0.00"), quantity * NumberOf(c.value(QStringLiteral("VALOR"))));
        d[0]->setText(c.value(QStringLiteral("NOMEFORNE")).toString());
        d[1]->setText(c.value(QStringLiteral("CODIGO")).toString());
        d[2]->setText(c.value(QStringLiteral("NOME")).toString());
        d[3]->setText(vx::FloatToStr(quantity));
        d[4]->setText(c.value(QStringLiteral("NOMETIPO")).toString());
        d[5]->setText(c.value(QStringLiteral("PAGAMENTO")).toString());
        d[6]->setText(unit);
        d[7]->setText(value);
        d[8]->setText(c.value(QStringLiteral("APLICACAO")).toString());
        // The totals add the values as printed, rounded to cents.
        const double rounded = vx::StrToFloatDef(value, 0);
        // A quantity of 3 at 1.333 prints 4.00 and adds 4 to both sums, not 3.999.
        m_groupTotal += rounded;
        m_total += rounded;
    });
    footer->setBeforePrint([this, fTotal](BandContext &) {
        fTotal->setText(FormatReportNumber(QStringLiteral("0.00"), m_groupTotal));
        // The group total resets as its footer prints, so the next date starts from zero while the
        // grand total keeps growing until the summary.
        m_groupTotal = 0;
    });
    summary->setBeforePrint([this, sTotal](BandContext &) {
        sTotal->setText(FormatReportNumber(QStringLiteral("0.00"), m_total));
        m_groupTotal = m_total = 0;
    });
    m_report.setDataSource(&m_source);
}

void TFormResumoQui::setTexts(const QString &company, const QString &period)
{
    // Only label texts change here; both labels were created by the constructor, so the form must
    // already exist.
    m_company->setText(company);
    m_period->setText(period);
}

TFormResumo::TFormResumo(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Resumo de Compras"));
    auto *column = new QVBoxLayout(this);
    auto *panel = new QLabel(QStringLiteral("Resumo de Compras"), this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setStyleSheet(QStringLiteral("background: #2B579A; color: white; font: bold 15pt \"Arial\"; padding: 6px;"));
    column->addWidget(panel);

    auto *row = new QHBoxLayout;
    DateTimePicker1 = new QDateEdit(vx::today().addDays(-30), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(vx::today(), this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto *from = new QLabel(QStringLiteral("Periodo de"), this);
    from->setBuddy(DateTimePicker1);
    auto *to = new QLabel(QStringLiteral("a"), this);
    to->setBuddy(DateTimePicker2);
    row->addWidget(from);
    row->addWidget(DateTimePicker1);
    row->addWidget(to);
    row->addWidget(DateTimePicker2);
    column->addLayout(row);

    auto *buttons = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("&Imprimir"), this);
    // Print is BitBtn1 and return is BitBtn2; the wiring below finds the buttons by these names.
    m_print->setObjectName(QStringLiteral("BitBtn1"));
    auto *ret = new QPushButton(QStringLiteral("Retornar"), this);
    ret->setObjectName(QStringLiteral("BitBtn2"));
    ret->setToolTip(reports::ReturnButtonHint());
    for (QPushButton *b : {m_print, ret}) {
        // With autoDefault off, a focused button does not become the dialog's default, which
        // leaves Enter to installEnterAsTab.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);

    vx::Wiring<TFormResumo> wire(this);
    wire.click("BitBtn1", &TFormResumo::BitBtn1Click);
    wire.click("BitBtn2", [this] { close(); });
    vx::installEnterAsTab(this);
}

void TFormResumo::BitBtn1Click()
{
    // Each click rebuilds m_rows for the range as picked, and the form reads from it.
    reports::BuildPurchaseSummaryRows(m_rows, DateTimePicker1->date(), DateTimePicker2->date());
    TFormResumoQui form(m_rows, this);
    // The period line joins both dates, in DateToStr form, between Periodo de and a.
    form.setTexts(CompanyName, QStringLiteral("Periodo de ") + vx::DateToStr(DateTimePicker1->date()) +
                                   QStringLiteral(" a ") + vx::DateToStr(DateTimePicker2->date()));
    form.Preview();
}

