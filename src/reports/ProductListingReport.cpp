/*
 * Builds the product listing. The click handler fills m_products using the group chosen in
 * ComboBox1 and a flag from RadioGroup1. TFormLGeral then prints code, name and unit under one
 * header per kGroupColumn value, and previews them before the screen closes.
 */
#include "reports/ProductListingReport.h"

#include "platform/Wiring.h"

#include "ui_ProductListingReport.h"

using namespace vx::report;
using namespace reports;

TFormLGeral::TFormLGeral(vx::MemTable &products, QWidget *parent) : PositionReportForm(products, parent)
{
    const QString title = QStringLiteral("Controle de Estoque - Listagem Geral dos Produtos");
    m_report.setTitle(title);
    AddStandardPageHeader(m_report, title, m_company, HeaderDate::DateTime);
    AddGroupHeader(m_report, kGroupColumn, QStringLiteral("CENTRO DE CUSTO : "), QStringLiteral("CLASSE"),
                   MissingGroupName::DashForEmptyCode);
    // Code, name and unit sit at 0, 25 and 130 mm, 22, 100 and 15 mm wide; each row's CODIGO, NOME
    // and UNIDADE fill them.
    AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 22, Align::Right, QStringLiteral("CODIGO")},
        {QStringLiteral("PRODUTO"), 25, 100, Align::Left, QStringLiteral("NOME")},
        {QStringLiteral("Unidade"), 130, 15, Align::Left, QStringLiteral("UNIDADE")},
    });
}

TFormListGeral::TFormListGeral(QWidget *parent) : PositionScreen(parent), ui(std::make_unique<Ui::TFormListGeral>())
{
    ui->setupUi(this);
    bindFrame("BitBtn2", "BitBtn1");
    SetHint(PrintButtonHint(), {m_print});
    FillSelectionList(*ui->ComboBox1, kGroupsByName);
    vx::Wiring<TFormListGeral> wire(this);
    wire.click("BitBtn2", &TFormListGeral::BitBtn2Click);
}

TFormListGeral::~TFormListGeral() = default;

void TFormListGeral::BitBtn2Click()
{
    {
        // The enclosing block releases this guard and destroys the form before close() runs.
        DisabledWhileRunning running(m_print);
        // The flag is true only when the second button of RadioGroup1 is checked.
        BuildProductListingRows(m_products, {ChosenGroup(reports::SelectedCode(*ui->ComboBox1, kGroupsByName)),
                                             RadioIndex(ui->RadioGroup1) == 1});
        TFormLGeral form(m_products, this);
        form.Preview();
    }
    close();
}
