/*
 * Builds the printed purchase order as an A4 report whose data source wraps the item lines table.
 * PrintedOrder owns the report and offers helpers for a party block of three caption/value rows, a
 * ruled item table made of a column header band and a detail band, and a row of signature lines.
 * TFormCompraQui combines them into a title band sized to its content, the item table and a
 * summary band with totals and two signatures. Positions are millimetres from each band's top-left
 * corner, on a 190 mm wide layout.
 */
#include "purchasing/PurchaseOrderReport.h"

#include "purchasing/PurchaseOrderRules.h"
#include "data/PartyStore.h"

using namespace vx::report;

namespace purchasing {

namespace {
// Vertical spacing in mm between the rows of a party block and between the order-data rows.
constexpr double kRow = 4.5;

PartyBlock blockOf(const parties::Address &a) { return {a.nome, a.endereco, a.cidade, a.estado, a.cnpj, a.estadual}; }
} // namespace

PartyBlock PartyBlock::Company() { return blockOf(CompanyAddress()); }

PartyBlock PartyBlock::Supplier(int code) { return blockOf(parties::SupplierAddress(code)); }

PrintedOrder::PrintedOrder(vx::MemTable &lines, QWidget *parent) : m_parent(parent), m_source(lines)
{
    m_report.setPage(PageSetup::a4());
    m_report.setDefaultFont(Font());
    // The report reads the member m_source through a pointer, and that source wraps the lines
    // table passed in.
    m_report.setDataSource(&m_source);
}

PrintedOrder::~PrintedOrder() = default;

TextStyle PrintedOrder::Font(double pointSize, bool bold)
{
    TextStyle s;
    s.family = QStringLiteral("Arial");
    s.pointSize = pointSize;
    s.bold = bold;
    return s;
}

double PrintedOrder::AddPartyBlock(Band &band, double y, const PartyBlock &p, const QString &prefix)
{
    // Indexed [row][column][caption, value]: three rows of two pairs, with the left pair at x 0
    // and the right pair at x 95.
    const QString pairs[3][2][2] = {
        {{QStringLiteral("EMPRESA"), p.nome}, {QStringLiteral("ENDEREÇO"), p.endereco}},
        {{QStringLiteral("CIDADE"), p.cidade}, {QStringLiteral("ESTADO"), p.estado}},
        {{QStringLiteral("CNPJ"), p.cnpj}, {QStringLiteral("INSC ESTADUAL"), p.estadual}},
    };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            const double x = col * 95.0;
            const QString &caption = pairs[row][col][0];
            band.setFont(Font(7, true));
            // Label names join the prefix and the caption, for example "EmpresaCapCNPJ" and
            // "EmpresaCNPJ", so the company and supplier blocks in one band keep distinct names.
            // Captions sit 0.3 mm below their values.
            band.addLabel(prefix + QStringLiteral("Cap") + caption, caption, x, y + row * kRow + 0.3);
            band.setFont(Font(8.5));
            // A value starts 24 mm after its caption and is limited to 70 mm, so the left value
            // ends at 94 mm, just before the right pair at 95.
            band.addLabel(prefix + caption, pairs[row][col][1], x + 24, y + row * kRow, 70);
        }
    band.setFont(Font());
    // Returns the y just below the block; starting at 10 gives 10 + 3 × 4.5 = 23.5.
    return y + 3 * kRow;
}

void PrintedOrder::AddTable(const QVector<Column> &columns, double lineHeight)
{
    // The header band is 1 mm taller than a detail row, to match its shaded box.
    Band *head = m_report.addBand(BandKind::ColumnHeader, lineHeight + 1, QStringLiteral("ColumnHeaderBand1"));
    Band *detail = m_report.addBand(BandKind::Detail, lineHeight, QStringLiteral("DetailBand1"));
    head->setFont(Font(8.5, true));
    double width = 0;
    for (const Column &c : columns)
        width += c.width;
    // The box spans the summed widths; with TFormCompraQui's columns that is 26 + 70 + 24 + 30 +
    // 20 + 20 = 190 mm.
    head->addBox(QRectF(0, 0, width, lineHeight + 1), 0.3, QColor(235, 235, 235));
    // Each detail row draws a rule at x 0 and one at each column's right edge, with a 0.1 mm line
    // underneath, so the rows form a grid.
    detail->addVLine(0, 0, lineHeight);
    double x = 0;
    for (const Column &c : columns) {
        head->addLabel(QStringLiteral("Head") + c.field, c.head, x + 1, 1, c.width - 2, c.align);
        // Cells are inset 1 mm on each side and 0.6 mm from the top; the mask, when given, formats
        // the bound value.
        detail->addData(c.field, x + 1, 0.6, c.width - 2, c.align, c.mask);
        x += c.width;
        detail->addVLine(x, 0, lineHeight);
    }
    detail->addHLine(0, lineHeight, width, 0.1);
}

