// Layout of band reports into the page model: band order, positions, page breaks, groups,
// totals and hooks.
#include "TableSource.h"

#include "platform/Seams.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace vx::report;

namespace {

// 100 x 100 mm paper with 10 mm margins: 80 mm of body, easy to count in.
struct SmallReport {
    Report report;
    // Pointers to the bands added in the constructor, kept so that tests can add to them or find
    // them after construction.
    Band *pageHeader;
    Band *title;
    Band *columnHeader;
    Band *detail;
    Band *summary;

    SmallReport()
    {
        // A 100 x 100 page with 10 mm margins leaves an 80 x 80 mm body. Every band top in these
        // tests counts from the 10 mm top margin.
        report.setPage(PageSetup::custom(100, 100, QMarginsF(10, 10, 10, 10)));
        // A fixed report time, so any date or time text does not depend on the moment the test
        // runs.
        report.setNow(QDateTime(QDate(2025, 12, 24), QTime(9, 5, 7)));
        pageHeader = report.addBand(BandKind::PageHeader, 10, QStringLiteral("header"));
        pageHeader->addLabel(QStringLiteral("titulo"), QStringLiteral("Listagem"), 0, 0);
        // The page number sits at x 60, is 20 mm wide, is right-aligned and has the prefix "Pagina
        // ", so page 1 reads "Pagina 1".
        pageHeader->addSystem(SystemKind::PageNumber, 60, 0, 20, Align::Right, QStringLiteral("Pagina "));
        // The title's text says it prints only on the first page, and the page-break test checks
        // this: page 1 has one title and the later pages have none.
        title = report.addBand(BandKind::Title, 5, QStringLiteral("title"));
        title->addLabel(QStringLiteral("t"), QStringLiteral("Só na primeira"), 0, 0);
        columnHeader = report.addBand(BandKind::ColumnHeader, 5, QStringLiteral("columns"));
        columnHeader->addLabel(QStringLiteral("c1"), QStringLiteral("CODIGO"), 0, 0);
        columnHeader->addLabel(QStringLiteral("c2"), QStringLiteral("NOME"), 20, 0);
        detail = report.addBand(BandKind::Detail, 10, QStringLiteral("detail"));
        // CODIGO has a fixed 15 mm width and is right-aligned. NOME at x 20 has no width, so it is
        // sized to its text.
        detail->addData(QStringLiteral("CODIGO"), 0, 0, 15, Align::Right);
        detail->addData(QStringLiteral("NOME"), 20, 0);
        summary = report.addBand(BandKind::Summary, 10, QStringLiteral("summary"));
        summary->addLabel(QStringLiteral("fim"), QStringLiteral("FIM"), 0, 0);
    }
};

// Builds n rows of a six-digit zero-padded code and an "Item i" name. For example, i = 7 gives
// 000007 and Item 7. With n = 0 the source is empty.
TableSource rowsOf(int n)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Item %1").arg(i)});
    return TableSource({QStringLiteral("CODIGO"), QStringLiteral("NOME")}, rows);
}

// Lists the kinds of a page's bands in the order they were placed.
QList<BandKind> kindsOf(const Page &p)
{
    QList<BandKind> out;
    for (const PlacedBand &b : p.bands)
        out.append(b.kind);
    return out;
}

} // namespace

TEST(ReportLayout, BandsPrintInOrderWithTheirTexts)
{
    SmallReport r;
    TableSource src = rowsOf(2);
    r.report.setDataSource(&src);
    const Document doc = r.report.layout();

    // Two 10 mm details fit easily in the 60 mm left on page 1, so everything prints on one page.
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(kindsOf(doc.pages[0]), (QList<BandKind>{BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader,
                                                      BandKind::Detail, BandKind::Detail, BandKind::Summary}));
    // texts() goes band by band in placement order and, within a band, in the order the items were
    // added.
    EXPECT_EQ(doc.pages[0].texts(),
              (QStringList{QStringLiteral("Listagem"), QStringLiteral("Pagina 1"), QStringLiteral("Só na primeira"),
                           QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("000001"),
                           QStringLiteral("Item 1"), QStringLiteral("000002"), QStringLiteral("Item 2"),
                           QStringLiteral("FIM")}));
    // The layout calls first once and next once per row: with two rows, the second next reaches
    // the end.
    EXPECT_EQ(src.firsts, 1);
    EXPECT_EQ(src.nexts, 2);
}

