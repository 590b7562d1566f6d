// Purchase order rules: numbering, items, totals and the printed lines.
#include "core/DataScope.h"
#include "base/MemTable.h"
#include "purchasing/PurchaseOrderRules.h"
#include "support/TestSupport.h"

#include <QSet>
#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Each test runs on the database DbTest provides. demoData returning true asks for the demo rows,
// which supply the product names the tests below check.
class PurchaseOrderRulesTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
    // Items point at their order by its number (CODPED = COMPRAS.CODIGO), not by its id.
    int itemCount(int order) { return scalar(QStringLiteral("select count(*) from compped where codped = ?"), {order}).toInt(); }
};

TEST_F(PurchaseOrderRulesTest, NumbersFollowTheLastOneAndANullCountsAsNone)
{
    // The last number kept in SCL5, and the number the next order must get.
    const struct {
        QVariant last;
        int expected;
    } cases[] = {{QVariant(), 1}, {0, 1}, {7, 8}};
    for (const auto &c : cases) {
        // Orders are emptied so that only SCL5 decides the number.
        exec(QStringLiteral("delete from compras"));
        exec(QStringLiteral("update empresa set scl5 = ?"), {c.last});
        const int number = purchasing::TakeNewOrder();
        EXPECT_EQ(number, c.expected);
        // SCL5 now holds the number just handed out.
        EXPECT_EQ(scalar(QStringLiteral("select scl5 from empresa")).toInt(), c.expected);
        // The new order holds only its id and number.
        EXPECT_EQ(rows(QStringLiteral("select codigo, forne, data, obs from compras where id is not null")),
                  (QList<QVariantList>{{c.expected, QVariant(), QVariant(), QVariant()}}));
    }
    // The second order right after the first.
    EXPECT_EQ(purchasing::TakeNewOrder(), 9);
}

