// The quick stock position: totals summed from the unit values as printed, the work columns
// cleared, the group and "Somente com estoque" restricting it, printer or preview.
#include "reports/PositionSupport.h"

#include "reports/QuickPositionReport.h"

#include <QComboBox>

using namespace positiontest;

namespace {

// Seeds two groups and products with fractional costs, a blank name, a non-numeric group and
// ledger lines. It then sets the work columns estgeral, estoque, entrada and saida to 9. The tests
// drive TFormImpRap: the cost run checks printed-value totals and that the work columns are reset
// to zero, and the sale run narrows to one group and stock on hand. A printer choice must bypass
// the preview, and the screen stays open throughout.
class QuickPositionReport : public PositionTest {
protected:
    void SetUp() override
    {
        PositionTest::SetUp();
        addGroup(5, u"FERRAGENS"_qs);
        addGroup(7, u"TINTAS"_qs);
        // Cost 1.006 prints as 1,01 and sale price 1234.5 as 1234,50.
        addProduct({u"000001"_qs, u"PARAFUSO"_qs, u"5"_qs, 1.006, 0, 1234.5});
        addProduct({u"000002"_qs, u"ARRUELA"_qs, u"000005"_qs, 0.333, 0, 0.5});
        addProduct({u"000003"_qs, u"TINTA"_qs, u"7"_qs, 100, 0, 150});
        addProduct({u"000004"_qs, u"ZERADO"_qs, u"7"_qs, 10, 0, 20});
        addProduct({u"000005"_qs, u"  "_qs, u"7"_qs, 10, 0, 20});    // no name: skipped
        // Group "X" is not a number; it ends up under "GRUPO/FAMILIA: 0" with an empty name.
        addProduct({u"000006"_qs, u"SEM GRUPO"_qs, u"X"_qs, 1, 0, 2});
        // Each ledger line gives quantity in and out, and the current stock is in minus out. TINTA
        // ends at 1 - 3 = -2, and ZERADO, with no line, at 0.
        addLine(u"000001"_qs, 3, 0);
        addLine(u"000002"_qs, 10, 0);
        addLine(u"000003"_qs, 1, 3);
        addLine(u"000005"_qs, 1, 0);
        addLine(u"000006"_qs, 1, 0);
        // Setting the work columns to 9 lets the test see that the report zeroes them.
        exec(u"update produtos set estgeral = 9, estoque = 9, entrada = 9, saida = 9"_qs);
    }
};

} // namespace

TEST_F(QuickPositionReport, TotalsAddTheUnitValuesAsPrinted)
{
    TFormImpRap screen;
    EXPECT_EQ(screen.windowTitle(), u".: Estoque Atual - Impressão Rapida :."_qs);
    EXPECT_EQ(vxtest::child<QPushButton>(screen, "BitBtn2")->toolTip(), u"Retornar ao menu principal"_qs);
    vxtest::showAndActivate(&screen);
    choose(screen, "RadioGroup3Item0");   // "Valor de custo"
    auto doc = press(screen, "BitBtn1");
    ASSERT_TRUE(doc);
    // 3 × 1,01 (not 1,006) and 10 × 0,33 (not 0,333).
    EXPECT_EQ(doc->bandLines(BandKind::Detail),
              (QStringList{u"000006 | SEM GRUPO | 3 | 1,00 | 1,00 | 1,00"_qs,
                           u"000002 | ARRUELA | 3 | 10,00 | 0,33 | 3,30"_qs,
                           u"000001 | PARAFUSO | 3 | 3,00 | 1,01 | 3,03"_qs,
                           u"000003 | TINTA | 3 | -2,00 | 100,00 | -200,00"_qs,
                           u"000004 | ZERADO | 3 | 0,00 | 10,00 | 0,00"_qs}));
    // Groups are numeric ascending, and ARRUELA sorts before PARAFUSO by name.
    EXPECT_EQ(doc->bandLines(BandKind::GroupHeader),
              (QStringList{u"GRUPO/FAMILIA: 0 | "_qs, u"GRUPO/FAMILIA: 5 | FERRAGENS"_qs, u"GRUPO/FAMILIA: 7 | TINTAS"_qs}));
    // Group 5 is 3,30 + 3,03 = 6,33. Grand total: 1,00 + 6,33 - 200,00 = -192,67.
    EXPECT_EQ(doc->bandLines(BandKind::GroupFooter),
              (QStringList{u"TOTAL  | 1,00"_qs, u"TOTAL  | 6,33"_qs, u"TOTAL  | -200,00"_qs}));
    EXPECT_EQ(doc->bandLines(BandKind::Summary), QStringList{u"TOTAL GERAL | -192,67"_qs});
    EXPECT_EQ(doc->bandLines(BandKind::ColumnHeader),
              QStringList{u"CODIGO | PRODUTO | FORNECEDOR | ATUAL | CUSTO | TOTAL"_qs});
    EXPECT_EQ(doc->pages[0].bandTexts(0).first(), u"Controle de Estoque - Estoque "_qs);
    // Unlike the price table, this header shows the date with the time.
    EXPECT_TRUE(doc->pages[0].bandTexts(0).contains(u"24/12/25 14:03:07"_qs));
    // Every work column must be back to zero after the run.
    for (const QString &column : {u"estgeral"_qs, u"estoque"_qs, u"entrada"_qs, u"saida"_qs})
        EXPECT_EQ(scalar(u"select count(*) from produtos where "_qs + column + u" <> 0"_qs).toInt(), 0) << column.toStdString();
    // The screen stays open for another run.
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(vxtest::child<QPushButton>(screen, "BitBtn1")->isEnabled());
    keepPdf(*doc, u"estoque-rapido"_qs);

    // Sale prices with "###0.00": no thousands separator; only the products in stock; group 5 in
    // both stored forms.
    vxtest::child<QComboBox>(screen, "ComboBox1")->setCurrentIndex(1);
    // "Valor de venda" switches the unit column to sale price.
    choose(screen, "RadioGroup3Item1");
    // Stock on hand only: with group 5 chosen, just ARRUELA and PARAFUSO remain.
    choose(screen, "RadioGroup4Item1");
    doc = press(screen, "BitBtn1");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->bandLines(BandKind::Detail),
              (QStringList{u"000002 | ARRUELA | 3 | 10,00 | 0,50 | 5,00"_qs,
                           u"000001 | PARAFUSO | 3 | 3,00 | 1234,50 | 3.703,50"_qs}));
    EXPECT_EQ(doc->bandLines(BandKind::ColumnHeader),
              QStringList{u"CODIGO | PRODUTO | FORNECEDOR | ATUAL | VENDA | TOTAL"_qs});
    // 5,00 + 3.703,50 = 3.708,50.
    EXPECT_EQ(doc->bandLines(BandKind::Summary), QStringList{u"TOTAL GERAL | 3.708,50"_qs});
}

TEST_F(QuickPositionReport, PrinterChoicePrintsWithoutPreview)
{
    std::vector<Document> printed;
    // The callback collects each directly printed Document.
    vx::report::setDirectPrintTarget([&](const Document &d) { printed.push_back(d); });
    TFormImpRap screen;
    vxtest::showAndActivate(&screen);
    choose(screen, "RadioGroup1Item0");
    // A direct print returns no Document to the caller.
    EXPECT_FALSE(press(screen, "BitBtn1"));
    vx::report::setDirectPrintTarget({});
    ASSERT_EQ(printed.size(), 1u);
    // Same five lines as the preview run, so the output choice does not change the selection.
    EXPECT_EQ(printed[0].bandLines(BandKind::Detail).size(), 5);
    EXPECT_TRUE(screen.isVisible());
}