TEST(ReportLayout, ItemsArePlacedInMillimetresFromMarginAndBandTop)
{
    SmallReport r;
    TableSource src = rowsOf(1);
    r.report.setDataSource(&src);
    const Document doc = r.report.layout();
    const Page &p = doc.pages[0];

    // Bands stack from the top margin: header 10, title 5, column header 5, then the detail.
    const int d = p.bandsOf(BandKind::Detail).constFirst();
    // The top margin of 10 plus 10 + 5 + 5 of bands gives a detail top of 30.
    EXPECT_DOUBLE_EQ(p.bands[d].top, 30.0);
    const Element *code = nullptr;
    const Element *name = nullptr;
    for (const Element &e : p.elements) {
        if (e.band == d && e.name == QStringLiteral("CODIGO"))
            code = &e;
        if (e.band == d && e.name == QStringLiteral("NOME"))
            name = &e;
    }
    ASSERT_TRUE(code && name);
    // Fixed width, right-aligned: the box is the design box, the text ends at its right edge.
    EXPECT_DOUBLE_EQ(code->rect.left(), 10.0);
    EXPECT_DOUBLE_EQ(code->rect.width(), 15.0);
    EXPECT_EQ(code->align, Align::Right);
    EXPECT_FALSE(code->clip);
    // Auto-size, left-aligned: starts at the design x and is as wide as its text.
    EXPECT_DOUBLE_EQ(name->rect.left(), 30.0);
    EXPECT_DOUBLE_EQ(name->rect.top(), 30.0);
    EXPECT_GT(name->rect.width(), 5.0);
    // The auto-size box is exactly as wide as the measured text, with no padding added.
    EXPECT_DOUBLE_EQ(name->rect.width(), name->textWidth);
    // A line of 8 pt text is a little under 3.5 mm high.
    EXPECT_NEAR(name->rect.height(), 3.3, 0.4);
}

TEST(ReportLayout, AutoSizeAnchorsByAlignmentAndFixedWidthClips)
{
    Report report;
    report.setPage(PageSetup::a4());
    Band *b = report.addBand(BandKind::Title, 10);
    // A right-aligned auto-size box shrinks to its text but keeps its right edge: 10 + 50 + 30 =
    // 90.
    Label *right = b->addLabel(QStringLiteral("r"), QStringLiteral("TOTAL"), 50, 0, 30, Align::Right);
    right->setAutoSize(true);
    // A centred auto-size box keeps its design centre: 10 + 100 + 40 / 2 = 130.
    Label *centre = b->addLabel(QStringLiteral("c"), QStringLiteral("MEIO"), 100, 0, 40, Align::Center);
    centre->setAutoSize(true);
    // This label is not auto-size and is only 10 mm wide, so the long text is clipped and the box
    // keeps its design width.
    b->addLabel(QStringLiteral("cut"), QStringLiteral("UM TEXTO BEM MAIS LONGO QUE A CAIXA"), 0, 5, 10);
    const Document doc = report.layout();
    const auto &els = doc.pages[0].elements;
    ASSERT_EQ(els.size(), 3);
    // The expected values add 10 for the left margin of this A4 setup.
    EXPECT_NEAR(els[0].rect.right(), 10 + 50 + 30, 1e-9);
    EXPECT_NEAR(els[0].rect.width(), els[0].textWidth, 1e-9);
    EXPECT_NEAR(els[1].rect.center().x(), 10 + 100 + 20, 1e-9);
    EXPECT_TRUE(els[2].clip);
    EXPECT_DOUBLE_EQ(els[2].rect.width(), 10.0);
}

