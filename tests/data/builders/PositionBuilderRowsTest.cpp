// The stock position reports' builders read as data: each case builds its rows from one small
// shop and compares them with its file of expected rows (see ExpectedRows.h). The shop holds a
// group stored both unpadded and padded, a balance with a fraction, a negative one, a product
// without lines and one without a name.
#include "data/builders/ExpectedRows.h"
#include "reports/PositionSupport.h"
#include "data/builders/PositionBuilders.h"

using namespace positiontest;

namespace {

// The lines give balances of 17 for 000001, 39.4 for 000002, -3 for 000003 and 1 for 000005, and
// none for 000004, which has no lines.
class PositionBuilderRows : public PositionTest {
protected:
    void SetUp() override
    {
        PositionTest::SetUp();
        addGroup(5, u"FERRAGENS"_qs);
        addGroup(7, u"TINTAS"_qs);
        //          code          name                  group        cost  average price minimum expiry
        addProduct({u"000001"_qs, u"PARAFUSO 1/4"_qs, u"5"_qs, 1.5, 1.4, 2.5, 10, QDate(2025, 6, 1)});
        // Group 5 written padded to six digits, while 000001 and 000005 store it as 5, so the
        // group cases below see one group under two spellings.
        addProduct({u"000002"_qs, u"ARRUELA LISA"_qs, u"000005"_qs, 0.2, 0.25, 0.5, 100, QDate(2026, 6, 1)});
        addProduct({u"000003"_qs, u"TINTA BRANCA 18L"_qs, u"7"_qs, 100, 95, 150, 0, QDate(2025, 1, 10)});
        addProduct({u"000004"_qs, u"ZINCO"_qs, u"7"_qs, 3, 3, 4, 5, QVariant()});
        // A null name, for the rows that sort or print by name.
        addProduct({u"000005"_qs, QString(), u"5"_qs, 1, 1, 1, 2, QDate(2025, 3, 1)});
        addLine(u"000001"_qs, 20, 0);
        addLine(u"000001"_qs, 0, 3);        // 17
        addLine(u"000002"_qs, 50, 0);
        addLine(u"000002"_qs, 0, 10.6);     // 39.4: 39 stored
        addLine(u"000003"_qs, 2, 0);
        addLine(u"000003"_qs, 0, 5);        // -3
        addLine(u"000005"_qs, 1, 0);        // no name
    }

    // Turns the Latin-1 column names into the QStringList that dump takes.
    static QStringList columns(std::initializer_list<const char *> names)
    {
        QStringList out;
        for (const char *n : names)
            out << QString::fromLatin1(n);
        return out;
    }
};

} // namespace

TEST_F(PositionBuilderRows, InventoryAndCountingSheetKeepTheBalancesInTheirRows)
{
    const struct {
        const char *name;
        std::optional<QString> group;
        const char *unit;
    } inventories[] = {{"inventory-all-cost", std::nullopt, "CUSTO"}, {"inventory-group-5-average", u"0005"_qs, "MEDIO"}};
    for (const auto &c : inventories) {
        vx::MemTable rows;
        reports::BuildInventoryRows(rows, {c.group, QString::fromLatin1(c.unit)});
        vxtest::expectRows(QString::fromLatin1(c.name),
                           vxtest::dump(rows, columns({"GRUPO", "CODIGO", "NOME", "UNIDADE", "ESTGERAL", c.unit})));
    }
    const struct {
        const char *name;
        std::optional<QString> group;
        bool byName, withBalanceOnly;
    } sheets[] = {{"counting-all-by-code", std::nullopt, false, false},
                  {"counting-group-5-by-name-with-balance", u"5"_qs, true, true},
                  {"counting-group-7-with-balance", u"000007"_qs, false, true}};
    for (const auto &c : sheets) {
        vx::MemTable rows;
        reports::BuildCountingRows(rows, {c.group, c.byName, c.withBalanceOnly});
        vxtest::expectRows(QString::fromLatin1(c.name),
                           vxtest::dump(rows, columns({"GRUPO", "CODIGO", "NOME", "LOCACAO", "UNIDADE", "FORNECEDOR",
                                                       "MINIMO", "ESTGERAL"})));
    }
    // Neither touches the database's ESTGERAL beyond the reset.
    EXPECT_EQ(scalar(u"select count(*) from produtos where estgeral <> 0"_qs).toInt(), 0);
}

