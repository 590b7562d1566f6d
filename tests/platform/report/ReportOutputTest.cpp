// What leaves the page model: PDF, page images, plain text, CSV, the preview window and
// direct printing.
#include "TableSource.h"

#include "platform/Seams.h"
#include "platform/report/PagedDocument.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vx::report;

namespace {

// Starts the program with the given arguments, waits for it and returns only its standard output
// read as UTF-8; standard error is dropped. Callers only check what the text contains, so a tool
// that is absent or fails gives text without the expected strings, and the expectation fails
// without stopping the test run.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 30 000 ms and ignores whether the wait succeeded, so a run still going returns
    // whatever output it had produced by then.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A two-column listing with accents, enough rows for three Letter pages.
struct Listing {
    // The report under test; the constructor builds its bands, and they read their rows through
    // source.
    Report report;
    // Three named columns of typed rows; the report is given its address as the last step of the
    // constructor.
    TableSource source;

    // Band heights are in millimetres: a 16 mm page header, a 6 mm column header, a 5 mm detail
    // per row and a 6 mm summary. On the default Letter paper, 100 rows lay out into three pages
    // and 60 rows into two, as the tests below assert.
    explicit Listing(int rows, PageSetup paper = PageSetup::letter())
        : source({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CIDADE")}, makeRows(rows))
    {
        report.setTitle(QStringLiteral("Listagem de Teste"));
        report.setPage(paper);
        // A fixed clock, so the report's time does not depend on when the test runs.
        report.setNow(QDateTime(QDate(2025, 12, 24), QTime(9, 5, 7)));
        Band *header = report.addBand(BandKind::PageHeader, 16);
        // The font is set before the title label and cleared with an empty font before the next
        // label, so only the title is meant to carry the 13-point bold font.
        header->setFont({QStringLiteral("Arial"), 13, true});
        header->addLabel(QStringLiteral("titulo"), QStringLiteral("Listagem de Clientes"), 0, 0);
        header->setFont({});
        header->addLabel(QStringLiteral("l"), QStringLiteral("ENDEREÇO"), 0, 8);
        // Page number at x 150 mm, 45 mm wide, right-aligned, after its prefix: page 3 shows
        // "Página 3". In plain text it closes the same line that the address label at y 8 opens.
        header->addSystem(SystemKind::PageNumber, 150, 8, 45, Align::Right, QStringLiteral("Página "));
        Band *columns = report.addBand(BandKind::ColumnHeader, 6);
        // Same x, width (0 and 15) and right alignment as the CODIGO data field below, which lets
        // the plain-text test expect both to end in one column.
        columns->addLabel(QStringLiteral("h1"), QStringLiteral("CODIGO"), 0, 0, 15, Align::Right);
        columns->addLabel(QStringLiteral("h2"), QStringLiteral("NOME DO CLIENTE"), 20, 0);
        columns->addLabel(QStringLiteral("h3"), QStringLiteral("CIDADE"), 100, 0);
        // Rule 5 mm into the column header, 195 mm long; with the 10 mm top margin the image test
        // uses, it lies 10 + 16 + 5 = 31 mm from the top. In plain text it becomes a line of
        // dashes.
        columns->addHLine(0, 5, 195);
        Band *detail = report.addBand(BandKind::Detail, 5);
        detail->addData(QStringLiteral("CODIGO"), 0, 0, 15, Align::Right);
        // NOME is limited to 75 mm, so it ends at x 95 mm, before CIDADE starts at 100 mm.
        detail->addData(QStringLiteral("NOME"), 20, 0, 75);
        detail->addData(QStringLiteral("CIDADE"), 100, 0);
        Band *summary = report.addBand(BandKind::Summary, 6);
        // The semicolon and the embedded double quotes make this the value the CSV export has to
        // quote.
        summary->addLabel(QStringLiteral("fim"), QStringLiteral("Fim; \"da\" listagem"), 0, 1);
        report.setDataSource(&source);
    }

    // Codes are zero-padded to six digits (1 gives "000001", 100 gives "000100"). Name and city
    // carry accented letters, so every output is also checked for non-ASCII text.
    static QList<QVariantList> makeRows(int n)
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= n; ++i)
            rows.append({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("Cliente Ação %1").arg(i), QStringLiteral("São João")});
        return rows;
    }
};

} // namespace