TEST(ReportLayout, PageBreaksKeepBandsWholeAndRepeatHeaders)
{
    SmallReport r;
    TableSource src = rowsOf(13);
    r.report.setDataSource(&src);
    const Document doc = r.report.layout();

    // Page 1: 80 - (10 + 5 + 5) = 60 mm -> 6 details; later pages: 80 - 15 = 65 mm -> 6 details.
    ASSERT_EQ(doc.pages.size(), 3);
    // 13 rows split as 6 + 6 + 1. The summary fits after the last row on page 3.
    const int perPage[] = {6, 6, 1};
    for (int i = 0; i < 3; ++i) {
        const Page &p = doc.pages[i];
        EXPECT_EQ(p.number, i + 1);
        EXPECT_EQ(p.bandsOf(BandKind::Detail).size(), perPage[i]) << "page " << i + 1;
        EXPECT_EQ(p.bandsOf(BandKind::PageHeader).size(), 1);
        EXPECT_EQ(p.bandsOf(BandKind::ColumnHeader).size(), 1);
        // Only the title is limited to page 1. The page header and the column header repeat on
        // every page.
        EXPECT_EQ(p.bandsOf(BandKind::Title).size(), i == 0 ? 1 : 0);
        // Band 0 is the page header. Its last text is the page number item, which counts up with
        // each page.
        EXPECT_EQ(p.bandTexts(0).constLast(), QStringLiteral("Pagina %1").arg(i + 1));
        // No band may cross the bottom margin at 100 - 10 = 90 mm, because bands are never split.
        for (const PlacedBand &b : p.bands)
            EXPECT_LE(b.top + b.height, 90.0 + 1e-9);
    }
    // Page 2 starts with row 7, right after the six rows of page 1, so no row is lost or repeated
    // at the break.
    EXPECT_EQ(doc.pages[1].bandTexts(doc.pages[1].bandsOf(BandKind::Detail).constFirst()).constFirst(),
              QStringLiteral("000007"));
    EXPECT_EQ(doc.pages[2].bandsOf(BandKind::Summary).size(), 1);
}

TEST(ReportLayout, PageFooterSitsAtTheBottomOfEveryPage)
{
    for (bool lastFooter : {true, false}) {
        SmallReport r;
        // Both settings are run. lastPageFooter decides only whether the final page gets the
        // footer.
        r.report.options().lastPageFooter = lastFooter;
        Band *footer = r.report.addBand(BandKind::PageFooter, 5);
        footer->addSystem(SystemKind::PageNumber, 0, 0, 0, Align::Left, QStringLiteral("Folha "));
        // The page count is the total number of pages, so "de 3" already appears on page 1. The
        // layout must therefore know the page total before the texts are final.
        footer->addSystem(SystemKind::PageCount, 30, 0, 0, Align::Left, QStringLiteral("de "));
        TableSource src = rowsOf(12);
        r.report.setDataSource(&src);
        const Document doc = r.report.layout();
        // The footer takes 5 mm from the body: 5 details on page 1, 6 on page 2, 1 and the summary on page 3.
        ASSERT_EQ(doc.pages.size(), 3);
        EXPECT_EQ(doc.pages[0].bandsOf(BandKind::Detail).size(), 5);
        for (const Page &p : doc.pages) {
            const QList<int> f = p.bandsOf(BandKind::PageFooter);
            // With lastPageFooter off, page 3 has no footer band at all, and it still counts among
            // the three pages.
            if (p.number == 3 && !lastFooter) {
                EXPECT_TRUE(f.isEmpty());
                continue;
            }
            ASSERT_EQ(f.size(), 1);
            // The footer sits at the bottom of the body, 90 - 5 = 85, however far the last detail
            // got.
            EXPECT_DOUBLE_EQ(p.bands[f[0]].top, 85.0);
            EXPECT_EQ(p.bandTexts(f[0]), (QStringList{QStringLiteral("Folha %1").arg(p.number), QStringLiteral("de 3")}));
        }
    }
}

TEST(ReportLayout, EmptyDataStillPrintsHeadersAndSummaryUnlessTold)
{
    SmallReport r;
    TableSource src = rowsOf(0);
    r.report.setDataSource(&src);
    // Zero rows give no details, but the page header, title, column header and summary still print
    // on one page.
    Document doc = r.report.layout();
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(kindsOf(doc.pages[0]), (QList<BandKind>{BandKind::PageHeader, BandKind::Title, BandKind::ColumnHeader,
                                                      BandKind::Summary}));

    // With printIfEmpty off, an empty source gives no pages at all.
    r.report.options().printIfEmpty = false;
    EXPECT_TRUE(r.report.layout().pages.isEmpty());

    // A null data source is laid out like an empty one, so with printIfEmpty back on there is
    // again one page.
    r.report.setDataSource(nullptr);
    r.report.options().printIfEmpty = true;
    EXPECT_EQ(r.report.layout().pages.size(), 1);
}

