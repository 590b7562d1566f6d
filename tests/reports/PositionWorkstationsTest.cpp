// The stock position reports when another workstation writes the same work column meanwhile, and
// over a single product row.
#include "reports/PositionSupport.h"

#include "core/DataScope.h"
#include "reports/CountingSheetReport.h"
#include "reports/ExpiryReport.h"
#include "reports/InventoryReport.h"
#include "reports/MinimumStockReport.h"
#include "reports/QuickPositionReport.h"

#include <QProgressBar>

using namespace positiontest;

namespace {

class PositionWhileAnotherWorkstationReports : public PositionTest {
protected:
    void SetUp() override
    {
        PositionTest::SetUp();
        if (!reconnectThroughServer())
            GTEST_SKIP() << "no Firebird server started (scripts/test starts one)";
        // Expired, each with a minimum: none in stock, plenty, a little.
        addProduct({u"000001"_qs, u"SEM ESTOQUE"_qs, u"5"_qs, 1, 0, 0, 5, QDate(2025, 12, 1)});
        addProduct({u"000002"_qs, u"COM SOBRA"_qs, u"5"_qs, 1, 0, 0, 2, QDate(2025, 12, 1)});
        addProduct({u"000003"_qs, u"POUCO"_qs, u"5"_qs, 1, 0, 0, 3, QDate(2025, 12, 1)});
        addLine(u"000002"_qs, 10, 0);
        addLine(u"000003"_qs, 1, 0);
    }

    // While this workstation stores its balances, the other one stores its own balance of
    // 000001 (9, as it saw the ledger) and commits.
    std::optional<Document> pressWhileTheOtherStores(QWidget &screen, const char *button)
    {
        auto other = workstation();
        bool written = false;
        QObject::connect(vxtest::child<QProgressBar>(screen, "ProgressBar1"), &QProgressBar::valueChanged, [&] {
            if (written)
                return;
            written = true;
            Exec(u"update produtos set estgeral = 9 where codigo = '000001'"_qs, {}, other.get());
        });
        const std::optional<Document> doc = press(screen, button);
        EXPECT_TRUE(written);
        return doc;
    }
};

} // namespace

TEST_F(PositionWhileAnotherWorkstationReports, MinimumStockPrintsItsOwnBalances)
{
    TFormEstMin screen;
    const auto doc = pressWhileTheOtherStores(screen, "BitBtn2");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->bandLines(BandKind::Detail),
              (QStringList{u"000003 | POUCO | UN | 1 | 3 | 1"_qs, u"000001 | SEM ESTOQUE | UN | 0 | 5 | 1"_qs}));
    EXPECT_EQ(stored(u"000002"_qs), 10);
    EXPECT_EQ(stored(u"000003"_qs), 1);
}

TEST_F(PositionWhileAnotherWorkstationReports, ExpiryPrintsItsOwnBalances)
{
    TFormDatValid screen;
    const auto doc = pressWhileTheOtherStores(screen, "BitBtn1");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->bandLines(BandKind::Detail),
              (QStringList{u"000002 | COM SOBRA | UN | 01/12/25 | 10"_qs, u"000003 | POUCO | UN | 01/12/25 | 1"_qs}));
    EXPECT_EQ(stored(u"000002"_qs), 10);
    EXPECT_EQ(stored(u"000003"_qs), 1);
}

namespace {
class PositionOverOneProduct : public PositionTest {};
} // namespace

TEST_F(PositionOverOneProduct, EveryReportPrintsTheOneRow)
{
    // One product row: the progress has a single step to show and must not divide by zero.
    addGroup(5, u"FERRAGENS"_qs);
    addProduct({u"000001"_qs, u"UNICO"_qs, u"5"_qs, 2, 2, 3, 5, QDate(2025, 12, 1)});
    addLine(u"000001"_qs, 2, 0);
    struct Case {
        const char *name;
        std::function<std::optional<Document>()> run;
    };
    const Case cases[] = {
        {"inventario", [&] { TFormInve s; return press(s, "BitBtn2"); }},
        {"minimo", [&] { TFormEstMin s; return press(s, "BitBtn2"); }},
        {"contar", [&] { TFormContar s; return press(s, "BitBtn2"); }},
        {"validade", [&] { TFormDatValid s; return press(s, "BitBtn1"); }},
        {"rapido", [&] { TFormImpRap s; return press(s, "BitBtn1"); }},
    };
    for (const Case &c : cases) {
        const std::optional<Document> doc = c.run();
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(firstFields(*doc), QStringList{u"000001"_qs}) << c.name;
        EXPECT_TRUE(errors.isEmpty()) << c.name << ": " << errors.join(u'\n').toStdString();
    }
}
