/*
 * Builds the minimum-stock listing. TFormEstMin's print button fills m_products through
 * BuildMinimumStockRows, then previews those rows with a TFormMinQui and closes itself.
 * TFormMinQui sets the page header, a group header on kGroupColumn, and six detail columns, each
 * bound to a field of the product table.
 */
#include "reports/MinimumStockReport.h"

#include "base/Locale.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

#include "ui_MinimumStockReport.h"

using namespace vx::report;
using namespace reports;

TFormMinQui::TFormMinQui(vx::MemTable &products, QWidget *parent) : PositionReportForm(products, parent)
{
    const QString title = QStringLiteral("Controle de Estoque - Estoque Minimo");
    m_report.setTitle(title);
    AddStandardPageHeader(m_report, title, m_company, HeaderDate::None);
    const double width = m_report.page().printableWidthMm();
    AddGroupHeader(m_report, kGroupColumn, QStringLiteral("CENTRO DE CUSTO : "), QStringLiteral("CLASSE"));
    Band *detail = AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 22, Align::Left, QStringLiteral("CODIGO")},
        {QStringLiteral("PRODUTO"), 25, 80, Align::Left, QStringLiteral("NOME")},
        {QStringLiteral("Und"), 107, 8, Align::Left, QStringLiteral("UNIDADE")},
        {QStringLiteral("ATUAL"), 117, 18, Align::Right, QStringLiteral("ESTGERAL")},
        {QStringLiteral("MINIMO"), 137, 18, Align::Right, QStringLiteral("MINIMO")},
        {QStringLiteral("CUSTO"), 157, 18, Align::Right, QStringLiteral("CUSTO")},
    }, 5);
    // The line starts 3 mm past the end of the CUSTO column (157 + 18 = 175). It sits 3.8 mm down
    // the band and runs to the right edge of the printable width.
    detail->addHLine(178, 3.8, width - 178);
}

TFormEstMin::TFormEstMin(QWidget *parent) : PositionScreen(parent), ui(std::make_unique<Ui::TFormEstMin>())
{
    ui->setupUi(this);
    bindFrame("BitBtn2", "BitBtn1");
    ui->MaskEdit1->setMaskedText(vx::DateToStr(vx::today()));
    vx::Wiring<TFormEstMin> wire(this);
    wire.click("BitBtn2", &TFormEstMin::BitBtn2Click);
}

TFormEstMin::~TFormEstMin() = default;

void TFormEstMin::BitBtn2Click()
{
    {
        DisabledWhileRunning running(m_print);
        BuildMinimumStockRows(m_products, progress(), waiting());
        // The form lives only inside this block, so it is destroyed before close() runs on its
        // parent screen.
        TFormMinQui form(m_products, this);
        form.Preview();
    }
    close();
}