TEST(ReportLayout, FirstPageHeaderOptionLeavesPageOneWithoutHeader)
{
    SmallReport r;
    r.report.options().firstPageHeader = false;
    TableSource src = rowsOf(8);
    r.report.setDataSource(&src);
    const Document doc = r.report.layout();
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_TRUE(doc.pages[0].bandsOf(BandKind::PageHeader).isEmpty());
    // Without the 10 mm header, page 1 has 80 - 5 - 5 = 70 mm, which holds 7 details of 10 mm. Row
    // 8 goes to page 2, which has its header again.
    EXPECT_EQ(doc.pages[0].bandsOf(BandKind::Detail).size(), 7);
    EXPECT_EQ(doc.pages[1].bandsOf(BandKind::PageHeader).size(), 1);
}

// Groups: headers on a change of the break column, footers with the totals of the group and
// the values of the group's last row, the summary with the grand total.
TEST(ReportLayout, GroupsBreakOnColumnAndFootersCarryTotals)
{
    Report report;
    report.setPage(PageSetup::letter());
    // The group header breaks each time the value of CLASSE changes from one row to the next.
    Band *gh = report.addGroupHeader(QStringLiteral("CLASSE"), 6, QStringLiteral("QRGroup1"));
    Band *detail = report.addBand(BandKind::Detail, 5);
    // The footer belongs to gh and closes each group before the next group's header prints.
    Band *gf = report.addGroupFooter(gh, 6, QStringLiteral("QRBand4"));
    Band *summary = report.addBand(BandKind::Summary, 6, QStringLiteral("QRBand5"));

    // groupSum sums VALOR on its own and is tied to gf. grand has no column and gets its values
    // from the detail hook below; it is tied to summary.
    Total *groupSum = report.addTotal(QStringLiteral("grupo"), gf, QStringLiteral("VALOR"));
    Total *grand = report.addTotal(QStringLiteral("geral"), summary);
    int headerRecord = 0;
    Label *groupName = gh->addLabel(QStringLiteral("QRLabel9"), QString(), 0, 0);
    // The hook runs before each header prints and reads the current row. The last header prints at
    // row 4, the first row of CLASSE 3, so headerRecord ends at 4.
    gh->setBeforePrint([&](BandContext &ctx) {
        headerRecord = ctx.recordNumber();
        // The label's text is set just before the band prints, so each header shows its own group.
        groupName->setText(QStringLiteral("GRUPO ") + ctx.displayText(QStringLiteral("CLASSE")));
    });
    detail->addData(QStringLiteral("NOME"), 0, 0);
    detail->addData(QStringLiteral("VALOR"), 40, 0, 20, Align::Right, QStringLiteral("##,##0.00"));
    detail->setBeforePrint([&](BandContext &ctx) { grand->add(ctx.number(QStringLiteral("VALOR"))); });
    gf->addLabel(QStringLiteral("t"), QStringLiteral("TOTAL"), 0, 0);
    gf->addData(QStringLiteral("NOME"), 20, 0);   // the last row of the group
    gf->addTotal(groupSum, 40, 0, 20, Align::Right, QStringLiteral("##,##0.00"));
    summary->addLabel(QStringLiteral("tg"), QStringLiteral("TOTAL GERAL"), 0, 0);
    summary->addTotal(grand, 40, 0, 20, Align::Right, QStringLiteral("##,##0.00"));

    // Worked totals: class 1 gives 1.5 + 2.0 = 3.50, class 2 gives 10.00, class 3 gives 0 + 4.25 =
    // 4.25, and the grand total is 17.75.
    TableSource src({QStringLiteral("CLASSE"), QStringLiteral("NOME"), QStringLiteral("VALOR")},
                    {{1, QStringLiteral("A"), 1.5},
                     {1, QStringLiteral("B"), 2.0},
                     {2, QStringLiteral("C"), 10.0},
                     {3, QStringLiteral("D"), QVariant()},   // an empty value sums as 0
                     {3, QStringLiteral("E"), 4.25}});
    report.setDataSource(&src);
    const Document doc = report.layout();

    EXPECT_EQ(doc.bandLines(BandKind::GroupHeader),
              (QStringList{QStringLiteral("GRUPO 1"), QStringLiteral("GRUPO 2"), QStringLiteral("GRUPO 3")}));
    EXPECT_EQ(doc.bandLines(BandKind::GroupFooter),
              (QStringList{QStringLiteral("TOTAL | B | 3,50"), QStringLiteral("TOTAL | C | 10,00"),
                           QStringLiteral("TOTAL | E | 4,25")}));
    // Row D has an empty VALOR, so its formatted text is empty and only the separator after NOME
    // is left.
    EXPECT_EQ(doc.bandLines(BandKind::Detail).at(3), QStringLiteral("D | "));
    EXPECT_EQ(doc.bandLines(BandKind::Summary), QStringList{QStringLiteral("TOTAL GERAL | 17,75")});
    EXPECT_EQ(headerRecord, 4);
    // Totals tied to a band are cleared after it printed.
    EXPECT_EQ(groupSum->value(), 0);
    EXPECT_EQ(grand->value(), 0);

    // Band order: each group is header, details, footer.
    QList<BandKind> kinds = kindsOf(doc.pages[0]);
    // Each group prints its header, its details and its footer, and the summary follows the last
    // footer.
    EXPECT_EQ(kinds, (QList<BandKind>{BandKind::GroupHeader, BandKind::Detail, BandKind::Detail, BandKind::GroupFooter,
                                      BandKind::GroupHeader, BandKind::Detail, BandKind::GroupFooter,
                                      BandKind::GroupHeader, BandKind::Detail, BandKind::Detail, BandKind::GroupFooter,
                                      BandKind::Summary}));

    // Laying out again starts the totals afresh.
    EXPECT_EQ(report.layout().bandLines(BandKind::Summary), doc.bandLines(BandKind::Summary));
}

