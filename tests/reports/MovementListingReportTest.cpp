// The entry and exit listings: which lines a period and an invoice select, the product looked up
// per line, totals, and the date and invoice checks that stop a run before it starts.
#include "reports/PeriodReportFixture.h"

#include "reports/MovementListingReport.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

using namespace vx::report;

namespace {

// Two products and eight ledger lines, one of them in December, shared by the entry and exit
// listing tests.
class MovementListing : public vxtest::PeriodReportTest {
protected:
    void SetUp() override
    {
        PeriodReportTest::SetUp();
        // The name is longer than the listings print: both show only its first 30 characters,
        // "PARAFUSO SEXTAVADO 1/4 ZINCADO".
        product(u"000010"_qs, u"PARAFUSO SEXTAVADO 1/4 ZINCADO COM PORCA"_qs, 1, 7, 0.5, 0.9, 0, u"A-01"_qs);
        product(u"000011"_qs, u"ARRUELA LISA 1/4"_qs, 1, 7, 0.1, 0.2, 0, u"A-02"_qs);
        // Each line gets its own unit value and invoice; the entry listing prints this value, 0,48
        // here rather than the product's 0,5 cost.
        const auto add = [this](const char *code, QDate d, double in, double out, double value, int invoice) {
            vxtest::LedgerLine l(QString::fromLatin1(code), d, in, out);
            l.valor = value;
            l.nfiscal = invoice;
            line(l);
        };
        add("000010", {2025, 11, 1}, 100, 0, 0.48, 501);
        add("000011", {2025, 11, 2}, 1000, 0, 0.09, 502);
        add("000011", {2025, 11, 2}, 0, 0, 0.09, 502); // no quantity: in neither report
        add("000099", {2025, 11, 3}, 3, 0, 2, 502);    // a code no product has: printed without a name
        add("000010", {2025, 11, 30}, 0, 40, 0.5, 601);
        add("000011", {2025, 11, 12}, 0, 250, 0.1, 601);
        add("000011", {2025, 11, 13}, 0, 50, 0.1, 602);
        add("000010", {2025, 12, 1}, 9, 9, 0.5, 601); // after the period
    }
};

} // namespace

// The invoice box chooses the filter: " 0 ", spaces included, selects every invoice, while 502
// keeps only its two entry lines; exit lines and the line with no quantity never appear.
TEST_F(MovementListing, EntriesOfAllInvoicesOrOfOne)
{
    struct Case {
        QString invoice;
        QStringList details;
        QString total;
    };
    const Case cases[] = {
        {u" 0 "_qs,
         {u"000010 | 01/11/25 | PARAFUSO SEXTAVADO 1/4 ZINCADO | A-01 | 0,48 | 100,0"_qs,
          u"000011 | 02/11/25 | ARRUELA LISA 1/4 | A-02 | 0,09 | 1.000,0"_qs,
          u"000099 | 03/11/25 |  |  | 2,00 | 3,0"_qs},
         u"Total | 144,00"_qs},
        {u"502"_qs,
         {u"000011 | 02/11/25 | ARRUELA LISA 1/4 | A-02 | 0,09 | 1.000,0"_qs,
          u"000099 | 03/11/25 |  |  | 2,00 | 3,0"_qs},
         u"Total | 96,00"_qs},
    };
    for (const Case &c : cases) {
        TFormEntrada screen;
        EXPECT_EQ(screen.windowTitle(), u"Listagem de Entrada no estoque"_qs);
        vxtest::child<QLineEdit>(screen, "Edit1")->setText(c.invoice);
        setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
        const Document doc = press(screen);
        keepPdf(doc, u"entradas"_qs);
        EXPECT_EQ(lines(doc, BandKind::Detail), lines(c.details)) << c.invoice.toStdString();
        EXPECT_EQ(lines(doc, BandKind::Summary), c.total.toStdString());
        // The first page band holds the period as "start a end".
        EXPECT_TRUE(doc.pages.value(0).bandTexts(0).contains(u"01/11/25 a 30/11/25"_qs));
        // The entry screen closes once its preview is shown; the error cases below keep it open.
        EXPECT_FALSE(screen.isVisible());
    }
}

