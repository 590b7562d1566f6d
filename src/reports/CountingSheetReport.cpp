/*
 * A counting sheet for a physical stock count. The screen takes a group, an order and whether to
 * list only products with a balance, fills its product table through BuildCountingRows and
 * previews a report form over that table. The report form groups products by cost centre and
 * prints one line per product, with its stock data and a blank rule for the counted figure.
 */
#include "reports/CountingSheetReport.h"

#include "platform/Wiring.h"

#include "ui_CountingSheetReport.h"

using namespace vx::report;
using namespace reports;

TFormConQui::TFormConQui(vx::MemTable &products, QWidget *parent) : PositionReportForm(products, parent)
{
    const QString title = QStringLiteral("Controle de Estoque - Contar Estoque");
    m_report.setTitle(title);
    // HeaderDate::None leaves the page header without a date.
    AddStandardPageHeader(m_report, title, m_company, HeaderDate::None);
    m_report.setDefaultFont(BodyFont(7));
    const double width = m_report.page().printableWidthMm();
    AddGroupHeader(m_report, kGroupColumn, QStringLiteral("CENTRO DE CUSTO : "), QStringLiteral("CLASSE"));
    Band *detail = AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 20, Align::Right, QStringLiteral("CODIGO")},
        {QStringLiteral("PRODUTO"), 23, 70, Align::Left, QStringLiteral("NOME")},
        {QStringLiteral("LOCAL"), 95, 12, Align::Left, QStringLiteral("LOCACAO")},
        {QStringLiteral("Und"), 109, 7, Align::Left, QStringLiteral("UNIDADE")},
        {QStringLiteral("FORNEC."), 118, 12, Align::Left, QStringLiteral("FORNECEDOR")},
        {QStringLiteral("MINIMO"), 131, 16, Align::Right, {}, Formatted(QStringLiteral("MINIMO"), QStringLiteral("##,##0.0"))},
        {QStringLiteral("ATUAL"), 149, 16, Align::Right, {}, Formatted(QStringLiteral("ESTGERAL"), QStringLiteral("##,##0.0"))},
    }, 5);
    // The rule starts at 168, just past the ATUAL column (149 + 16 = 165), and runs to the right
    // margin; with 190 printable it is 22 long.
    detail->addHLine(168, 3.8, width - 168);
}

TFormContar::TFormContar(QWidget *parent) : PositionScreen(parent), ui(std::make_unique<Ui::TFormContar>())
{
    ui->setupUi(this);
    bindFrame("BitBtn2", "BitBtn1");
    FillSelectionList(*ui->ComboBox1, kGroupsUnordered);
    vx::Wiring<TFormContar> wire(this);
    wire.click("BitBtn2", &TFormContar::BitBtn2Click);
}

TFormContar::~TFormContar() = default;

void TFormContar::BitBtn2Click()
{
    {
        // The print button stays disabled while this guard lives, which covers both the building
        // of the rows and the preview.
        DisabledWhileRunning running(m_print);
        CountingFilter filter;
        filter.group = ChosenGroup(SelectedCode(*ui->ComboBox1, kGroupsUnordered));
        // Index 1 of RadioGroup1 orders the sheet by name; index 0 of RadioGroup4 limits it to
        // products with a balance.
        filter.byName = RadioIndex(ui->RadioGroup1) == 1;
        filter.withBalanceOnly = RadioIndex(ui->RadioGroup4) == 0;
        BuildCountingRows(m_products, filter, progress(), waiting());
        TFormConQui form(m_products, this);
        form.Preview();
    }
    // Runs after the inner block, so the report form and the guard are destroyed before the screen
    // closes; this screen closes after a single run.
    close();
}