TEST(ReportLayout, NestedGroupsCloseInnerBeforeOuter)
{
    Report report;
    Band *outer = report.addGroupHeader(QStringLiteral("G1"), 5);
    Band *inner = report.addGroupHeader(QStringLiteral("G2"), 5);
    Band *detail = report.addBand(BandKind::Detail, 5);
    Band *innerFoot = report.addGroupFooter(inner, 5);
    Band *outerFoot = report.addGroupFooter(outer, 5);
    // The prefixes tell header and footer lines apart in the joined texts below.
    outer->addData(QStringLiteral("G1"), 0, 0)->setPrefix(QStringLiteral("H1 "));
    inner->addData(QStringLiteral("G2"), 0, 0)->setPrefix(QStringLiteral("H2 "));
    detail->addData(QStringLiteral("N"), 0, 0);
    innerFoot->addData(QStringLiteral("G2"), 0, 0)->setPrefix(QStringLiteral("F2 "));
    outerFoot->addData(QStringLiteral("G1"), 0, 0)->setPrefix(QStringLiteral("F1 "));
    // Row 2 changes only G2, which closes inner group x. Row 3 changes G1, which closes inner
    // group y and then outer group a. The inner group restarts under b even though G2 is still y.
    TableSource src({QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("N")},
                    {{QStringLiteral("a"), QStringLiteral("x"), 1},
                     {QStringLiteral("a"), QStringLiteral("y"), 2},
                     {QStringLiteral("b"), QStringLiteral("y"), 3}});
    report.setDataSource(&src);
    EXPECT_EQ(report.layout().allTexts(),
              (QStringList{QStringLiteral("H1 a"), QStringLiteral("H2 x"), QStringLiteral("1"), QStringLiteral("F2 x"),
                           QStringLiteral("H2 y"), QStringLiteral("2"), QStringLiteral("F2 y"), QStringLiteral("F1 a"),
                           QStringLiteral("H1 b"), QStringLiteral("H2 y"), QStringLiteral("3"), QStringLiteral("F2 y"),
                           QStringLiteral("F1 b")}));
}

