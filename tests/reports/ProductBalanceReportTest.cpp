// The monthly balance and the supplier balance: which products and lines a period takes, the
// previous balance, grouping and totals, and their date checks.
#include "reports/PeriodReportFixture.h"

#include "reports/ProductBalanceReport.h"
#include "data/PeriodRules.h"

#include <QComboBox>
#include <QRadioButton>

using namespace vx::report;

namespace {

// Seeds two groups, two suppliers, five products and ledger lines placed around a November 2025
// period. The tests fill the period on TFormBalMen (monthly balance) or TFormEstFor (supplier
// balance) with setDates, press, and check the band lines and totals of the resulting Document.
// Both screens are also checked on invalid dates. Separate tests compare period::PeriodSums
// against a forced natural-scan query, and run the period statements after dropping the ledger
// indexes. Direct printing and a group code stored with padding are covered last.
class ProductBalance : public vxtest::PeriodReportTest {
protected:
    // Ferragens (group 1): two products; Tintas (group 2): one; and the edge cases.
    void SetUp() override
    {
        PeriodReportTest::SetUp();
        group(1, QStringLiteral("FERRAGENS"));
        group(2, QStringLiteral("TINTAS"));
        supplier(7, QStringLiteral("ALFA DISTRIBUIDORA"));
        supplier(9, QStringLiteral("BETA TINTAS"));
        // Cost 0.5 is what the balance multiplies by, so 100 × 0,50 gives 50,00. The reference
        // "PS-14" appears only in the supplier balance.
        product(u"000010"_qs, u"PARAFUSO SEXTAVADO 1/4"_qs, 1, 7, 0.5, 0.9, 0, {}, u"PS-14"_qs);
        product(u"000011"_qs, u"ARRUELA LISA 1/4"_qs, 1, 7, 0.1, 0.2);
        product(u"000020"_qs, u"TINTA ACRÍLICA BRANCA FOSCA 18L"_qs, 2, 9, 150, 229.9);
        product(u"000030"_qs, u"BROCA AÇO RÁPIDO 6MM"_qs, 1, 7, 8, 12); // previous balance only
        product(u"000040"_qs, u"LIXA FERRO 100"_qs, 2, 9, 1, 2);        // marker 0
        // Shorthand that inserts one ledger line: product code, date, quantity in, quantity out.
        const auto l = [this](const char *code, QDate d, double in, double out) {
            line({QString::fromLatin1(code), d, in, out});
        };
        l("000010", {2000, 12, 31}, 1000, 0); // before 2001: never counts
        l("000010", {2001, 1, 1}, 100, 0);
        l("000010", {2025, 10, 31}, 0, 30); // the day before the start: previous balance
        l("000010", {2025, 11, 1}, 50, 0);  // the start date: in the period
        l("000010", {2025, 11, 30}, 0, 20); // the end date
        l("000010", {2025, 12, 1}, 0, 999); // after the end
        l("000011", {2025, 11, 15}, 0, 5);
        l("000011", {2025, 11, 16}, 0, 7);
        l("000020", {2025, 11, 3}, 4, 0);
        l("000030", {2025, 6, 1}, 25, 0);
        l("000040", {2025, 9, 1}, 0, 5);
        l("000040", {2025, 11, 9}, 5, 0); // -5 + 5 + 0 = 0: left out
    }
};

} // namespace

TEST_F(ProductBalance, MonthlyBalanceTakesThePeriodAndThePreviousWindow)
{
    TFormBalMen screen;
    EXPECT_EQ(screen.windowTitle(), u"Balancete Mensal"_qs);
    EXPECT_EQ(vxtest::child<QComboBox>(screen, "ComboBox1")->currentText(), u"000000-Todos"_qs);
    // Dates are typed as dd/mm/yy, the same way a user fills the masked fields.
    setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
    const Document doc = press(screen);
    keepPdf(doc, u"balancete-mensal"_qs);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(doc.pageSizeMm().width(), 215.9); // Letter

    // Grouped by each product's own group, by name inside it.
    EXPECT_EQ(lines(doc, BandKind::GroupHeader),
              lines(QStringList{u"CENTRO DE CUSTO : 1 FERRAGENS"_qs, u"CENTRO DE CUSTO : 2 TINTAS"_qs}));
    // ARRUELA: nothing before the period, 5 + 7 out, so -12 × 0,10 = -1,20. TINTA: 4 × 150 =
    // 600,00, and its name is cut to 25 characters. Within a group, lines sort by name, so ARRUELA
    // comes before PARAFUSO.
    EXPECT_EQ(lines(doc, BandKind::Detail),
              lines(QStringList{
                  u"000011 | ARRUELA LISA 1/4 | 7 | 0,000 | 0,000 | 12,000 | -12,000 | 0,10 | -1,20"_qs,
                  // 100 − 30 before the start; 50 in, 20 out in the period.
                  u"000010 | PARAFUSO SEXTAVADO 1/4 | 7 | 70,000 | 50,000 | 20,000 | 100,000 | 0,50 | 50,00"_qs,
                  u"000020 | TINTA ACRÍLICA BRANCA FOS | 9 | 0,000 | 4,000 | 0,000 | 4,000 | 150,00 | 600,00"_qs}));
    // FERRAGENS sums 50 in, 20 + 12 = 32 out, and -1,20 + 50,00 = 48,80. LIXA, being left out,
    // adds nothing to TINTAS.
    EXPECT_EQ(lines(doc, BandKind::GroupFooter),
              lines(QStringList{u"TOTAL  | 50,000 | 32,000 | 48,80"_qs, u"TOTAL  | 4,000 | 0,000 | 600,00"_qs}));
    // 48,80 + 600,00 = 648,80.
    EXPECT_EQ(lines(doc, BandKind::Summary), "TOTAL GERAL | 648,80");
    const QStringList header = doc.pages[0].bandTexts(0);
    EXPECT_TRUE(header.contains(u"Controle de Estoque - Balanço"_qs));
    EXPECT_TRUE(header.contains(u"Pagina 1"_qs));
    EXPECT_EQ(doc.bandLines(BandKind::ColumnHeader),
              QStringList{u"CODIGO | PRODUTO | FORNECEDOR | ANTERIOR | ENTRADAS | SAIDAS | ATUAL | CUSTO | TOTAL"_qs});
}

