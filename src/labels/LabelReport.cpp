/*
 * Builds a printable label report over an in-memory table. The constructor hands the table's
 * source to the report. setUpSheet sets paper, margins, title and font, and adds the single detail
 * band. The add helpers put text and barcode items on that band, and each item computes its
 * content from the row being laid out. Derived forms call setUpSheet, fill m_table, add their
 * items, and then call Preview.
 */
#include "labels/LabelReport.h"

#include "platform/report/Preview.h"

using namespace vx::report;

namespace labels {

LabelReport::LabelReport(QWidget *parent) : m_parent(parent)
{
    // m_source is declared after m_table and before m_report, so it already wraps the table when
    // its address is given to the report here.
    m_report.setDataSource(&m_source);
    m_report.options().printIfEmpty = true;
}

LabelReport::~LabelReport() = default;

Document LabelReport::Preview()
{
    return showReport(m_report, Output::Preview, m_parent);
}

Band *LabelReport::setUpSheet(PageSetup page, double topMm, const QString &title, double pointSize, double rowHeightMm)
{
    // Left and right margins are fixed at 10 mm and the bottom at 7 mm; only the top comes from
    // the caller's layout value.
    page.margins = QMarginsF(10, topMm, 10, 7);
    m_report.setPage(page);
    m_report.setTitle(title);
    TextStyle font;
    font.pointSize = pointSize;
    m_report.setDefaultFont(font);
    return m_report.addBand(BandKind::Detail, rowHeightMm, QStringLiteral("QRSubDetail1"));
}

DataText *LabelReport::addText(Band *band, const QString &name, Text text, double x, double y, double width,
                               Align align)
{
    // The lambda owns the moved text function, so the caller's copy need not outlive the band.
    return band->addExpression(
        name, [text = std::move(text)](const RowView &row) -> QVariant { return text(row); }, x, y, width, align);
}

ShapesItem *LabelReport::addBarcode(Band *band, const QString &name, const QString &codeColumn, const QRectF &rectMm,
                                    Symbology fallback)
{
    // codeColumn and fallback are captured by value; choosing the symbology for each row is left
    // to LabelBarcode, which also gets the item's size.
    return band->addShapes(name, rectMm, [codeColumn, fallback](const RowView &row, const QSizeF &size) {
        return LabelBarcode(row.value(codeColumn).toString(), fallback, size);
    });
}

ShapesItem *LabelReport::addCode39(Band *band, const QString &name, const QString &codeColumn, const QRectF &rectMm)
{
    return band->addShapes(name, rectMm, [codeColumn](const RowView &row, const QSizeF &size) {
        // The code is trimmed before encoding; when EncodeBarcode yields nothing, the item draws
        // no elements for that row.
        const std::optional<Bars> bars = EncodeBarcode(Symbology::Code39, row.value(codeColumn).toString().trimmed());
        return bars ? BarElements(*bars, size) : QList<Element>{};
    });
}

} // namespace labels