TEST(ReportLayout, GroupHeaderCanStartNewPageOrRepeat)
{
    Report report;
    report.setPage(PageSetup::custom(100, 60, QMarginsF(10, 10, 10, 10)));   // 40 mm of body
    Band *gh = report.addGroupHeader(QStringLiteral("G"), 10);
    gh->addData(QStringLiteral("G"), 0, 0);
    Band *detail = report.addBand(BandKind::Detail, 10);
    detail->addData(QStringLiteral("N"), 0, 0);
    TableSource src({QStringLiteral("G"), QStringLiteral("N")},
                    {{QStringLiteral("a"), 1}, {QStringLiteral("a"), 2}, {QStringLiteral("a"), 3},
                     {QStringLiteral("a"), 4}, {QStringLiteral("b"), 5}});
    report.setDataSource(&src);

    // With repeat on, page 1 holds header a and rows 1 to 3 (40 mm). Page 2 repeats header a
    // before row 4, then has header b and row 5.
    gh->setRepeatOnNewPage(true);
    Document doc = report.layout();
    ASSERT_EQ(doc.pages.size(), 2);
    EXPECT_EQ(doc.pages[1].texts(), (QStringList{QStringLiteral("a"), QStringLiteral("4"), QStringLiteral("b"),
                                                 QStringLiteral("5")}));

    gh->setRepeatOnNewPage(false);
    // Without repeat but with force new page, page 2 holds only row 4 and header b starts page 3.
    gh->setForceNewPage(true);
    doc = report.layout();
    ASSERT_EQ(doc.pages.size(), 3);
    EXPECT_EQ(doc.pages[2].texts(), (QStringList{QStringLiteral("b"), QStringLiteral("5")}));
}

TEST(ReportLayout, HooksSetLabelsAndHideBandsPerPrint)
{
    Report report;
    Band *detail = report.addBand(BandKind::Detail, 5);
    Label *lbl = detail->addLabel(QStringLiteral("QRLabel1"), QStringLiteral("inicial"), 0, 0);
    QList<int> pages;
    // The hook runs once for every row, even when it hides that row's band, so pages gets four
    // entries, all on page 1.
    detail->setBeforePrint([&](BandContext &ctx) {
        pages.append(ctx.pageNumber());
        const int n = ctx.value(QStringLiteral("N")).toInt();
        // Row 2's band is not printed at all. Row 1 printed the initial text.
        if (n == 2)
            ctx.setPrintBand(false);
        if (n == 3)
            lbl->setText(QStringLiteral("mudou em %1").arg(n));
    });
    TableSource src({QStringLiteral("N")}, {{1}, {2}, {3}, {4}});
    report.setDataSource(&src);
    const Document doc = report.layout();
    // The text a hook sets stays for the following rows, as a label's text does.
    EXPECT_EQ(doc.allTexts(), (QStringList{QStringLiteral("inicial"), QStringLiteral("mudou em 3"),
                                           QStringLiteral("mudou em 3")}));
    EXPECT_EQ(pages, (QList<int>{1, 1, 1, 1}));
}

// One value, a display mask (empty for the default form) and the text expected from them.
struct MaskCase {
    QVariant value;
    QString mask;
    QString expected;
};

TEST(ReportLayout, DataTextsFormatByMaskOrDisplayForm)
{
    // Examples: 12.5 uses a comma decimal, 3.0 drops its zeros, and -0.25 with one decimal gives
    // -0,3. A date-time at midnight prints as a date alone, while any other time adds hh:mm:ss.
    const MaskCase cases[] = {
        {12.5, QString(), QStringLiteral("12,5")},
        {3.0, QString(), QStringLiteral("3")},
        {7, QString(), QStringLiteral("7")},
        {1234.5, QStringLiteral("##,##0.00"), QStringLiteral("1.234,50")},
        {-0.25, QStringLiteral("##,##0.0"), QStringLiteral("-0,3")},
        {42, QStringLiteral("000000"), QStringLiteral("000042")},
        {QStringLiteral("2,5"), QStringLiteral("0.00"), QStringLiteral("2,50")},   // numeric text takes the mask
        {QStringLiteral("abc"), QStringLiteral("0.00"), QStringLiteral("abc")},
        {QVariant(), QStringLiteral("0.00"), QString()},                               // empty stays empty
        {QDate(2025, 3, 7), QString(), QStringLiteral("07/03/25")},
        {QDate(2025, 3, 7), QStringLiteral("dd/mm/yyyy"), QStringLiteral("07/03/2025")},
        {QDateTime(QDate(2025, 3, 7), QTime(0, 0)), QString(), QStringLiteral("07/03/25")},
        {QDateTime(QDate(2025, 3, 7), QTime(14, 30, 5)), QString(), QStringLiteral("07/03/25 14:30:05")},
        {QStringLiteral("São Paulo"), QString(), QStringLiteral("São Paulo")},
    };
    for (const MaskCase &c : cases) {
        Report report;
        report.addBand(BandKind::Detail, 5)->addData(QStringLiteral("V"), 0, 0, 0, Align::Left, c.mask);
        TableSource src({QStringLiteral("V")}, {{c.value}});
        report.setDataSource(&src);
        // The value's text is streamed with a failure to show which case failed.
        EXPECT_EQ(report.layout().allTexts(), QStringList{c.expected}) << c.value.toString().toStdString();
    }
}