TEST_F(ProductBalance, MonthlyBalanceOfOneGroupAndItsDateMessage)
{
    TFormBalMen screen;
    auto *list = vxtest::child<QComboBox>(screen, "ComboBox1");
    list->setCurrentIndex(2);
    EXPECT_EQ(list->currentText(), u"000002-TINTAS"_qs);
    setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
    Document doc = press(screen);
    EXPECT_EQ(doc.bandLines(BandKind::Detail).size(), 1);
    EXPECT_TRUE(doc.bandLines(BandKind::Detail).first().startsWith(u"000020 |"_qs));

    // Either date wrong: the notice, and nothing else.
    for (const auto &[from, to] :
         {std::pair{u"01/11/25"_qs, u"31/11/25"_qs}, std::pair{u"  /  /  "_qs, u"30/11/25"_qs}}) {
        TFormBalMen again;
        setDates(again, from, to);
        messages.clear();
        doc = press(again);
        EXPECT_TRUE(doc.pages.isEmpty());
        EXPECT_EQ(messages.texts(), QStringList{u"Data informada errada.."_qs});
        EXPECT_EQ(again.rela().count(), 0);
    }
}

TEST_F(ProductBalance, SupplierBalanceGroupsBySupplierWithItsName)
{
    TFormEstFor screen;
    // The supplier screen labels its "all" entry with five digits, not six.
    EXPECT_EQ(vxtest::child<QComboBox>(screen, "ComboBox1")->currentText(), u"00000 - Todos"_qs);
    setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
    const Document doc = press(screen);
    keepPdf(doc, u"estoque-por-fornecedor"_qs);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_NEAR(doc.pageSizeMm().width(), 210, 0.1); // A4
    // Unlike the monthly balance, this one groups by supplier. It has no previous-balance column,
    // prints quantities with one decimal, shows the reference, and keeps the full product name.
    EXPECT_EQ(lines(doc, BandKind::GroupHeader),
              lines(QStringList{u"FORNECEDOR  7  ALFA DISTRIBUIDORA"_qs, u"FORNECEDOR  9  BETA TINTAS"_qs}));
    EXPECT_EQ(
        lines(doc, BandKind::Detail),
        lines(QStringList{u"000011 |  | 7 | ARRUELA LISA 1/4 | 0,0 | 12,0 | -12,0 | 0,10 | -1,20"_qs,
                          u"000010 | PS-14 | 7 | PARAFUSO SEXTAVADO 1/4 | 50,0 | 20,0 | 100,0 | 0,50 | 50,00"_qs,
                          u"000020 |  | 9 | TINTA ACRÍLICA BRANCA FOSCA 18L | 4,0 | 0,0 | 4,0 | 150,00 | 600,00"_qs}));
    // The total matches the monthly balance, because the same three products and values are
    // counted.
    EXPECT_EQ(lines(doc, BandKind::Summary), "TOTAL GERAL | 648,80");

    // A date that does not convert: nothing happens and nothing is shown.
    TFormEstFor again;
    // The supplier screen rejects a bad date silently, where the monthly balance shows "Data
    // informada errada..".
    setDates(again, u"01/11/25"_qs, u"  /  /  "_qs);
    messages.clear();
    EXPECT_TRUE(press(again).pages.isEmpty());
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(ProductBalance, BothPlansReturnTheSameSums)
{
    // A short window leaves the plan to the optimiser, a long one scans; the sums must not differ.
    const QDate from(2025, 11, 1), to(2025, 11, 30);
    // The 30-day period and the longer window from PreviousWindowStart fall on opposite sides of
    // the ScansInStorageOrder choice, so both plans get exercised.
    ASSERT_FALSE(period::ScansInStorageOrder(from, to));
    ASSERT_TRUE(period::ScansInStorageOrder(period::PreviousWindowStart(), to));
    const auto viaIndex = period::PeriodSums(from, to);
    QHash<QString, double> scanned;
    // The PLAN clause forces a natural scan of the ledger. The reference sums therefore come
    // without any index, as entries minus exits per code.
    for (const QVariantList &r : rows(QStringLiteral("select codigo, sum(entrada) - sum(saida) from estfic where data "
                                                     "between ? and ? group by codigo PLAN (ESTFIC NATURAL)"),
                                      {from, to}))
        scanned.insert(r[0].toString(), r[1].toDouble());
    // Comparing sizes first catches a code present only in the scanned sums, because the loop
    // below walks only viaIndex's keys.
    ASSERT_EQ(viaIndex.size(), scanned.size());
    for (auto it = viaIndex.begin(); it != viaIndex.end(); ++it)
        EXPECT_DOUBLE_EQ(it->entries - it->exits, scanned.value(it.key())) << it.key().toStdString();
}

TEST_F(ProductBalance, NoStatementNeedsALedgerIndex)
{
    // Older databases have no index on the ledger: the period statements run all the same.
    if (!vxtest::testingOldShape()) {   // the older shape has none to drop
        // Both ledger indexes are dropped so that every statement below must run without them.
        exec(u"drop index IX_ESTFIC_CODIGO"_qs);
        exec(u"drop index IX_ESTFIC_DATA"_qs);
        reconnect();
    }
    const QDate from(2025, 11, 1), to(2025, 11, 30);
    // Covers the period sums for the short period, the sums for the long window, and one product's
    // card lines.
    for (const period::Read &read : {period::PeriodSumsRead(from, to), period::PeriodSumsRead(period::PreviousWindowStart(), to),
                                     period::CardLines(u"000010"_qs, from, to, 0, 0)}) {
        EXPECT_FALSE(read.sql.contains(u"INDEX"_qs, Qt::CaseInsensitive)) << read.sql.toStdString();
        EXPECT_FALSE(rows(read.sql, read.params).isEmpty()) << read.sql.toStdString();
    }
    TFormBalMen screen;
    setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
    // The report still gives the same three detail lines it gives with the indexes in place.
    EXPECT_EQ(press(screen).bandLines(BandKind::Detail).size(), 3);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ProductBalance, PrinterChoiceSkipsThePreviewAndAnEmptyPeriodStillPrintsItsHeaders)
{
    Document printed;
    // While a print target is set, the rendered Document goes to this callback instead of a
    // preview.
    setDirectPrintTarget([&](const Document &d) { printed = d; });
    TFormBalMen screen;
    vxtest::child<QRadioButton>(screen, "RadioGroup1_0")->setChecked(true);   // "Impressora"
    setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
    // Printing directly produces no preview, so press returns an empty Document.
    EXPECT_TRUE(press(screen).pages.isEmpty());
    // Cleared so that the presses below open the preview again.
    setDirectPrintTarget({});
    EXPECT_EQ(printed.bandLines(BandKind::Detail).size(), 3);

    TFormBalMen empty;
    // January 2024 has no movement in the expected output. One page with the column header and a
    // zero grand total is still produced.
    setDates(empty, u"01/01/24"_qs, u"31/01/24"_qs);
    const Document doc = press(empty);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_TRUE(doc.bandLines(BandKind::Detail).isEmpty());
    EXPECT_EQ(doc.bandLines(BandKind::ColumnHeader).size(), 1);
    EXPECT_EQ(lines(doc, BandKind::Summary), "TOTAL GERAL | 0,00");
}

TEST_F(ProductBalance, AGroupStoredPaddedIsTheSameGroup)
{
    // Older rows keep the group padded to six digits; choosing group 2 takes them as well.
    product(u"000021"_qs, u"TINTA ESMALTE AZUL 900ML"_qs, 2, 9, 20, 35);
    // The stored group is overwritten with its six-digit padded form.
    exec(u"update produtos set classe = '000002' where codigo = '000021'"_qs);
    line({u"000021"_qs, {2025, 11, 20}, 6, 1});
    // Choice 0 is "all" and choice 2 is group 2. Either way, both TINTAS products must appear
    // under a single TINTAS header.
    for (const int choice : {0, 2}) {
        TFormBalMen screen;
        vxtest::child<QComboBox>(screen, "ComboBox1")->setCurrentIndex(choice);
        setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
        const Document doc = press(screen);
        QStringList tintas;
        for (const QString &l : doc.bandLines(BandKind::Detail))
            if (l.startsWith(u"00002"_qs))
                tintas.append(l.section(u" |"_qs, 0, 0));
        EXPECT_EQ(tintas, (QStringList{u"000020"_qs, u"000021"_qs})) << choice;
        EXPECT_EQ(doc.bandLines(BandKind::GroupHeader).filter(u"TINTAS"_qs),
                  QStringList{u"CENTRO DE CUSTO : 2 TINTAS"_qs}) << choice;
    }
}