void PrintedOrder::AddSignatures(Band &band, double y, const QStringList &captions)
{
    // The 190 mm width is split evenly. Two captions give 95 mm slots, each with an 85 mm line
    // starting 5 mm in, at x 5 and x 100.
    const double width = 190.0 / captions.size();
    for (int i = 0; i < captions.size(); ++i) {
        const double x = i * width + 5;
        band.addHLine(x, y, width - 10, 0.3);
        band.addLabel(QStringLiteral("Assinatura%1").arg(i + 1), captions[i], x, y + 1, width - 10, Align::Center);
    }
}

TFormCompraQui::TFormCompraQui(vx::MemTable &printTable, const Header &h, QWidget *parent)
    : PrintedOrder(printTable, parent)
{
    m_report.setTitle(QStringLiteral("PEDIDO DE COMPRAS"));
    Band *title = m_report.addBand(BandKind::Title, 82, QStringLiteral("TitleBand1"));
    title->setFont(Font(14, true));
    title->addLabel(QStringLiteral("Titulo"), QStringLiteral("PEDIDO DE COMPRAS"), 0, 0);
    title->setFont(Font(11, true));
    title->addLabel(QStringLiteral("CapPedido"), QStringLiteral("PEDIDO N."), 140, 1);
    title->addLabel(QStringLiteral("Pedido"), h.pedido, 190, 1, 0, Align::Right);
    title->addHLine(0, 8, 190, 0.4);
    // Traced: the company block at 10 returns 23.5, with a rule at 24.5 and FORNECEDOR at 26.5.
    // The supplier block at 31.5 returns 45, with a rule at 46, and y then becomes 48.
    double y = AddPartyBlock(*title, 10, PartyBlock::Company(), QStringLiteral("Empresa"));
    title->addHLine(0, y + 1, 190, 0.4);
    title->setFont(Font(9, true));
    title->addLabel(QStringLiteral("CapFornecedor"), QStringLiteral("FORNECEDOR"), 0, y + 3);
    y = AddPartyBlock(*title, y + 8, h.supplier, QStringLiteral("Fornecedor"));
    title->addHLine(0, y + 1, 190, 0.4);
    y += 3;
    const QString fields[4][2] = {{QStringLiteral("Data do Pedido"), h.data},
                                  {QStringLiteral("PREVISTO ENTREGA"), h.entrega},
                                  {QStringLiteral("PRAZO"), h.prazo},
                                  {QStringLiteral("OBS"), h.obs}};
    // Only the first three fields share a row, in 65 mm slots with 34 mm values; OBS gets its own
    // row below with a 160 mm value.
    for (int i = 0; i < 3; ++i) {
        title->setFont(Font(7, true));
        title->addLabel(QStringLiteral("Cap") + fields[i][0], fields[i][0], i * 65.0, y + 0.3);
        title->setFont(Font(8.5));
        title->addLabel(fields[i][0], fields[i][1], i * 65.0 + 30, y, 34);
    }
    title->setFont(Font(7, true));
    title->addLabel(QStringLiteral("CapOBS"), fields[3][0], 0, y + kRow + 0.3);
    title->setFont(Font(8.5));
    title->addLabel(QStringLiteral("OBS"), fields[3][1], 30, y + kRow, 160);
    // With y = 48 this sets the band to 48 + 9 + 3 = 60 mm instead of the 82 it was created with.
    title->setHeight(y + 2 * kRow + 3);

    // Headings and bound fields differ: quantity prints ENTRADA with up to three decimals, and the
    // ICMS and IPI columns print the table's ENT and SAI fields as whole numbers.
    AddTable({{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 26, Align::Left, {}},
              {QStringLiteral("PRODUTO"), QStringLiteral("NOME"), 70, Align::Left, {}},
              {QStringLiteral("Quant"), QStringLiteral("ENTRADA"), 24, Align::Right, QStringLiteral("0.###")},
              {QStringLiteral("CUSTO"), QStringLiteral("CUSTO"), 30, Align::Right, QStringLiteral("0.00")},
              {QStringLiteral("ICMS"), QStringLiteral("ENT"), 20, Align::Right, QStringLiteral("0")},
              {QStringLiteral("IPI"), QStringLiteral("SAI"), 20, Align::Right, QStringLiteral("0")}});

    Band *summary = m_report.addBand(BandKind::Summary, 48, QStringLiteral("SummaryBand1"));
    const QString totals[3][2] = {
        {QStringLiteral("SUB-TOTAL"), h.subTotal}, {QStringLiteral("IPI"), h.ipi}, {QStringLiteral("Total"), h.total}};
    for (int i = 0; i < 3; ++i) {
        summary->setFont(Font(9, true));
        summary->addLabel(QStringLiteral("Cap") + totals[i][0], totals[i][0], 120, 3 + i * 5.5);
        // Totals are printed as given, only trimmed, right-aligned at x 190 and spaced 5.5 mm
        // apart.
        summary->addLabel(totals[i][0], totals[i][1].trimmed(), 190, 3 + i * 5.5, 0, Align::Right);
    }
    summary->setFont(Font());
    // The signature lines at 40 mm, with captions 1 mm below, fall inside the 48 mm summary band.
    AddSignatures(*summary, 40, {QStringLiteral("Compras"), QStringLiteral("Gerência")});
}

} // namespace purchasing