TEST(ReportLayout, SystemTextsUseTheProgramClock)
{
    // A report without setNow takes its time from the program clock. The clock is reset before the
    // check, so a failing check cannot leave it replaced for later tests.
    vx::setClock([] { return QDateTime(QDate(2025, 1, 2), QTime(23, 59, 1)); });
    Report clocked;
    clocked.addBand(BandKind::Title, 5)->addSystem(SystemKind::DateTime, 0, 0);
    const QStringList texts = clocked.layout().allTexts();
    vx::setClock({});
    EXPECT_EQ(texts, QStringList{QStringLiteral("02/01/25 23:59:01")});
}

TEST(ReportLayout, SystemTextsUseTheReportClock)
{
    Report report;
    // setNow fixes the report's time: Date prints the date part, Time the time part, and DateTime
    // both, separated by a space.
    report.setNow(QDateTime(QDate(2025, 12, 24), QTime(9, 5, 7)));
    Band *b = report.addBand(BandKind::Title, 5);
    b->addSystem(SystemKind::Date, 0, 0, 0, Align::Left, QStringLiteral("DATA "));
    b->addSystem(SystemKind::DateTime, 40, 0);
    b->addSystem(SystemKind::Time, 80, 0);
    EXPECT_EQ(report.layout().allTexts(), (QStringList{QStringLiteral("DATA 24/12/25"),
                                                       QStringLiteral("24/12/25 09:05:07"), QStringLiteral("09:05:07")}));
}

TEST(ReportLayout, LinesBoxesAndShapesArePlacedOnThePage)
{
    Report report;
    // Landscape A4 is 297 x 210 mm, and the checks below assume 10 mm margins.
    report.setPage(PageSetup::a4(QPageLayout::Landscape));
    Band *b = report.addBand(BandKind::Detail, 12);
    // A horizontal line at y 11 inside the band, 277 long and 0.3 thick. On the page it starts at
    // the left margin of 10 and the band top of 10, so at 10, 21.
    b->addHLine(0, 11, 277, 0.3);
    b->addVLine(100, 0, 12);
    // The box at 5, 1 moves by the two 10 mm margins to 15, 11.
    b->addBox(QRectF(5, 1, 20, 8), 0, Qt::black);
    // The function gets each row and the box's size and returns elements placed relative to the
    // box. The layout moves them to the box's place on the page.
    b->addShapes(QStringLiteral("barras"), QRectF(50, 2, 10, 4), [](const RowView &row, const QSizeF &size) {
        QList<Element> bars;
        const int n = row.value(QStringLiteral("N")).toInt();
        for (int i = 0; i < n; ++i) {
            Element e;
            e.kind = Element::Kind::Box;
            e.rect = QRectF(i * 2.0, 0, 1.0, size.height());
            e.penWidth = 0;
            e.fill = Qt::black;
            bars.append(e);
        }
        return bars;
    });
    TableSource src({QStringLiteral("N")}, {{3}});
    report.setDataSource(&src);
    const Document doc = report.layout();
    EXPECT_NEAR(doc.pageSizeMm().width(), 297.0, 0.01);
    EXPECT_NEAR(doc.pageSizeMm().height(), 210.0, 0.01);
    const auto &els = doc.pages[0].elements;
    // Two lines, one box and three bars for N = 3 make 6 elements. els[5] is the third bar at 10 +
    // 50 + 2 x 2 = 64 and 10 + 2 = 12, and it keeps the shapes' name.
    ASSERT_EQ(els.size(), 6);
    EXPECT_EQ(els[0].kind, Element::Kind::Line);
    EXPECT_EQ(els[0].rect, QRectF(10, 21, 277, 0));
    EXPECT_EQ(els[1].rect, QRectF(110, 10, 0, 12));
    EXPECT_EQ(els[2].kind, Element::Kind::Box);
    EXPECT_EQ(els[2].rect, QRectF(15, 11, 20, 8));
    EXPECT_EQ(els[5].rect, QRectF(64, 12, 1, 4));
    EXPECT_EQ(els[5].name, QStringLiteral("barras"));
}