TEST(ReportOutput, PdfHasThePagesAndTheTexts)
{
    // 100 rows give three Letter pages; the assert stops the test early if the layout no longer
    // does.
    Listing l(100);
    const Document doc = l.report.layout();
    ASSERT_EQ(doc.pages.size(), 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    ASSERT_TRUE(writePdf(doc, pdf));

    // pdfinfo reports the page count, the page size in points and the document title.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    // Letter is 8.5 by 11 inches; at 72 points per inch that is 612 by 792.
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();   // Letter
    // The title set in Listing must reach the PDF's metadata.
    EXPECT_TRUE(info.contains(QStringLiteral("Listagem de Teste"))) << info.toStdString();

    // Extracts page 3 alone (-f 3 -l 3), keeping the layout, and writes it to standard output
    // ("-").
    const QString page3 = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("3"),
                                                            QStringLiteral("-l"), QStringLiteral("3"),
                                                            QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The page header repeats on every page, the last included.
    EXPECT_TRUE(page3.contains(QStringLiteral("Listagem de Clientes")));
    EXPECT_TRUE(page3.contains(QStringLiteral("ENDEREÇO")));
    EXPECT_TRUE(page3.contains(QStringLiteral("Página 3")));
    EXPECT_TRUE(page3.contains(QStringLiteral("000100")));
    EXPECT_TRUE(page3.contains(QStringLiteral("Cliente Ação 100")));
    EXPECT_TRUE(page3.contains(QStringLiteral("São João")));
    // The summary prints on the last page, after row 100.
    EXPECT_TRUE(page3.contains(QStringLiteral("Fim; \"da\" listagem")));
    // Row 1 belongs to page 1. The trailing space matches the code followed by the gap to the next
    // column.
    EXPECT_FALSE(page3.contains(QStringLiteral("000001 ")));
}

TEST(ReportOutput, PdfOfLandscapeAndCustomPaper)
{
    // A paper setup paired with the size pdfinfo must report for it.
    struct Case {
        PageSetup page;
        QString size;
    };
    // A4 landscape is 297 by 210 mm, 842 by 595 points after rounding. The custom page is 114.6 by
    // 21.7 mm: 114.6 / 25.4 × 72 = 324.9 and 21.7 / 25.4 × 72 = 61.5, reported as 325 by 62. Its
    // margins are left 2, top 1, right 2 and bottom 2, in QMarginsF order.
    const Case cases[] = {
        {PageSetup::a4(QPageLayout::Landscape), QStringLiteral("842 x 595 pts")},
        {PageSetup::custom(114.6, 21.7, QMarginsF(2, 1, 2, 2)), QStringLiteral("325 x 62 pts")},
    };
    for (const Case &c : cases) {
        Report report;
        report.setPage(c.page);
        // One title band with one label is enough for a page; the dollar sign and the decimal
        // comma must survive text extraction.
        report.addBand(BandKind::Title, 5)->addLabel(QStringLiteral("t"), QStringLiteral("R$ 12,50"), 2, 2);
        // Made inside the loop, so each case writes into its own directory, which is removed at
        // the end of that iteration.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
        ASSERT_TRUE(writePdf(report.layout(), pdf));
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(c.size)) << info.toStdString();
        EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("R$ 12,50")));
    }
}

TEST(ReportOutput, PageImageShowsTextAndLinesWhereTheModelSays)
{
    Listing l(3);
    const Document doc = l.report.layout();
    // Page index 0 at 100 pixels per inch. 215.9 mm is 8.5 in, so the image is 850 pixels wide.
    const QImage img = renderPageImage(doc, 0, 100);
    EXPECT_EQ(img.width(), qRound(215.9 / 25.4 * 100));
    // The column header rule: 10 + 16 + 5 mm from the top, from 10 mm to 205 mm.
    const int y = qRound(31.0 / 25.4 * 100);
    int dark = 0;
    // Scans x from 47 to 786 pixels (12 to 200 mm, inside the rule's 10 to 205 mm), 740 columns. A
    // column counts as dark if row 122 or row 123 is darker than mid-grey, so the line may fall
    // one pixel below the rounded row.
    for (int x = qRound(12 / 25.4 * 100); x < qRound(200 / 25.4 * 100); ++x)
        dark += qGray(img.pixel(x, y)) < 128 || qGray(img.pixel(x, y + 1)) < 128 ? 1 : 0;
    // At least 700 of the 740 columns must be dark, which leaves room for lighter pixels near the
    // ends.
    EXPECT_GT(dark, 700);
    // Nothing is drawn below the summary.
    const int below = qRound((10 + 16 + 6 + 3 * 5 + 6 + 2) / 25.4 * 100);
    bool clean = true;
    // Samples every third row and column. Any grey below 200 counts as drawn, so faint antialiased
    // pixels are caught. The break leaves the row, and the clean flag ends the outer loop.
    for (int yy = below; yy < img.height() && clean; yy += 3)
        for (int x = 0; x < img.width(); x += 3)
            if (qGray(img.pixel(x, yy)) < 200) {
                clean = false;
                break;
            }
    EXPECT_TRUE(clean);
}

