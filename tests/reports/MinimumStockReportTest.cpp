// The minimum-stock list: whole-number balances stored in the products, and the products below
// their minimum.
#include "reports/PositionSupport.h"

#include "reports/MinimumStockReport.h"

using namespace positiontest;

namespace {
class MinimumStockReport : public PositionTest {};
} // namespace

// Each row gives the ledger totals and the balance expected in ESTGERAL afterwards: 4,6 is stored
// as 5, 4,4 as 4, and 2 − 3,5 = −1,5 as −2, so the balance is a whole number before it is compared
// with the minimum.
TEST_F(MinimumStockReport, ListsWholeNumberBalancesBelowTheMinimum)
{
    addGroup(5, u"FERRAGENS"_qs);
    struct Row {
        Product product;
        double in, out;
        double stored;    // ESTGERAL afterwards
        bool listed;
    };
    const Row rows[] = {
        {{u"000001"_qs, u"BALANÇO 4,6"_qs, u"5"_qs, 2.5, 0, 0, 5}, 4.6, 0, 5, false},   // stored as 5: not below 5
        {{u"000002"_qs, u"BALANÇO 4,4"_qs, u"5"_qs, 1.25, 0, 0, 5}, 4.4, 0, 4, true},
        {{u"000003"_qs, u"SEM MOVIMENTO"_qs, u"000005"_qs, 0, 0, 0, 2}, 0, 0, 0, true},
        {{u"000004"_qs, u"NEGATIVO"_qs, u"7"_qs, 3, 0, 0, 1}, 2, 3.5, -2, true},
        {{u"000005"_qs, u"SEM MINIMO"_qs, u"7"_qs, 3, 0, 0, 0}, 3, 0, 0, false},        // no minimum: left at 0
        {{u"000006"_qs, u"ACIMA"_qs, u"7"_qs, 3, 0, 0, 10}, 12, 1, 11, false},
    };
    for (const Row &r : rows) {
        addProduct(r.product);
        addLine(r.product.code, r.in, r.out);
    }
    // Every product starts at 99, so the checks below show the report writes each balance itself,
    // the product without a minimum included.
    exec(u"update produtos set estgeral = 99"_qs);

    TFormEstMin screen;
    EXPECT_EQ(screen.windowTitle(), u"Listagem de Estoque Minimo"_qs);
    const auto doc = press(screen, "BitBtn2");
    ASSERT_TRUE(doc);
    for (const Row &r : rows)
        EXPECT_EQ(stored(r.product.code), r.stored) << r.product.name.toStdString();
    // Only balances below the minimum are listed: 4 < 5, 0 < 2 and −2 < 1, while 5 = 5 and 11 ≥ 10
    // stay out.
    EXPECT_EQ(doc->bandLines(BandKind::Detail),
              (QStringList{u"000002 | BALANÇO 4,4 | UN | 4 | 5 | 1,25"_qs, u"000003 | SEM MOVIMENTO | UN | 0 | 2 | 0"_qs,
                           u"000004 | NEGATIVO | UN | -2 | 1 | 3"_qs}));
    // The group stored as "000005" is printed as 5, under the same header as "5".
    EXPECT_EQ(doc->bandLines(BandKind::GroupHeader),
              (QStringList{u"CENTRO DE CUSTO : 5"_qs, u"CENTRO DE CUSTO : 7"_qs}));
    EXPECT_EQ(doc->bandLines(BandKind::ColumnHeader),
              QStringList{u"CODIGO | PRODUTO | Und | ATUAL | MINIMO | CUSTO"_qs});
    EXPECT_EQ(doc->pages[0].bandTexts(0).first(), u"Controle de Estoque - Estoque Minimo"_qs);
    EXPECT_TRUE(doc->bandLines(BandKind::Summary).isEmpty());
    EXPECT_FALSE(screen.isVisible());
    keepPdf(*doc, u"estoque-minimo"_qs);
}
