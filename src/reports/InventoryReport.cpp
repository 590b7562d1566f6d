/*
 * The valued inventory. The screen checks the date, turns the radio choice into a valuation basis,
 * and fills the products of the chosen group. It then previews the form. The form values each
 * product as its ESTGERAL balance times the unit column of the basis. It prints those values per
 * row and passes the same calculation to the group and grand totals, so the column and its totals
 * always agree.
 */
#include "reports/InventoryReport.h"

#include "base/Locale.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

#include "ui_InventoryReport.h"

using namespace vx::report;
using namespace reports;

QString TFormInvQui::BasisLabel(Basis basis)
{
    switch (basis) {
    // SalePrice breaks out of the switch, so it reaches the "Venda" return after the switch.
    case Basis::AverageCost: return QStringLiteral("C.Medio");
    case Basis::Cost: return QStringLiteral("Custo");
    case Basis::SalePrice: break;
    }
    return QStringLiteral("Venda");
}

QString TFormInvQui::UnitColumn(Basis basis)
{
    // The same column name is given to the row builder and read by the form, so the two always
    // refer to one column.
    return basis == Basis::AverageCost ? QStringLiteral("MEDIO")
           : basis == Basis::Cost      ? QStringLiteral("CUSTO")
                                       : QStringLiteral("VALOR");
}

TFormInvQui::TFormInvQui(vx::MemTable &products, const QString &inventoryDate, Basis basis, QWidget *parent)
    : PositionReportForm(products, parent)
{
    const QString title = QStringLiteral("Controle de Estoque - Inventário");
    m_report.setTitle(title);
    const PageHeader h = AddStandardPageHeader(m_report, title, m_company, HeaderDate::None, true, 5);
    const double width = m_report.page().printableWidthMm();
    h.band->addLabel(QStringLiteral("Avaliacao"), BasisLabel(basis), width - 25, 20, 25, Align::Right);
    h.band->addLabel(QStringLiteral("Inventario"), QStringLiteral("INVENTÁRIO : ") + inventoryDate, 0, h.bottom);
    // Pages are numbered through the whole report from 1.
    Label *page = h.band->addLabel(QStringLiteral("Pagina"), QString(), width - 30, h.bottom, 30, Align::Right);
    h.band->setBeforePrint([page](BandContext &ctx) {
        page->setText(QStringLiteral("Pagina : ") + vx::FormatFloat(QStringLiteral("0000"), ctx.pageNumber()));
    });

    const QString unitColumn = UnitColumn(basis);
    // For example, an ESTGERAL of 12.5 and a MEDIO of 4.00 give 50.00, shown under SALDO and added
    // to both totals.
    const auto value = [unitColumn](const RowView &row) {
        return RowNumber(row, QStringLiteral("ESTGERAL")) * RowNumber(row, unitColumn);
    };
    Band *group = AddGroupHeader(m_report, kGroupColumn, QStringLiteral("CENTRO DE CUSTO : "), QStringLiteral("CLASSE"));
    Band *detail = AddColumns(m_report, {
        {QStringLiteral("CODIGO"), 0, 22, Align::Right, QStringLiteral("CODIGO")},
        {QStringLiteral("PRODUTO"), 25, 78, Align::Left, QStringLiteral("NOME")},
        {QStringLiteral("Und"), 105, 8, Align::Left, QStringLiteral("UNIDADE")},
        {QStringLiteral("QTD"), 115, 20, Align::Right, {}, Formatted(QStringLiteral("ESTGERAL"), QStringLiteral("##,##0.0"))},
        {QStringLiteral("VL. UNITARIO"), 138, 26, Align::Right, {}, Formatted(unitColumn, QStringLiteral("##,##0.00"))},
        {QStringLiteral("SALDO"), 166, width - 166, Align::Right, {},
         [value](const RowView &row) { return QVariant(FormatReportNumber(QStringLiteral("##,##0.00"), value(row))); }},
    });

    // This report names its footer band 5 and its summary band 4.
    AddValueTotals(m_report, group, detail, value,
                   {QStringLiteral("QRBand5"), QStringLiteral("QRBand4"), QStringLiteral("TOTAL"), 115, 138});
}

TFormInve::TFormInve(QWidget *parent) : PositionScreen(parent), ui(std::make_unique<Ui::TFormInve>())
{
    ui->setupUi(this);
    bindFrame("BitBtn2", "BitBtn1");
    ui->MaskEdit2->setMaskedText(vx::DateToStr(vx::today()));
    FillSelectionList(*ui->ComboBox1, kGroups);
    vx::Wiring<TFormInve> wire(this);
    wire.click("BitBtn2", &TFormInve::BitBtn2Click);
}

TFormInve::~TFormInve() = default;

void TFormInve::BitBtn2Click()
{
    if (!CheckDates({ui->MaskEdit2}, DateErrors::InformeData))
        return;
    {
        DisabledWhileRunning running(m_print);
        const int chosen = RadioIndex(ui->RadioGroup1);
        // Index 0 is average cost and index 2 is sale price. Index 1, and any other index, falls
        // through to cost.
        const TFormInvQui::Basis basis = chosen == 0   ? TFormInvQui::Basis::AverageCost
                                         : chosen == 2 ? TFormInvQui::Basis::SalePrice
                                                       : TFormInvQui::Basis::Cost;
        // The builder gets the group chosen in the combo and the unit column of the basis, so the
        // rows carry the column that the form multiplies.
        BuildInventoryRows(m_products, {ChosenGroup(SelectedCode(*ui->ComboBox1, kGroups)), TFormInvQui::UnitColumn(basis)},
                           progress(), waiting());

        // The date is printed as the text typed into the field.
        TFormInvQui form(m_products, ui->MaskEdit2->maskedText(), basis, this);
        // This screen only previews; it offers no other output.
        form.Preview();
    }
    // The screen closes after the block has returned the print button.
    close();
}
