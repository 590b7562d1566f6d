// The counting sheet: balances in the copy only, the group and "Somente com saldos" restrict it,
// code or name order inside each group.
#include "reports/PositionSupport.h"

#include "reports/CountingSheetReport.h"

#include <QComboBox>

using namespace positiontest;

namespace {

// Groups 5 and 7. PREGO's group is stored padded as "000005" and still counts as group 5. ARRUELA
// has minimum 10. The ledger gives ARRUELA 12.25 (printed 12,3), PREGO 1−3 = −2 and TINTA 5−5 = 0.
// BUCHA has no line, so its balance is 0.
class CountingSheetReport : public PositionTest {
protected:
    void SetUp() override
    {
        PositionTest::SetUp();
        addGroup(5, u"FERRAGENS"_qs);
        addGroup(7, u"TINTAS"_qs);
        addProduct({u"000012"_qs, u"ARRUELA"_qs, u"5"_qs, 0, 0, 0, 10});
        addProduct({u"000011"_qs, u"PREGO"_qs, u"000005"_qs});
        addProduct({u"000010"_qs, u"BUCHA"_qs, u"5"_qs});
        addProduct({u"000020"_qs, u"TINTA"_qs, u"7"_qs});
        addLine(u"000012"_qs, 12.25, 0);
        addLine(u"000011"_qs, 1, 3);     // negative: still something to count
        addLine(u"000020"_qs, 5, 5);     // zero
    }
};

} // namespace

TEST_F(CountingSheetReport, SelectionsRestrictAndOrderTheSheet)
{
    struct Case {
        int group;               // list index
        const char *filter;      // "Somente com saldos" or "Todos"
        const char *order;
        QStringList lines;
    };
    const QString arruela = u"000012 | ARRUELA | A-01 | UN | 3 | 10,0 | 12,3"_qs;
    const QString prego = u"000011 | PREGO | A-01 | UN | 3 | 0,0 | -2,0"_qs;
    const QString bucha = u"000010 | BUCHA | A-01 | UN | 3 | 0,0 | 0,0"_qs;
    const QString tinta = u"000020 | TINTA | A-01 | UN | 3 | 0,0 | 0,0"_qs;
    // Group index 0 takes all groups, 1 is FERRAGENS and 2 is TINTAS. Item0 of RadioGroup4 keeps
    // only nonzero balances, so PREGO −2 and ARRUELA stay while the zeros drop. RadioGroup1 orders
    // inside each group: Item0 by code (000010, 000011, 000012), Item1 by name (ARRUELA, BUCHA,
    // PREGO). TINTA, in group 7, always comes last.
    const Case cases[] = {
        {0, "RadioGroup4Item1", "RadioGroup1Item0", {bucha, prego, arruela, tinta}},
        {0, "RadioGroup4Item1", "RadioGroup1Item1", {arruela, bucha, prego, tinta}},
        {0, "RadioGroup4Item0", "RadioGroup1Item0", {prego, arruela}},
        {2, "RadioGroup4Item1", "RadioGroup1Item0", {tinta}},
        {1, "RadioGroup4Item0", "RadioGroup1Item1", {arruela, prego}},
    };
    for (const Case &c : cases) {
        TFormContar screen;
        EXPECT_EQ(screen.windowTitle(), u"Listagem para Contar Estoque"_qs);
        vxtest::showAndActivate(&screen);
        vxtest::child<QComboBox>(screen, "ComboBox1")->setCurrentIndex(c.group);
        choose(screen, c.filter);
        choose(screen, c.order);
        const auto doc = press(screen, "BitBtn2");
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->bandLines(BandKind::Detail), c.lines) << c.group << c.filter << c.order;
        // The balances are worked out in the report's copy only, so no estgeral in produtos
        // changes from 0.
        EXPECT_EQ(scalar(u"select count(*) from produtos where estgeral <> 0"_qs).toInt(), 0);
        // Printing closes the screen.
        EXPECT_FALSE(screen.isVisible());
        // The column header, page title and detail font size are checked once, on the first case
        // only.
        if (&c == &cases[0]) {
            EXPECT_EQ(doc->bandLines(BandKind::ColumnHeader),
                      QStringList{u"CODIGO | PRODUTO | LOCAL | Und | FORNEC. | MINIMO | ATUAL"_qs});
            EXPECT_EQ(doc->pages[0].bandTexts(0).first(), u"Controle de Estoque - Contar Estoque"_qs);
            const auto &p = doc->pages[0];
            const int d = p.bandsOf(BandKind::Detail).first();
            EXPECT_DOUBLE_EQ(p.elements[p.bands[d].firstElement].font.pointSize, 7);
            keepPdf(*doc, u"contar-estoque"_qs);
        }
    }
}
