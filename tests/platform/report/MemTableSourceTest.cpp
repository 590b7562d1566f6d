// A report reads an in-memory table in its sort order, with the columns' display formats.
#include "base/MemTable.h"
#include "platform/report/MemTableSource.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace vx::report;

TEST(MemTableSource, ReportReadsTheTableInItsOrderWithDisplayFormats)
{
    vx::MemTable table;
    table.addColumn(QStringLiteral("CODIGO"), QMetaType::QString);
    table.addColumn(QStringLiteral("NOME"), QMetaType::QString);
    // Only VALOR has its own display format, 0.00. The detail item for it gives no mask, so the
    // column's format is used.
    table.addColumn(QStringLiteral("VALOR"), QMetaType::Double, QStringLiteral("0.00"));
    table.addColumn(QStringLiteral("DATA"), QMetaType::QDate);
    const struct {
        const char16_t *code;
        const char16_t *name;
        double price;
    } rows[] = {{u"000003", u"Parafuso", 1.5}, {u"000001", u"Arruela", 0.1}, {u"000002", u"Bucha", 12}};
    for (const auto &r : rows) {
        table.append();
        table.setValue(QStringLiteral("CODIGO"), QString::fromUtf16(r.code));
        table.setValue(QStringLiteral("NOME"), QString::fromUtf16(r.name));
        table.setValue(QStringLiteral("VALOR"), r.price);
        table.setValue(QStringLiteral("DATA"), QDate(2025, 12, 24));
    }
    // The source must follow this sort order, not the order of insertion.
    table.sortBy(QStringLiteral("NOME"));

    Report report;
    Band *detail = report.addBand(BandKind::Detail, 5);
    detail->addData(QStringLiteral("CODIGO"), 0, 0);
    detail->addData(QStringLiteral("NOME"), 20, 0);
    detail->addData(QStringLiteral("VALOR"), 60, 0, 20, Align::Right);   // the column's own "0.00"
    detail->addData(QStringLiteral("DATA"), 90, 0);
    Band *summary = report.addBand(BandKind::Summary, 5);
    summary->addData(QStringLiteral("NOME"), 0, 0);   // the last row read
    // This total has no band to clear it and sums VALOR over every row read: 0.1 + 12 + 1.5 =
    // 13.6, printed as 13,60 with the summary's mask.
    Total *sum = report.addTotal(QStringLiteral("soma"), nullptr, QStringLiteral("VALOR"));
    summary->addTotal(sum, 60, 0, 20, Align::Right, QStringLiteral("##,##0.00"));
    // The source reads the table in place. The final count check shows the table still holds its
    // three rows after layout.
    MemTableSource source(table);
    report.setDataSource(&source);
    const Document doc = report.layout();

    // Each line joins a band's item texts with " | ". Numbers use a comma decimal and dates print
    // as dd/MM/yy, as the expected text shows.
    EXPECT_EQ(doc.bandLines(BandKind::Detail),
              (QStringList{QStringLiteral("000001 | Arruela | 0,10 | 24/12/25"),
                           QStringLiteral("000002 | Bucha | 12,00 | 24/12/25"),
                           QStringLiteral("000003 | Parafuso | 1,50 | 24/12/25")}));
    EXPECT_EQ(doc.bandLines(BandKind::Summary), QStringList{QStringLiteral("Parafuso | 13,60")});
    EXPECT_EQ(table.count(), 3);
}
