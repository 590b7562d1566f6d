/*
 * The composition sheet of one kit. exec reads the kit code, text and value from the dialog's
 * properties, builds the line rows, and previews the report. Each detail line prints quantity,
 * cost and cost times quantity. Just before a detail line prints, its product is added to one
 * shared Total, which is reset before every layout. The summary prints that total twice and the
 * kit's own value, which is fixed when the report is made.
 */
#include "reports/KitSheetReport.h"

#include "data/builders/KitReportBuilders.h"
#include "core/SqlHelpers.h"
#include "platform/Seams.h"

using namespace vx::report;

namespace reports {

namespace {

struct Column {
    const char *header;
    double x;
    double width;
    Align align;
};
// Positions and widths in mm, shared by the column headings and the detail fields so both line up.
const Column kColumns[] = {{"CODIGO", 0, 24, Align::Right},
                           {"PRODUTO", 28, 66, Align::Left},
                           {"QUANT.", 96, 34, Align::Right},
                           {"CUSTO", 132, 28, Align::Right},
                           {"TOTAL", 162, 33, Align::Right}};

// For example, a CUSTO of 2.50 and a QUANT of 3 give 7.50.
double lineTotal(const RowView &row)
{
    return row.value(QStringLiteral("CUSTO")).toDouble() * row.value(QStringLiteral("QUANT")).toDouble();
}

// The padding to 12 is trimmed off again, so only the format remains in the text.
QString money(double value) { return PadNumberLeft(QStringLiteral("#,##0.00"), 12, value).trimmed(); }

} // namespace

KitSheetReport::KitSheetReport(vx::MemTable &lines, const QString &kitText, double kitValue, QWidget *parent)
    : ReportForm(parent), m_source(lines)
{
    m_report.setTitle(QStringLiteral("FICHA TÉCNICA"));
    m_report.setPage(PageSetup::letter());
    const double width = m_report.page().printableWidthMm();
    constexpr double kLine = 4.5;

    const PageHeader header = AddStandardPageHeader(m_report, QStringLiteral("FICHA TÉCNICA"), m_company,
                                                    HeaderDate::DateTime, true, kLine + 1);
    header.band->addLabel(QStringLiteral("CapProduto"), QStringLiteral("Produto"), 0, header.bottom + 0.5);
    header.band->addLabel(QStringLiteral("ValProduto"), kitText, 22, header.bottom + 0.5);

    Band *columns = m_report.addBand(BandKind::ColumnHeader, kLine + 2, QStringLiteral("ColumnHeaderBand1"));
    TextStyle bold = BodyFont();
    bold.bold = true;
    columns->setFont(bold);
    for (const Column &c : kColumns)
        columns->addLabel(QString::fromUtf8(c.header), QString::fromUtf8(c.header), c.x, 1, c.width, c.align);
    columns->addHLine(0, kLine + 1.5, width, 0.3);

    m_total = m_report.addTotal(QStringLiteral("Total"));
    Band *detail = m_report.addBand(BandKind::Detail, kLine, QStringLiteral("QRBand3"));
    detail->addData(QStringLiteral("CODPROD"), kColumns[0].x, 0.5, kColumns[0].width, Align::Right);
    detail->addData(QStringLiteral("NOME"), kColumns[1].x, 0.5, kColumns[1].width);
    detail->addExpression(
        QStringLiteral("QUANT"),
        [](const RowView &row) {
            // Quantities show eight decimals, so small fractions of a component stay visible.
            return PadNumberLeft(QStringLiteral("#,##0.00000000"), 13, row.value(QStringLiteral("QUANT")).toDouble()).trimmed();
        },
        kColumns[2].x, 0.5, kColumns[2].width, Align::Right);
    detail->addExpression(
        QStringLiteral("CUSTO"), [](const RowView &row) { return money(row.value(QStringLiteral("CUSTO")).toDouble()); },
        kColumns[3].x, 0.5, kColumns[3].width, Align::Right);
    detail->addExpression(
        QStringLiteral("TOTAL"), [](const RowView &row) { return money(lineTotal(row)); }, kColumns[4].x, 0.5,
        kColumns[4].width, Align::Right);
    Total *total = m_total;
    // The sum is built as each detail band is about to print, not read from the table beforehand.
    detail->setBeforePrint([total](BandContext &ctx) { total->add(lineTotal(ctx.row())); });
    // The reset before each layout keeps a second layout of the same report from doubling the
    // total.
    m_report.setBeforeLayout([total] { total->reset(); });

    Band *summary = m_report.addBand(BandKind::Summary, 3 * kLine + 3, QStringLiteral("QRBand4"));
    summary->addHLine(0, 0.5, width, 0.3);
    summary->setFont(bold);
    const QString captions[] = {QStringLiteral("TOTAL GERAL"), QStringLiteral("Custo da Composição"),
                                QStringLiteral("Custo Total")};
    // The rows fall at y 1.5, 6.0 and 10.5. The first two print the running total, and the third
    // prints kitValue.
    for (int i = 0; i < 3; ++i) {
        const double y = 1.5 + i * kLine;
        // Captions start 40 mm to the left of the cost column, at 92 mm.
        summary->addLabel(QStringLiteral("Cap%1").arg(i + 1), captions[i], kColumns[3].x - 40, y);
        if (i < 2)
            summary->addExpression(
                QStringLiteral("Sum%1").arg(i + 1), [total](const RowView &) { return money(total->value()); },
                kColumns[4].x, y, kColumns[4].width, Align::Right);
        else
            summary->addLabel(QStringLiteral("Valor"), money(kitValue), kColumns[4].x, y, kColumns[4].width, Align::Right);
    }
    m_report.setDataSource(&m_source);
}

} // namespace reports

int TFormImpPratoQui::exec()
{
    vx::runGuarded([this] {
        vx::MemTable lines;
        // Each property is read as text or number; if one is unset, the conversion gives an empty
        // text or zero.
        kits::BuildKitSheetRows(lines, property("kitCode").toString());
        reports::KitSheetReport sheet(lines, property("kitText").toString(), property("kitValue").toDouble(), parentWidget());
        sheet.Preview();
    });
    // Accepted is returned even when the guarded block failed.
    return Accepted;
}