TEST(ReportOutput, PlainTextKeepsColumnsAndSplitsPages)
{
    // 60 rows lay out into two pages.
    Listing l(60);
    const Document doc = l.report.layout();
    ASSERT_EQ(doc.pages.size(), 2);
    const QString text = toPlainText(doc);
    // Pages are separated by form feeds. Exactly two pieces also means no form feed follows the
    // last page.
    const QStringList pages = text.split(u'\f');
    ASSERT_EQ(pages.size(), 2);
    // Lines end with CR LF.
    const QStringList lines = pages[0].split(QStringLiteral("\r\n"));
    // The title label sits at x 0, so its line starts with no padding.
    EXPECT_EQ(lines[0], QStringLiteral("Listagem de Clientes"));
    // Address and page number share y 8 mm, so they fall on one line, with the page number at its
    // right end.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("ENDEREÇO")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Página 1")));
    // Found by search rather than at a fixed index. Leading spaces are allowed because CODIGO is
    // right-aligned in its 15 mm.
    const int header = lines.indexOf(QRegularExpression(QStringLiteral("^ *CODIGO +NOME DO CLIENTE +CIDADE$")));
    ASSERT_GE(header, 0) << pages[0].toStdString();
    // The rule at the bottom of the column header becomes a line of at least 50 dashes and nothing
    // else.
    EXPECT_TRUE(lines[header + 1].contains(QRegularExpression(QStringLiteral("^-{50,}$"))));
    const QString first = lines[header + 2];
    // The first detail comes right after the rule.
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("^ *000001 +Cliente Ação 1 +São João$"))));
    // Right-aligned codes end in the same column as their header.
    EXPECT_EQ(first.indexOf(QStringLiteral("000001")) + 6, lines[header].indexOf(QStringLiteral("CODIGO")) + 6);
    // The CIDADE header and the city field both start at x 100 mm and are left-aligned, so they
    // start in the same column.
    EXPECT_EQ(first.indexOf(QStringLiteral("São")), lines[header].indexOf(QStringLiteral("CIDADE")));
    // The page number is computed again for the second page.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Página 2")));
}