TEST(ReportLayout, PaperSizes)
{
    struct Case {
        PageSetup page;
        double w, h;
    };
    const Case cases[] = {
        {PageSetup::letter(), 215.9, 279.4},
        {PageSetup::letter(QPageLayout::Landscape), 279.4, 215.9},
        {PageSetup::a4(), 210.0, 297.0},
        {PageSetup::a4(QPageLayout::Landscape), 297.0, 210.0},
        {PageSetup::custom(114.6, 21.7, QMarginsF(2, 1, 2, 2)), 114.6, 21.7},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(c.page.sizeMm().width(), c.w, 0.05);
        EXPECT_NEAR(c.page.sizeMm().height(), c.h, 0.05);
    }
}

// Label roll: one 18 mm band per row on 21.7 mm pages, so every row is a page.
TEST(ReportLayout, LabelRollPutsOneRowPerPage)
{
    Report report;
    // The body is 21.7 - 1 - 2 = 18.7 mm high, which holds one 18 mm band but not two, so each row
    // starts a page.
    report.setPage(PageSetup::custom(114.6, 21.7, QMarginsF(2, 1, 2, 2)));
    Band *row = report.addBand(BandKind::Detail, 18);
    row->addData(QStringLiteral("Nome"), 2.6, 4.0);
    TableSource src({QStringLiteral("Nome")}, {{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}});
    report.setDataSource(&src);
    const Document doc = report.layout();
    ASSERT_EQ(doc.pages.size(), 3);
    EXPECT_EQ(doc.pages[2].texts(), QStringList{QStringLiteral("C")});
    // The top margin of 1 plus the design y of 4 gives 5.
    EXPECT_DOUBLE_EQ(doc.pages[2].elements[0].rect.top(), 5.0);
}

// A source that makes its rows up as it goes: the layout never needs them all at once.
class CountingSource : public ReportDataSource {
public:
    explicit CountingSource(int n) : m_n(n) {}
    void first() override { m_i = 0; }
    bool eof() const override { return m_i >= m_n; }
    void next() override { ++m_i; }
    // Every column returns the current index, so the rows read 0 to n - 1.
    QVariant value(const QString &) const override { return m_i; }

private:
    int m_n;
    int m_i = 0;
};

TEST(ReportLayout, ReadsAStreamingSourceToTheEnd)
{
    Report report;
    Band *detail = report.addBand(BandKind::Detail, 4);
    detail->addData(QStringLiteral("N"), 0, 0);
    // This total has no band to clear it, so the summary hook sees the full sum of N.
    Total *t = report.addTotal(QStringLiteral("soma"), nullptr, QStringLiteral("N"));
    double seen = 0;
    report.addBand(BandKind::Summary, 4)->setBeforePrint([&](BandContext &) { seen = t->value(); });
    CountingSource src(5000);
    report.setDataSource(&src);
    const Document doc = report.layout();
    int details = 0;
    for (const Page &p : doc.pages)
        details += p.bandsOf(BandKind::Detail).size();
    EXPECT_EQ(details, 5000);
    // 0 + 1 + ... + 4999 = 4999 x 5000 / 2 = 12497500.
    EXPECT_EQ(seen, 4999.0 * 5000 / 2);
    // The summary band has no items, so the last text on the last page is the final detail's
    // value.
    EXPECT_EQ(doc.pages.last().texts().constLast(), QStringLiteral("4999"));
}
