// The expiry report: products expired by the date given that still have stock.
#include "reports/PositionSupport.h"

#include "platform/MaskEdit.h"
#include "reports/ExpiryReport.h"

using namespace positiontest;

namespace {
// Adds nothing to the position fixture.
class ExpiryReport : public PositionTest {};
} // namespace

TEST_F(ExpiryReport, ListsExpiredProductsWithStock)
{
    // Each row holds the product, the ledger balance to give it and whether the report should list
    // it.
    struct Row {
        Product product;
        double balance;
        bool listed;
    };
    // The cases take 24/12/25 as the screen's date. A product is listed only if it expired by
    // then, from 2001 on, and its balance is not 0. A balance of 0.4 is stored as 0, so RESTO
    // drops out.
    const Row rows[] = {
        {{u"000001"_qs, u"LEITE"_qs, u"5"_qs, 0, 0, 0, 0, QDate(2025, 12, 20)}, 6, true},
        {{u"000002"_qs, u"IOGURTE"_qs, u"5"_qs, 0, 0, 0, 0, QDate(2025, 12, 24)}, -1, true},   // on the date itself
        {{u"000003"_qs, u"QUEIJO"_qs, u"5"_qs, 0, 0, 0, 0, QDate(2025, 12, 25)}, 4, false},   // not yet expired
        {{u"000004"_qs, u"MANTEIGA"_qs, u"5"_qs, 0, 0, 0, 0, QDate(2025, 1, 1)}, 0, false},   // nothing in stock
        {{u"000005"_qs, u"ANTIGO"_qs, u"5"_qs, 0, 0, 0, 0, QDate(2000, 12, 31)}, 3, false},   // before 2001
        {{u"000006"_qs, u"SEM DATA"_qs, u"5"_qs}, 3, false},
        {{u"000007"_qs, u"RESTO"_qs, u"5"_qs, 0, 0, 0, 0, QDate(2024, 6, 1)}, 0.4, false},   // stored as 0
    };
    // Turns each balance into a single ledger line: a positive one as an entry, a negative one as
    // an exit (−1 gives entry 0, exit 1). A zero balance adds no line.
    for (const Row &r : rows) {
        addProduct(r.product);
        if (r.balance != 0)
            addLine(r.product.code, r.balance > 0 ? r.balance : 0, r.balance < 0 ? -r.balance : 0);
    }
    // 000006 has no ledger line but a stored balance of 9. After the run it reads 0, which shows
    // the run replaces stored balances with the ones worked out from the ledger.
    exec(u"update produtos set estgeral = 9 where codigo = '000006'"_qs);

    TFormDatValid screen;
    EXPECT_EQ(screen.windowTitle(), u"Relatório de Produto por data de validade"_qs);
    const auto doc = press(screen, "BitBtn1");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->bandLines(BandKind::Detail),
              (QStringList{u"000002 | IOGURTE | UN | 24/12/25 | -1"_qs, u"000001 | LEITE | UN | 20/12/25 | 6"_qs}));
    EXPECT_EQ(doc->bandLines(BandKind::ColumnHeader), QStringList{u"CODIGO | PRODUTO | Unidade | Validade | Estoque"_qs});
    EXPECT_EQ(doc->pages[0].bandTexts(0).first(), u"Controle de Estoque - Relatório produtos com validade vencida"_qs);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(stored(u"000001"_qs), 6);
    EXPECT_EQ(stored(u"000006"_qs), 0);
    keepPdf(*doc, u"validade"_qs);
}

// With the date cleared, press produces no document, shows no message or error and leaves the
// screen open. The stored 9 is not recomputed either.
TEST_F(ExpiryReport, WrongDateDoesNothing)
{
    addProduct({u"000001"_qs, u"LEITE"_qs, u"5"_qs, 0, 0, 0, 0, QDate(2025, 12, 20)});
    exec(u"update produtos set estgeral = 9"_qs);
    TFormDatValid screen;
    vxtest::showAndActivate(&screen);
    vxtest::child<vx::MaskEdit>(screen, "MaskEdit1")->clearDate();
    EXPECT_FALSE(press(screen, "BitBtn1"));
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(stored(u"000001"_qs), 9);
}
