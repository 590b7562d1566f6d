#pragma once
// labels::LabelReport: what the label print forms share: the sheet table they read, one
// repeated band a row of labels, barcodes drawn from a column, preview.
#include "labels/BarcodeRules.h"
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <functional>

class QWidget;

namespace labels {

class LabelReport {
public:
    explicit LabelReport(QWidget *parent);
    virtual ~LabelReport();
    LabelReport(const LabelReport &) = delete;
    LabelReport &operator=(const LabelReport &) = delete;

    vx::report::Report &report() { return m_report; }
    vx::MemTable &table() { return m_table; }

    vx::report::Document Layout() { return m_report.layout(); }
    // Lays the labels out and shows them in the preview (modal), where they print.
    vx::report::Document Preview();

protected:
    // The paper with its top margin, the title, and the one repeated band of a row of labels.
    vx::report::Band *setUpSheet(vx::report::PageSetup page, double topMm, const QString &title, double pointSize,
                                 double rowHeightMm);
    using Text = std::function<QString(const vx::report::RowView &)>;
    // A text of the row at (x, y) mm; an empty result prints nothing.
    vx::report::DataText *addText(vx::report::Band *band, const QString &name, Text text, double x, double y,
                                  double width = 0, vx::report::Align align = vx::report::Align::Left);
    // The barcode of the code in `codeColumn`: EAN-13 for 13 digits, else `fallback`.
    vx::report::ShapesItem *addBarcode(vx::report::Band *band, const QString &name, const QString &codeColumn,
                                       const QRectF &rectMm, Symbology fallback);
    // Where the system names a Code 39 font for "*" + code + "*": the Code 39 symbol itself.
    vx::report::ShapesItem *addCode39(vx::report::Band *band, const QString &name, const QString &codeColumn,
                                      const QRectF &rectMm);

    QWidget *m_parent;
    vx::MemTable m_table;
    vx::report::MemTableSource m_source{m_table};
    vx::report::Report m_report;
};

} // namespace labels