TEST_F(PurchaseOrderRulesTest, ADatabaseWithoutTheCompanyRowStillNumbersFromOne)
{
    // With no EMPRESA row the first number is still 1. The count of 1 afterwards shows the row
    // created to keep the number is reused by the second call, not added again.
    exec(QStringLiteral("delete from empresa"));
    EXPECT_EQ(purchasing::TakeNewOrder(), 1);
    EXPECT_EQ(purchasing::TakeNewOrder(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from empresa")).toInt(), 1);
}

// An old database's SCL5 may be null or behind its orders: the new number is above both, so no
// order's number (nor one its items still carry) is handed out again.
TEST_F(PurchaseOrderRulesTest, ANumberAnOrderHoldsIsNeverHandedOutAgain)
{
    // The new number is one above the largest of SCL5, every COMPRAS.CODIGO and every
    // COMPPED.CODPED. Orders 1, 5 and 3 with SCL5 at 2 give 6. SCL5 at 9 with orders up to 5 gives
    // 10. Leftover items of order 7, with SCL5 at 3 and orders 1 and 3, give 8.
    const struct {
        const char *why;
        QVariant last;               // SCL5
        QList<int> orders, items;    // COMPRAS.CODIGO, COMPPED.CODPED
        int expected;
    } cases[] = {
        {"null, orders 1 to 3", QVariant(), {1, 2, 3}, {2}, 4},
        {"behind the orders", 2, {1, 5, 3}, {5}, 6},
        {"ahead of the orders", 9, {1, 5}, {}, 10},
        {"items left by a deleted order", 3, {1, 3}, {7, 3}, 8},
        {"no orders", QVariant(), {}, {}, 1},
    };
    for (const auto &c : cases) {
        // Both tables are emptied, so each case starts from its own rows only.
        exec(QStringLiteral("delete from compras"));
        exec(QStringLiteral("delete from compped"));
        exec(QStringLiteral("update empresa set scl5 = ?"), {c.last});
        for (int order : c.orders)
            exec(QStringLiteral("insert into compras (id, codigo) values (GEN_ID(COMPRAS,1), ?)"), {order});
        for (int order : c.items)
            exec(QStringLiteral("insert into compped (id, codped, codigo, quant) values (GEN_ID(COMPRAS,1), ?, '000001', 1)"), {order});
        EXPECT_EQ(purchasing::TakeNewOrder(), c.expected) << c.why;
        EXPECT_EQ(scalar(QStringLiteral("select scl5 from empresa")).toInt(), c.expected) << c.why;
        // Exactly one order holds the new number.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from compras where codigo = ?"), {c.expected}).toInt(), 1) << c.why;
        EXPECT_EQ(itemCount(c.expected), 0) << c.why << ": the new order starts with no item";
        // The next call follows on from the number just taken.
        EXPECT_EQ(purchasing::TakeNewOrder(), c.expected + 1) << c.why;
    }
}

// Two workstations on one server take 50 numbers each at the same time: no number twice.
TEST_F(PurchaseOrderRulesTest, TwoWorkstationsNeverGetTheSameNumber)
{
    // Needs a server both connections can reach; the test is skipped without one.
    if (!reconnectThroughServer())
        GTEST_SKIP() << "no test server";
    // Two separate connections, standing for two workstations.
    auto a = workstation();
    auto b = workstation();
    std::vector<int> fromA, fromB;
    // Set from either thread, so it is atomic. The assert after the join stops the test if any
    // number could not be taken.
    std::atomic<bool> failed{false};
    // Takes 50 numbers on one connection. A vx::Error ends that loop and is reported, instead of
    // escaping the thread.
    const auto take = [&failed](fb::Connection &c, std::vector<int> &got) {
        try {
            for (int i = 0; i < 50; ++i)
                got.push_back(purchasing::TakeNewOrder(&c));
        } catch (const vx::Error &e) {
            failed = true;
            ADD_FAILURE() << e.message().toStdString();
        }
    };
    // One connection works on a second thread while the other runs here, so their takes overlap.
    std::thread other([&] { take(*b, fromB); });
    take(*a, fromA);
    other.join();
    ASSERT_FALSE(failed);
    QSet<int> numbers;
    for (int n : fromA)
        numbers.insert(n);
    for (int n : fromB)
        numbers.insert(n);
    // 100 takes with no number handed out twice.
    EXPECT_EQ(numbers.size(), 100);
    // SCL5 ends at 100 after 100 takes, and COMPRAS holds 100 distinct numbers.
    EXPECT_EQ(scalar(QStringLiteral("select scl5 from empresa")).toInt(), 100);
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct codigo) from compras")).toInt(), 100);
}

// The same on a database whose SCL5 is null while orders 1 to 30 exist.
TEST_F(PurchaseOrderRulesTest, TwoWorkstationsNumberAboveTheOrdersWhenTheLastNumberIsMissing)
{
    if (!reconnectThroughServer())
        GTEST_SKIP() << "no test server";
    // SCL5 is null while orders 1 to 30 exist.
    exec(QStringLiteral("update empresa set scl5 = null"));
    for (int order = 1; order <= 30; ++order)
        exec(QStringLiteral("insert into compras (id, codigo) values (GEN_ID(COMPRAS,1), ?)"), {order});
    auto a = workstation();
    auto b = workstation();
    std::vector<int> fromA, fromB;
    // Twenty numbers per connection. An error is reported without stopping the other thread.
    const auto take = [](fb::Connection &c, std::vector<int> &got) {
        try {
            for (int i = 0; i < 20; ++i)
                got.push_back(purchasing::TakeNewOrder(&c));
        } catch (const vx::Error &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    };
    std::thread other([&] { take(*b, fromB); });
    take(*a, fromA);
    other.join();
    QSet<int> numbers;
    for (const std::vector<int> *got : {&fromA, &fromB})
        for (int n : *got)
            numbers.insert(n);
    // 40 takes give 40 distinct numbers.
    EXPECT_EQ(numbers.size(), 40);
    // None is at or below the existing 30, so the smallest is 31.
    EXPECT_EQ(*std::min_element(numbers.begin(), numbers.end()), 31);
    // 30 old orders plus 40 new ones; SCL5 ends at 30 + 40 = 70.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct codigo) from compras")).toInt(), 70);
    EXPECT_EQ(scalar(QStringLiteral("select scl5 from empresa")).toInt(), 70);
}

TEST_F(PurchaseOrderRulesTest, TotalsSumTheItemsAndTheirIpi)
{
    // Item fields, in order: code, quantity, cost, ICM percentage and IPI percentage.
    const int order = purchasing::TakeNewOrder();
    // 10 × 2.00 = 20.00, with 10 % IPI adding 2.00.
    purchasing::InsertItem(order, {QStringLiteral("1"), 10, 2.0, 18, 10});
    // 5 × 4.00 = 20.00, with no IPI.
    purchasing::InsertItem(order, {QStringLiteral("000002"), 5, 4.0, 0, 0});
    // A row written with only its code has no quantity and no cost.
    exec(QStringLiteral("insert into compped (id, codped, codigo) values (gen_id(compras, 1), ?, '000003')"), {order});
    vx::MemTable items;
    purchasing::LoadItems(items, order);
    ASSERT_EQ(items.count(), 3);
    // Code "1" was stored padded as "000001", and loading brings in the product name.
    EXPECT_EQ(items.text(QStringLiteral("CODIGO")), QStringLiteral("000001"));
    EXPECT_EQ(items.text(QStringLiteral("NOME")), QStringLiteral("REFRIGERANTE COLA 2L"));
    // Row 2 is the raw row; its missing values total 0 instead of failing.
    EXPECT_EQ(items.value(2, QStringLiteral("TOTAL")).toDouble(), 0.0) << "an item without quantity or cost totals 0";
    const purchasing::Totals t = purchasing::OrderTotals(items);
    // pedido sums the item totals: 20 + 20 + 0 = 40,00. ipi is 2,00 and total() is 42,00, all
    // written with a decimal comma.
    EXPECT_EQ(purchasing::TotalText(t.pedido).trimmed(), QStringLiteral("40,00"));
    EXPECT_EQ(purchasing::TotalText(t.ipi).trimmed(), QStringLiteral("2,00"));
    EXPECT_EQ(purchasing::TotalText(t.total()).trimmed(), QStringLiteral("42,00"));
    // TotalText pads to 12 characters, which is why the other checks trim it.
    EXPECT_EQ(purchasing::TotalText(t.total()).size(), 12);
}

// An item's code is written as the product register stores it, whatever was typed.
TEST_F(PurchaseOrderRulesTest, AnItemCodeIsWrittenAsTheStoredCode)
{
    const int order = purchasing::TakeNewOrder();
    const struct {
        const char *typed, *written;
    } cases[] = {{" 7 ", "000007"}, {"-5", "-000005"}, {"5,0", "5,0"}, {"$1F", "$1F"}, {"abc", "abc"}};
    for (const auto &c : cases) {
        // One item at a time, so the query reads back only this case's row.
        exec(QStringLiteral("delete from compped where codped = ?"), {order});
        purchasing::InsertItem(order, {QString::fromUtf8(c.typed), 1, 1, 0, 0});
        EXPECT_EQ(scalar(QStringLiteral("select codigo from compped where codped = ?"), {order}).toString(),
                  QString::fromUtf8(c.written))
            << c.typed;
    }
}

// Quantities and costs are kept to three decimals and percentages to whole numbers, as items have
// always been written; an amount no column holds is refused in Portuguese, with nothing written.
TEST_F(PurchaseOrderRulesTest, AmountsAreWrittenAsItemsHaveAlwaysBeen)
{
    const int order = purchasing::TakeNewOrder();
    // Quantity and cost round to three decimals (1234.5678 to 1234.568, 3.3333 to 3.333, 0.0004 to
    // 0). ICM and IPI round to whole numbers, with halves rounding up (12.5 to 13, 5.5 to 6, 7.4
    // to 7).
    const struct {
        double quant, cost, icm, ipi;
        double quantWritten, costWritten;
        int icmWritten, ipiWritten;
    } cases[] = {{1234.5678, 0.0004, 12.5, 7.4, 1234.568, 0, 13, 7}, {2, 10.25, 0, 0, 2, 10.25, 0, 0},
                 {-1.25, 3.3333, 18, 5.5, -1.25, 3.333, 18, 6}};
    for (const auto &c : cases) {
        exec(QStringLiteral("delete from compped where codped = ?"), {order});
        purchasing::InsertItem(order, {QStringLiteral("7"), c.quant, c.cost, c.icm, c.ipi});
        // Reads back the values as the database stored them.
        const QList<QVariantList> written = rows(QStringLiteral("select quant, custo, icm, ipi from compped where codped = ?"), {order});
        ASSERT_EQ(written.size(), 1);
        EXPECT_DOUBLE_EQ(written[0][0].toDouble(), c.quantWritten) << c.quant;
        EXPECT_DOUBLE_EQ(written[0][1].toDouble(), c.costWritten) << c.cost;
        EXPECT_EQ(written[0][2].toInt(), c.icmWritten) << c.icm;
        EXPECT_EQ(written[0][3].toInt(), c.ipiWritten) << c.ipi;
    }
    exec(QStringLiteral("delete from compped where codped = ?"), {order});
    try {
        // 1e16 fits no column.
        purchasing::InsertItem(order, {QStringLiteral("7"), 1e16, 1, 0, 0});
        ADD_FAILURE() << "an amount beyond the column was written";
    } catch (const vx::ConversionError &e) {
        // The refusal is a ConversionError whose message starts in Portuguese.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("O valor "))) << e.message().toStdString();
    }
    // Nothing was written before the refusal.
    EXPECT_EQ(itemCount(order), 0);
}

TEST_F(PurchaseOrderRulesTest, AChangedItemIsNeverLostWhenItsNewRowIsRefused)
{
    const int order = purchasing::TakeNewOrder();
    purchasing::InsertItem(order, {QStringLiteral("000001"), 10, 2.0, 18, 10});
    // The item's row id, used to tell the kept row from a replacement.
    const int oldId = scalar(QStringLiteral("select id from compped where codped = ?"), {order}).toInt();

    exec(QStringLiteral("create exception e_item 'Item recusado'"));
    // Makes every insert into COMPPED fail, so the replacement's new row is refused.
    exec(QStringLiteral("create trigger t_item for compped before insert as begin exception e_item; end"));
    // The refusal reaches the caller as a DbError.
    EXPECT_THROW(purchasing::ReplaceItem(oldId, order, {QStringLiteral("000002"), 3, 1.5, 0, 0}), vx::DbError);
    // The old row is still there, unchanged.
    EXPECT_EQ(rows(QStringLiteral("select id, codigo, quant from compped where codped = ?"), {order}),
              (QList<QVariantList>{{oldId, QStringLiteral("000001"), 10.0}}));

    exec(QStringLiteral("drop trigger t_item"));
    // Without the trigger the replacement goes through, and code "2" is written as "000002".
    purchasing::ReplaceItem(oldId, order, {QStringLiteral("2"), 3, 1.5, 0, 0});
    const QList<QVariantList> now = rows(QStringLiteral("select id, codigo, quant, custo from compped where codped = ?"), {order});
    ASSERT_EQ(now.size(), 1);
    // A changed item is written as a new row with a new id.
    EXPECT_NE(now[0][0].toInt(), oldId) << "the changed item is a new row";
    EXPECT_EQ(now[0][1].toString(), QStringLiteral("000002"));
    EXPECT_EQ(now[0][2].toDouble(), 3.0);
    EXPECT_EQ(now[0][3].toDouble(), 1.5);
}

TEST_F(PurchaseOrderRulesTest, DeletingAnOrderTakesItsItemsAndNoOther)
{
    const int first = purchasing::TakeNewOrder();
    const int second = purchasing::TakeNewOrder();
    purchasing::InsertItem(first, {QStringLiteral("000001"), 1, 1, 0, 0});
    purchasing::InsertItem(second, {QStringLiteral("000002"), 1, 1, 0, 0});
    // Deletes only the first order.
    purchasing::DeleteOrder(first);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from compras where codigo = ?"), {first}).toInt(), 0);
    // Its item goes with it, and the second order's item stays.
    EXPECT_EQ(itemCount(first), 0);
    EXPECT_EQ(itemCount(second), 1);
}

TEST_F(PurchaseOrderRulesTest, ThePrintedLinesFillThePageTo24)
{
    // Items given, lines printed, and how many lines are blank. Each item gets one line and blank
    // lines pad the table to 24: 3 items give 24 lines with 21 blank, 0 items give 24 blank lines,
    // and 30 items give 30 lines with none blank.
    const struct {
        int items;
        int lines;
        int blank;
    } cases[] = {{3, 24, 21}, {30, 30, 0}, {0, 24, 24}};
    for (const auto &c : cases) {
        const int order = purchasing::TakeNewOrder();
        for (int i = 0; i < c.items; ++i)
            purchasing::InsertItem(order, {QString::number(i % 30 + 1), double(i + 1), 1.25, 12, 5});
        vx::MemTable items, print;
        purchasing::LoadItems(items, order);
        purchasing::BuildPrintTable(print, items);
        EXPECT_EQ(print.count(), c.lines) << c.items;
        int blank = 0;
        for (int row = 0; row < print.count(); ++row) {
            // A blank line has an empty code.
            const bool isBlank = print.value(row, QStringLiteral("CODIGO")).toString().isEmpty();
            // A true flag adds 1.
            blank += isBlank;
            // The items come first, in their order.
            EXPECT_EQ(isBlank, row >= c.items) << row;
            if (!isBlank) {
                // ENTRADA carries the item's quantity, so row 0 holds 1.
                EXPECT_EQ(print.value(row, QStringLiteral("ENTRADA")).toDouble(), double(row + 1));
                // SAI carries the IPI percentage, 5 for every item.
                EXPECT_EQ(print.value(row, QStringLiteral("SAI")).toDouble(), 5.0);
            }
        }
        EXPECT_EQ(blank, c.blank) << c.items;
    }
}

} // namespace