TEST(ReportOutput, CsvHasOneRecordPerBandAndQuotesWhatNeedsIt)
{
    Listing l(60);
    // Empty records are skipped, so a trailing CR LF is not counted as a record.
    const QStringList records = toCsv(l.report.layout()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Column header once, 60 details, the summary; no page headers.
    ASSERT_EQ(records.size(), 62);
    // Fields are separated by semicolons. The first record comes from the column header band's
    // labels.
    EXPECT_EQ(records[0], QStringLiteral("CODIGO;NOME DO CLIENTE;CIDADE"));
    EXPECT_EQ(records[1], QStringLiteral("000001;Cliente Ação 1;São João"));
    EXPECT_EQ(records[60], QStringLiteral("000060;Cliente Ação 60;São João"));
    // The summary holds a semicolon and quotes, so the whole value is enclosed in quotes and each
    // inner quote is doubled.
    EXPECT_EQ(records[61], QStringLiteral("\"Fim; \"\"da\"\" listagem\""));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.csv"));
    // Unlike the toCsv string above, the written file is also checked for its first bytes.
    ASSERT_TRUE(writeCsv(l.report.layout(), path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file starts with the three-byte UTF-8 byte-order mark, followed by the CSV text.
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF" "CODIGO;NOME"));
}

TEST(ReportOutput, PreviewShowsPagesAndNavigates)
{
    Listing l(100);
    // Built from an already laid-out document, so all three pages exist from the start.
    ReportPreview preview(l.report.layout());
    preview.show();
    // Lets the shown window handle its pending events before its label is read.
    QApplication::processEvents();
    // The widget showing "Página n de m" is found by its object name.
    auto *label = preview.findChild<QLabel *>(QStringLiteral("pageLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(preview.document().pages.size(), 3);
    EXPECT_EQ(label->text(), QStringLiteral("Página 1 de 3"));
    preview.goToPage(3);
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_EQ(label->text(), QStringLiteral("Página 3 de 3"));
    // A page beyond the last leaves the preview on page 3.
    preview.goToPage(99);
    EXPECT_EQ(preview.currentPage(), 3);
    // The title is "Visualização - " followed by the report title.
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Visualização - Listagem de Teste"));
}

TEST(ReportOutput, DirectPrintingGoesToThePrintTarget)
{
    Listing l(10);
    QList<Document> printed;
    // Documents sent to the printer go to this callback. It captures the local list by reference,
    // so it must be cleared before the test ends.
    setDirectPrintTarget([&](const Document &d) { printed.append(d); });
    // Lays the report out and prints it directly, returning the document that was laid out.
    const Document doc = showReport(l.report, Output::Printer);
    // Cleared at once, so no later print reaches this test's local list.
    setDirectPrintTarget({});
    // One direct print sends exactly one document.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].allTexts(), doc.allTexts());
    // One detail line per row: 10 rows give 10 lines.
    EXPECT_EQ(printed[0].bandLines(BandKind::Detail).size(), 10);
}

TEST(ReportOutput, PreviewOpensThroughTheModalSeamAndExports)
{
    Listing l(100);
    QTemporaryDir dir;
    QStringList opened;
    int pages = 0;
    // Each modal dialog is handed to this handler instead of running on its own, and each class
    // name is recorded in order. The handler is entered again for the file dialogs that the
    // exports open while the preview is still being handled.
    vx::setModalHandler([&](QDialog &d) -> int {
        opened.append(QString::fromLatin1(d.metaObject()->className()));
        if (auto *files = qobject_cast<QFileDialog *>(&d)) {
            // Names the file "saida" plus the dialog's default suffix inside the temporary
            // directory, so the exports write saida.pdf, saida.txt and saida.csv. Accepting lets
            // each export go ahead.
            files->selectFile(dir.filePath(QStringLiteral("saida.") + files->defaultSuffix()));
            return QDialog::Accepted;
        }
        auto *preview = qobject_cast<ReportPreview *>(&d);
        // Any other dialog is rejected.
        if (!preview)
            return QDialog::Rejected;
        pages = preview->document().pages.size();
        // Each export opens its own file dialog, which comes back into this handler. The preview
        // is then rejected to close it.
        preview->exportPdf();
        preview->exportText();
        preview->exportCsv();
        return QDialog::Rejected;
    });
    showReport(l.report, Output::Preview);
    // Removed once showReport returns, so no later dialog reaches this test's locals.
    vx::setModalHandler({});

    // The preview comes first, then one file dialog for each export.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("vx::report::ReportPreview"), QStringLiteral("QFileDialog"),
                                   QStringLiteral("QFileDialog"), QStringLiteral("QFileDialog")}));
    EXPECT_EQ(pages, 3);
    const QString info = run(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("saida.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    QFile text(dir.filePath(QStringLiteral("saida.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(QStringLiteral("Cliente Ação 100")));
    QFile csv(dir.filePath(QStringLiteral("saida.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // 100 details plus the column header and the summary make 102 records, each ending in CR LF.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()).count(QStringLiteral("\r\n")), 102);
}

namespace {

// Everything a page model holds, so two models can be compared whole.
QStringList dump(const Document &doc)
{
    // One line for each page, each placed band and each element, so two documents compare equal
    // only when every listed field of each one matches.
    QStringList out;
    for (const Page &p : doc.pages) {
        out << QStringLiteral("page %1").arg(p.number);
        for (const PlacedBand &b : p.bands)
            out << QStringLiteral("band %1 %2 %3 %4 %5 %6")
                       .arg(int(b.kind)).arg(b.name).arg(b.top).arg(b.height).arg(b.firstElement).arg(b.elementCount);
        for (const Element &e : p.elements)
            out << QStringLiteral("%1 %2,%3,%4,%5 [%6] %7 %8 %9 %10 %11 %12 %13 %14")
                       .arg(int(e.kind)).arg(e.rect.x()).arg(e.rect.y()).arg(e.rect.width()).arg(e.rect.height())
                       .arg(e.text, e.font.family).arg(e.font.pointSize).arg(e.font.bold).arg(int(e.align))
                       .arg(e.clip).arg(e.textWidth).arg(e.penWidth).arg(e.band).arg(e.name);
    }
    return out;
}

} // namespace

TEST(ReportPages, StreamedAndPackedPagesAreTheLaidOutPages)
{
    // Rows for one page, for several, and a page count printed on every page.
    for (const auto &[rows, withCount] : {std::pair{5, false}, std::pair{100, false}, std::pair{100, true}}) {
        // Failure messages carry the row count; the two 100-row cases share the same count.
        SCOPED_TRACE(rows);
        Listing l(rows);
        // The first band is the page header. A page count prefixed "de " at x 150, y 12 mm makes
        // each page show the total, which is known only once every page exists.
        if (withCount)
            l.report.bands().front()->addSystem(SystemKind::PageCount, 150, 12, 0, Align::Right, QStringLiteral("de "));
        // The reference: the whole report laid out at once.
        const Document whole = l.report.layout();

        Document streamed;
        // Pulls pages one at a time; next fills p and returns false once no page is left.
        PageStream stream(l.report);
        Page p;
        while (stream.next(p)) {
            streamed.pages.append(p);
        }
        // The total is unknown while streaming, so each page gets its page count afterwards.
        // Without this step the count case would differ from the whole layout.
        for (Page &page : streamed.pages)
            stream.setPageCount(page, streamed.pages.size());
        EXPECT_EQ(dump(streamed), dump(whole));

        // A paged form of the same report, which must produce the same document.
        PagedDocument paged(l.report);
        EXPECT_EQ(dump(paged.toDocument()), dump(whole));
        // countPages must give the same count as a full layout.
        EXPECT_EQ(countPages(l.report), whole.pages.size());
        if (withCount) {
            EXPECT_TRUE(whole.allTexts().contains(QStringLiteral("de 3")));
        }
    }
}

TEST(ReportPages, PreviewOnTheFirstPageLaysTheRestOutWhenAsked)
{
    Listing l(100);
    const Document whole = l.report.layout();
    // Starts by laying out only the first page.
    ReportPreview preview(l.report, PreviewStart::FirstPage);
    auto *label = preview.findChild<QLabel *>(QStringLiteral("pageLabel"));
    // One page is laid out and the total is still unknown.
    EXPECT_EQ(preview.pagesLaidOut(), 1);
    EXPECT_FALSE(preview.pageCountKnown());
    // Until the total is known, the label shows the pages laid out so far, followed by an
    // ellipsis.
    EXPECT_EQ(label->text(), QStringLiteral("Página 1 de 1…"));
    // Going to page 2 lays out the rest. Afterwards the total is 3 and the label drops the
    // ellipsis.
    preview.goToPage(2);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(label->text(), QStringLiteral("Página 2 de 3"));
    // Pages laid out late must equal the pages laid out all at once.
    EXPECT_EQ(dump(preview.document()), dump(whole));
}

TEST(ReportPages, WrittenPageByPageAsFromTheWholeModel)
{
    Listing l(100);
    const Document whole = l.report.layout();
    QTemporaryDir dir;
    // The writers accept either the paged form or the whole document.
    PagedDocument paged(l.report);
    ASSERT_TRUE(writeCsv(paged, dir.filePath(QStringLiteral("a.csv"))));
    ASSERT_TRUE(writeCsv(whole, dir.filePath(QStringLiteral("b.csv"))));
    ASSERT_TRUE(writePlainText(paged, dir.filePath(QStringLiteral("a.txt"))));
    ASSERT_TRUE(writePlainText(whole, dir.filePath(QStringLiteral("b.txt"))));
    ASSERT_TRUE(writePdf(paged, dir.filePath(QStringLiteral("a.pdf"))));
    // CSV and plain text must be byte-identical whichever form they came from.
    for (const char *ext : {"csv", "txt"}) {
        QFile a(dir.filePath(QStringLiteral("a.") + QLatin1String(ext)));
        QFile b(dir.filePath(QStringLiteral("b.") + QLatin1String(ext)));
        // a is opened first; if that fails, b is not tried and the assert ends the test.
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << ext;
    }
    // The PDF written page by page is checked by its page count and extracted text, not byte for
    // byte.
    const QString info = run(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("a.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
    const QString text = run(QStringLiteral("pdftotext"), {dir.filePath(QStringLiteral("a.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Cliente Ação 100")));
}