// The Valor column is the product's price, 0,90 for 000010 although its line carries 0,5; the
// December line falls outside the period.
TEST_F(MovementListing, ExitsWithCostAndSaleSums)
{
    TFormRelSai screen;
    EXPECT_EQ(screen.windowTitle(), u"Relatorio de Saida"_qs);
    setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
    QList<int> positions;
    QObject::connect(vxtest::child<QProgressBar>(screen, "ProgressBar1"), &QProgressBar::valueChanged,
                     [&](int v) { positions.append(v); });
    const Document doc = press(screen);
    EXPECT_EQ(positions, (QList<int>{50, 100}));   // the bar follows the lines as the pages are made
    keepPdf(doc, u"saidas"_qs);
    EXPECT_EQ(lines(doc, BandKind::Detail),
              lines({u"000010 | 30/11/25 | PARAFUSO SEXTAVADO 1/4 ZINCADO | 0,90 | 0,50 | 40,00"_qs,
                     u"000011 | 12/11/25 | ARRUELA LISA 1/4 | 0,20 | 0,10 | 250,00"_qs,
                     u"000011 | 13/11/25 | ARRUELA LISA 1/4 | 0,20 | 0,10 | 50,00"_qs}));
    EXPECT_EQ(lines(doc, BandKind::ColumnHeader), "CODIGO | DATA | PRODUTO | Valor | Custo | Saidas");
    // Sale 40 × 0,90 + 300 × 0,20; cost 40 × 0,50 + 300 × 0,10; quantity.
    EXPECT_EQ(lines(doc, BandKind::Summary), "96,00 | 50,00 | 340,00");
    EXPECT_TRUE(doc.pages.value(0).bandTexts(0).contains(u"01/11/25"_qs));

    // Invoice 602 narrows the exits to its one line, leaving out the two lines of invoice 601 in
    // the period.
    TFormRelSai one;
    vxtest::child<QLineEdit>(one, "Edit1")->setText(u"602"_qs);
    setDates(one, u"01/11/25"_qs, u"30/11/25"_qs);
    EXPECT_EQ(lines(press(one), BandKind::Detail), "000011 | 13/11/25 | ARRUELA LISA 1/4 | 0,20 | 0,10 | 50,00");
}

// For each listing the title panels are checked, and the first page band must read "PERIODO DE"
// with no "DATA" text.
TEST_F(MovementListing, TitlePanelsWithTheirLabelsAndPageHeadersWithoutADate)
{
    struct Case {
        bool exits;
        QString label, panel;
    };
    for (const Case &c : {Case{false, u"Movimento "_qs, u"Entrada no Estoque"_qs},
                          Case{true, u"Movimento de Saida"_qs, u"Saida do Estoque"_qs}}) {
        std::unique_ptr<QWidget> screen;
        if (c.exits)
            screen = std::make_unique<TFormRelSai>();
        else
            screen = std::make_unique<TFormEntrada>();
        const QLabel *label = vxtest::child<QLabel>(*screen, "PanelLabel");
        // A missing PanelLabel compares as an empty text instead of crashing; the entry label
        // keeps its trailing space.
        EXPECT_EQ(label ? label->text() : QString(), c.label);
        EXPECT_EQ(vxtest::child<QLabel>(*screen, "Panel1")->text(), c.panel);
        setDates(*screen, u"01/11/25"_qs, u"30/11/25"_qs);
        const Document doc = press(*screen);
        ASSERT_EQ(doc.pages.size(), 1);
        const QStringList header = doc.pages[0].bandTexts(0);
        EXPECT_TRUE(header.contains(u"PERIODO DE"_qs)) << header.join(u" | "_qs).toStdString();
        EXPECT_FALSE(header.contains(u"DATA"_qs)) << header.join(u" | "_qs).toStdString();
    }
}

// Each case must be refused with exactly one message before any preview opens, leaving the screen
// open, its print button enabled and nothing logged as an error.
TEST_F(MovementListing, DateAndInvoiceErrorsStopBeforeAnythingRuns)
{
    struct Case {
        bool exits;
        QString invoice, from, to;
        QString message;
    };
    // An impossible day, a month without that day and an unfilled mask "  /  /  " are refused in
    // either date box, for both listings.
    const Case cases[] = {
        {false, u"0"_qs, u"32/11/25"_qs, u"30/11/25"_qs, u"Erro em uma das datas'32/11/25' não é uma data válida"_qs},
        {false, u"0"_qs, u"01/11/25"_qs, u"  /  /  "_qs, u"Erro em uma das datas'  /  /  ' não é uma data válida"_qs},
        // The end date is checked like the start date, before the query is built.
        {true, u"0"_qs, u"01/11/25"_qs, u"31/02/25"_qs, u"Erro em uma das datas'31/02/25' não é uma data válida"_qs},
        {true, u"0"_qs, u"  /  /  "_qs, u"30/11/25"_qs, u"Erro em uma das datas'  /  /  ' não é uma data válida"_qs},
        // Invoice numbers are whole numbers: other text is refused in words, not by the database.
        {true, u"NF12"_qs, u"01/11/25"_qs, u"30/11/25"_qs, u"Número de nota fiscal inválido"_qs},
        {false, u"12a"_qs, u"01/11/25"_qs, u"30/11/25"_qs, u"Número de nota fiscal inválido"_qs},
    };
    for (const Case &c : cases) {
        std::unique_ptr<vx::report::Document> doc;
        messages.clear();
        std::unique_ptr<QWidget> screen;
        if (c.exits)
            screen = std::make_unique<TFormRelSai>();
        else
            screen = std::make_unique<TFormEntrada>();
        vxtest::child<QLineEdit>(*screen, "Edit1")->setText(c.invoice);
        setDates(*screen, c.from, c.to);
        // No preview opened, so press returns a document without pages.
        EXPECT_TRUE(press(*screen).pages.isEmpty()) << c.message.toStdString();
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_TRUE(screen->isVisible());
        // The print button stays usable for another try.
        EXPECT_TRUE(vxtest::child<QPushButton>(*screen, "BitBtn2")->isEnabled());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}