TEST_F(PositionBuilderRows, MinimumStockAndExpiryStoreWholeBalances)
{
    vx::MemTable minimum;
    int steps = 0;
    // The callback counts progress steps: 000001, 000002, 000004 and 000005 have a minimum (10,
    // 100, 5, 2) and 000003 has 0, giving 4.
    reports::BuildMinimumStockRows(minimum, [&](int, int) { ++steps; });
    EXPECT_EQ(steps, 4);   // the four products with a minimum
    vxtest::expectRows(u"minimum-stock"_qs,
                       vxtest::dump(minimum, columns({"GRUPO", "CODIGO", "NOME", "UNIDADE", "ESTGERAL", "MINIMO", "CUSTO"})));
    // 50 in and 10.6 out make 39.4, stored as the whole number 39.
    EXPECT_EQ(stored(u"000002"_qs), 39);
    EXPECT_EQ(stored(u"000003"_qs), 0);   // no minimum: not one of the report's

    // By 2025-12-31 the expiry dates of 000001, 000003 and 000005 have passed; by 2026-12-31
    // 000002 joins them, and 000004 has no expiry date.
    for (const auto &[by, name] : {std::pair{QDate(2025, 12, 31), "expiry-2025-12-31"},
                                   std::pair{QDate(2026, 12, 31), "expiry-2026-12-31"}}) {
        vx::MemTable expiring;
        reports::BuildExpiryRows(expiring, {by});
        vxtest::expectRows(QString::fromLatin1(name),
                           vxtest::dump(expiring, columns({"GRUPO", "CODIGO", "NOME", "UNIDADE", "VALIDADE", "ESTGERAL"})));
    }
    // After the last run only its own products hold a balance.
    EXPECT_EQ(stored(u"000001"_qs), 17);
    EXPECT_EQ(stored(u"000003"_qs), -3);
    // 000004 has no lines and no expiry date, so it holds 0 whichever run wrote last.
    EXPECT_EQ(stored(u"000004"_qs), 0);
}

TEST_F(PositionBuilderRows, QuickPositionListingAndPriceTable)
{
    // Group 5 is passed unpadded here, with the in-stock flag set.
    for (const auto &[group, inStock, name] :
         {std::tuple{std::optional<QString>(), false, "quick-all"},
          std::tuple{std::optional<QString>(u"5"_qs), true, "quick-group-5-in-stock"}}) {
        vx::MemTable rows;
        reports::BuildQuickPositionRows(rows, {group, inStock});
        vxtest::expectRows(QString::fromLatin1(name),
                           vxtest::dump(rows, columns({"CLASSE", "CODIGO", "NOME", "ESTGERAL", "CUSTO", "FORNECEDOR",
                                                       "VALOR", "IMPFISCAL"})));
    }
    vx::MemTable listing;
    // The listing asks for group 5 in its padded form.
    reports::BuildProductListingRows(listing, {u"000005"_qs, true});
    vxtest::expectRows(u"listing-group-5-by-name"_qs,
                       vxtest::dump(listing, columns({"GRUPO", "CODIGO", "NOME", "CUSTO", "FORNECEDOR", "VALOR", "UNIDADE"})));
    vx::MemTable prices;
    // No group, so the table covers every product's price.
    reports::BuildPriceTableRows(prices, std::nullopt);
    vxtest::expectRows(u"price-table-all"_qs,
                       vxtest::dump(prices, columns({"GRUPO", "CODIGO", "NOME", "UNIDADE", "VALOR"})));
}
