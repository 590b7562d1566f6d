/*
 * Builds the quick stock position. TFormImpRap's print button has BuildQuickPositionRows fill
 * m_table for the chosen group and flag, with progress and a wait state. TFormRapQui then prints
 * each product's stock, unit price and total by Classe, with group and grand value totals, priced
 * at cost or sale. The screen stays open after each run.
 */
#include "reports/QuickPositionReport.h"

#include "base/Locale.h"
#include "platform/Wiring.h"

#include "ui_QuickPositionReport.h"

#include <QProgressBar>

#include <cmath>
#include <memory>

using namespace vx::report;
using namespace reports;

TFormRapQui::TFormRapQui(vx::MemTable &rows, const QString &priceHeader, QWidget *parent)
    : PositionReportForm(rows, parent)
{
    const QString title = QStringLiteral("Controle de Estoque - Estoque ");
    m_report.setTitle(title);
    m_report.page().margins.setBottom(20);
    AddStandardPageHeader(m_report, title, m_company, HeaderDate::DateTime);
    const double width = m_report.page().printableWidthMm();

    // Only the exact text CUSTO selects the Custo column and the wider mask; any other header
    // reads Valor.
    const bool atCost = priceHeader == u"CUSTO";
    const QString unitMask = atCost ? QStringLiteral("####0.00") : QStringLiteral("###0.00");
    const QString unitColumn = atCost ? QStringLiteral("Custo") : QStringLiteral("Valor");
    // Each row prints, multiplies and totals its unit value: it is formatted once.
    const auto lastUnit = std::make_shared<std::pair<double, QString>>(std::nan(""), QString());
    // The cache sits behind a shared_ptr, so every copy of unitText, in the price column and
    // inside total, shares it. NaN as the first key never compares equal, so the first row always
    // formats.
    const auto unitText = [unitMask, unitColumn, lastUnit](const RowView &row) {
        const double unit = RowNumber(row, unitColumn);
        if (unit != lastUnit->first)
            *lastUnit = {unit, FormatReportNumber(unitMask, unit)};
        return lastUnit->second;
    };
    // The total multiplies the unit value as printed: totals add values rounded to cents.
    const auto total = [unitText](const RowView &row) {
        // EstGeral 4 with a unit that prints as 2.35 gives 9.40, whatever digits past the cents
        // the stored unit has.
        return RowNumber(row, QStringLiteral("EstGeral")) * vx::StrToFloatDef(unitText(row), 0);
    };

    AddGroupHeader(m_report, QStringLiteral("Classe"), QStringLiteral("GRUPO/FAMILIA: "), QStringLiteral("Classe"),
                   MissingGroupName::Empty);
    // The band named QRGroup1 goes to AddValueTotals with the detail band and the same total
    // function that the TOTAL column prints.
    Band *group = m_report.band(QStringLiteral("QRGroup1"));
    Band *detail = AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 22, Align::Left, QStringLiteral("Codigo")},
        {QStringLiteral("PRODUTO"), 25, 75, Align::Left, QStringLiteral("Nome")},
        {QStringLiteral("FORNECEDOR"), 102, 20, Align::Left, QStringLiteral("fornecedor")},
        {QStringLiteral("ATUAL"), 124, 20, Align::Right, {}, Formatted(QStringLiteral("EstGeral"), QStringLiteral("####0.00"))},
        {priceHeader, 146, 20, Align::Right, {}, [unitText](const RowView &row) { return QVariant(unitText(row)); }},
        {QStringLiteral("TOTAL"), 168, width - 168, Align::Right, {},
         [total](const RowView &row) { return QVariant(FormatReportNumber(QStringLiteral("##,##0.00"), total(row))); }},
    });
    AddValueTotals(m_report, group, detail, total,
                   {QStringLiteral("QRBand4"), QStringLiteral("QRBand5"), QStringLiteral("TOTAL "), 124, 146});
}

TFormImpRap::TFormImpRap(QWidget *parent) : PositionScreen(parent), ui(std::make_unique<Ui::TFormImpRap>())
{
    ui->setupUi(this);
    bindFrame("BitBtn1", "BitBtn2");
    FillSelectionList(*ui->ComboBox1, kGroupsFourDigits);
    vx::Wiring<TFormImpRap> wire(this);
    wire.click("BitBtn1", &TFormImpRap::BitBtn1Click);
}

TFormImpRap::~TFormImpRap() = default;

void TFormImpRap::BitBtn1Click()
{
    // The guard spans the whole handler: building the rows and running the report.
    DisabledWhileRunning running(m_print);
    BuildQuickPositionRows(m_table,
                           {ChosenGroup(reports::SelectedCode(*ui->ComboBox1, kGroupsFourDigits)),
                            RadioIndex(ui->RadioGroup4) == 1},
                           progress(), waiting());
    // The second button of RadioGroup3 prices at sale under VENDA; otherwise the form prices at
    // cost under CUSTO, which its atCost test matches exactly.
    TFormRapQui form(m_table, RadioIndex(ui->RadioGroup3) == 1 ? QStringLiteral("VENDA") : QStringLiteral("CUSTO"),
                     this);
    form.Run(ChosenOutput(ui->RadioGroup1Item0));
}
