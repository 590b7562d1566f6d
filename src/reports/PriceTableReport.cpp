/*
 * Produces the sale price table. The click handler fills m_products with the rows of the group
 * picked in ComboBox1. TFormVenQui then lays those rows out under a page header, with one group
 * header per kGroupColumn value, and previews them before the screen closes.
 */
#include "reports/PriceTableReport.h"

#include "platform/Wiring.h"

#include "ui_PriceTableReport.h"

using namespace vx::report;
using namespace reports;

TFormVenQui::TFormVenQui(vx::MemTable &products, QWidget *parent) : PositionReportForm(products, parent)
{
    const QString title = QStringLiteral("Controle de Estoque - Tabela de Venda");
    m_report.setTitle(title);
    AddStandardPageHeader(m_report, title, m_company, HeaderDate::BareDate);
    m_report.setDefaultFont(BodyFont(9));
    AddGroupHeader(m_report, kGroupColumn, QStringLiteral("CENTRO DE CUSTO : "), QStringLiteral("CLASSE"),
                   MissingGroupName::Empty);
    // The price column runs from 166 mm to the printable edge, so with a 190 mm printable width it
    // is 24 mm wide; its text is VALOR under the mask 0.00.
    AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 22, Align::Right, QStringLiteral("CODIGO")},
        {QStringLiteral("REF."), 25, 30, Align::Left, QStringLiteral("REFERENCIA")},
        {QStringLiteral("PRODUTO"), 57, 95, Align::Left, QStringLiteral("NOME")},
        {QStringLiteral("Und"), 154, 10, Align::Left, QStringLiteral("UNIDADE")},
        {QStringLiteral("VENDA"), 166, m_report.page().printableWidthMm() - 166, Align::Right, {},
         Formatted(QStringLiteral("VALOR"), QStringLiteral("0.00"))},
    }, 4.8);
}

TFormVenda::TFormVenda(QWidget *parent) : PositionScreen(parent), ui(std::make_unique<Ui::TFormVenda>())
{
    ui->setupUi(this);
    bindFrame("BitBtn2", "BitBtn1");
    FillSelectionList(*ui->ComboBox1, kGroups);
    vx::Wiring<TFormVenda> wire(this);
    wire.click("BitBtn2", &TFormVenda::BitBtn2Click);
}

TFormVenda::~TFormVenda() = default;

void TFormVenda::BitBtn2Click()
{
    {
        // The enclosing block ends this guard and the report form before close() runs.
        DisabledWhileRunning running(m_print);
        BuildPriceTableRows(m_products, ChosenGroup(reports::SelectedCode(*ui->ComboBox1, kGroups)));
        TFormVenQui form(m_products, this);
        form.Preview();
    }
    close();
}
