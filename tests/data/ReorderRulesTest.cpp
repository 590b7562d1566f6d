// The purchase suggestion: the rule as a table of shops, what is on order, the orders one per
// supplier, and two workstations generating at once.
#include "data/ReorderFixture.h"

#include "core/DataScope.h"
#include "data/OrderStore.h"
#include "data/ReorderRules.h"
#include "data/ShopSettingsStore.h"

#include <QSet>
#include <algorithm>
#include <atomic>
#include <thread>

using reordertest::kToday;
using reordertest::kWindowStart;

namespace {

class ReorderRules : public reordertest::ReorderTest {
protected:
    reorder::Line lineOf(const QString &code, const reorder::Filter &filter = {})
    {
        for (const reorder::Line &l : reorder::Suggest(filter).lines)
            if (l.code == code)
                return l;
        ADD_FAILURE() << "no line for " << code.toStdString();
        return {};
    }
};

} // namespace

TEST(ReorderRule, PlainRule)
{
    EXPECT_DOUBLE_EQ(reorder::AverageDailyExits(60, 30), 2);
    EXPECT_DOUBLE_EQ(reorder::AverageDailyExits(5, 0), 5) << "at least one day";
    EXPECT_DOUBLE_EQ(reorder::Target(10, 0, 2, 30), 70);
    EXPECT_DOUBLE_EQ(reorder::Target(10, 40, 2, 30), 40) << "the maximum when there is one";
    const struct {
        double target, balance, onOrder, pack, expected;
    } cases[] = {
        {70, 0, 0, 1, 70},      {70, 0, 20, 12, 60},   {70, 80, 0, 1, 0},   {70, 0, 70, 1, 0},
        {24, 0, 0, 12, 24},     {24.0000001, 0, 0, 12, 24}, {10, 9.5, 0, 1, 1}, {10, 0.3, 0, 0, 10},
        {10, -5, 0, 1, 15},     {70, 0, 80, 1, 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(reorder::SuggestedQuantity(c.target, c.balance, c.onOrder, c.pack), c.expected)
            << c.target << " " << c.balance << " " << c.onOrder << " " << c.pack;
}

TEST(ReorderRule, DaysInStock)
{
    const QDate first(2025, 12, 1), last(2025, 12, 10);
    const auto day = [](int d) { return QDate(2025, 12, d); };
    const struct {
        const char *why;
        double opening;
        QVector<reorder::DayMove> moves;
        int expected;
    } cases[] = {
        {"in stock all along", 5, {}, 10},
        {"never any stock", 0, {}, 0},
        {"sold out on the 3rd", 6, {{day(1), 0, 2}, {day(2), 0, 2}, {day(3), 0, 2}}, 3},
        {"arrives on the 8th", 0, {{day(8), 10, 0}}, 3},
        {"sold out on the 4th, back on the 9th", 4, {{day(4), 0, 4}, {day(9), 5, 0}}, 6},
        {"an exit into a negative stock is a day it sold", 0, {{day(5), 0, 3}}, 1},
        {"rows after the window are not walked", 0, {{day(12), 10, 0}}, 0},
        {"a remainder of the doubles is no stock", 0.0001, {}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reorder::InStockDays(c.opening, c.moves, first, last), c.expected) << c.why;
}

// The rule on a shop: balance, minimum, maximum, on order, pack and exits with days out of stock
// give the quantity. Window 90 days to 24/12/2025, 30 days to cover.
TEST_F(ReorderRules, TheRuleAsATable)
{
    addSupplier(1, QStringLiteral("ATACADO UM"));
    const struct {
        const char *code;
        double minimum, maximum;
        double opening;                   // entered before the window
        int sellDays;                     // days from the window's start with `perDay` out
        double perDay;
        double onOrder;                   // an open order of today
        double supplierBox, barcodeBox;   // 0: none
        int inStockDays;
        double average, suggested;
    } cases[] = {
        // The maximum when there is one; no history.
        {"200001", 5, 20, 3, 0, 0, 0, 0, 0, 90, 0, 17},
        // Sold out after 30 of 90 days: 2 a day, not 60 / 90.
        {"200002", 10, 0, 60, 30, 2, 0, 0, 0, 30, 2, 70},
        // The same less 20 on order, in boxes of 12 the supplier sends.
        {"200003", 10, 0, 60, 30, 2, 20, 12, 0, 30, 2, 60},
        // A box barcode of 6 where the supplier's box is unknown.
        {"200004", 10, 0, 60, 30, 2, 0, 0, 6, 30, 2, 72},
        // The supplier's box wins over a barcode's.
        {"200005", 10, 0, 60, 30, 2, 0, 12, 5, 30, 2, 72},
        // Well above the target: nothing.
        {"200006", 5, 0, 200, 90, 1, 0, 0, 0, 90, 1, 0},
        // Nothing sold, nothing in stock: the minimum.
        {"200007", 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4},
        // Exits into a negative stock: each such day counts, so at least one.
        {"200008", 0, 0, 0, 1, 5, 0, 0, 0, 1, 5, 155},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        addItem(code, 1, c.minimum, c.maximum);
        if (c.opening)
            addLine(code, c.opening, 0.0, kWindowStart.addDays(-10));
        exitsDaily(code, kWindowStart, c.sellDays, c.perDay);
        if (c.onOrder)
            addOrder(900 + int(&c - cases), 1, kToday, code, c.onOrder);
        if (c.supplierBox)
            exec(QStringLiteral("insert into fornecedor_codigo (fornecedor, codigo, produto, fator) values (1, ?, ?, ?)"),
                 {QStringLiteral("CX") + code, code, c.supplierBox});
        if (c.barcodeBox)
            exec(QStringLiteral("insert into produto_codbarras (codbarras, produto, fator) values (?, ?, ?)"),
                 {QStringLiteral("1789") + code, code, c.barcodeBox});
    }
    const reorder::Suggestion s = reorder::Suggest({});
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        const auto it = std::find_if(s.lines.cbegin(), s.lines.cend(), [&code](const reorder::Line &l) { return l.code == code; });
        ASSERT_NE(it, s.lines.cend()) << c.code;
        EXPECT_EQ(it->inStockDays, c.inStockDays) << c.code;
        EXPECT_DOUBLE_EQ(it->averageDailyExits, c.average) << c.code;
        EXPECT_DOUBLE_EQ(it->onOrder, c.onOrder) << c.code;
        EXPECT_DOUBLE_EQ(it->suggested, c.suggested) << c.code;
        EXPECT_EQ(it->supplierName, QStringLiteral("ATACADO UM")) << c.code;
    }
}

TEST_F(ReorderRules, BalancesFiltersAndRowsOutsideTheWindow)
{
    addSupplier(1, QStringLiteral("UM"));
    addSupplier(2, QStringLiteral("DOIS"));
    addItem(QStringLiteral("300001"), 1, 10, 0);
    addItem(QStringLiteral("300002"), 2, 10, 0);
    addItem(QStringLiteral("300003"), 0, 10, 0);
    exec(QStringLiteral("update produtos set classe = '5' where codigo = '300001'"));
    exec(QStringLiteral("update produtos set classe = '000007' where codigo = '300002'"));
    // Balance 10 (not below the minimum): an entry dated tomorrow counts, a row before the window
    // is history no more.
    addLine(QStringLiteral("300001"), 4.0, 0.0, kToday.addDays(1));
    addLine(QStringLiteral("300001"), 50.0, 44.0, kWindowStart.addDays(-1));
    addLine(QStringLiteral("300002"), 3.0, 0.0, kWindowStart.addDays(-400));

    const reorder::Line one = lineOf(QStringLiteral("300001"));
    EXPECT_DOUBLE_EQ(one.balance, 10);
    EXPECT_DOUBLE_EQ(one.exits, 0) << "44 out before the window";
    EXPECT_EQ(one.inStockDays, 90);
    EXPECT_DOUBLE_EQ(one.suggested, 0);

    const auto codes = [](const reorder::Filter &f) {
        QStringList out;
        for (const reorder::Line &l : reorder::Suggest(f).lines)
            if (l.code.startsWith(u'3'))
                out << l.code;
        return out;
    };
    EXPECT_EQ(codes({}), (QStringList{QStringLiteral("300001"), QStringLiteral("300002"), QStringLiteral("300003")}));
    reorder::Filter below;
    below.belowMinimumOnly = true;
    EXPECT_EQ(codes(below), (QStringList{QStringLiteral("300002"), QStringLiteral("300003")}));
    reorder::Filter group;
    group.group = QStringLiteral("000005");
    EXPECT_EQ(codes(group), QStringList{QStringLiteral("300001")});
    group.group = QStringLiteral("7");
    EXPECT_EQ(codes(group), QStringList{QStringLiteral("300002")});
    reorder::Filter supplier;
    supplier.supplier = 2;
    EXPECT_EQ(codes(supplier), QStringList{QStringLiteral("300002")});
    const reorder::Line none = lineOf(QStringLiteral("300003"));
    EXPECT_EQ(none.supplier, 0);
    EXPECT_TRUE(none.supplierName.isEmpty());
}

// An order counts as on order until it is received or older than the setting (60 days unless set).
TEST_F(ReorderRules, WhatIsOnOrder)
{
    addSupplier(1, QStringLiteral("UM"));
    addItem(QStringLiteral("400001"), 1, 10, 0);
    addOrder(11, 1, kToday.addDays(-60), QStringLiteral("400001"), 3);
    addOrder(12, 1, kToday.addDays(-61), QStringLiteral("400001"), 100);
    addOrder(13, 1, kToday.addDays(-5), QStringLiteral("400001"), 4);
    addOrder(14, 1, kToday.addDays(-5), QStringLiteral("400001"), 1000);
    exec(QStringLiteral("update compras set data = null where codigo = 14"));
    EXPECT_DOUBLE_EQ(lineOf(QStringLiteral("400001")).onOrder, 7);

    purchasing::MarkReceived({13}, 555, QStringLiteral("ADMIN"));
    EXPECT_TRUE(purchasing::IsReceived(13));
    EXPECT_FALSE(purchasing::IsReceived(11));
    EXPECT_DOUBLE_EQ(lineOf(QStringLiteral("400001")).onOrder, 3);
    // Recorded once: a second receipt of the same order keeps the first record.
    purchasing::MarkReceived({13}, 556, QStringLiteral("ADMIN"));
    EXPECT_EQ(rows(QStringLiteral("select codped, nfiscal from pedido_recebido")), (QList<QVariantList>{{13, 555}}));

    shopsettings::StoreOpenOrderDays(90);
    EXPECT_EQ(shopsettings::OpenOrderDays(), 90);
    EXPECT_DOUBLE_EQ(lineOf(QStringLiteral("400001")).onOrder, 103);
    EXPECT_THROW(shopsettings::StoreOpenOrderDays(0), vx::ConversionError);
    shopsettings::Write(QStringLiteral("PEDIDO_ABERTO_DIAS"), QStringLiteral("x"));
    EXPECT_EQ(shopsettings::OpenOrderDays(), shopsettings::kDefaultOpenOrderDays);

    // A clean-up that empties the orders and starts the numbers again: the new order 13 is not the
    // one received.
    exec(QStringLiteral("delete from compras"));
    exec(QStringLiteral("delete from compped"));
    addOrder(13, 1, kToday, QStringLiteral("400001"), 2);
    EXPECT_FALSE(purchasing::IsReceived(13));
    EXPECT_DOUBLE_EQ(lineOf(QStringLiteral("400001")).onOrder, 2);
}

// One order per supplier with the lines given, at the lines' cost; running the suggestion again
// gives 0 for what was ordered; once received it is suggested again.
TEST_F(ReorderRules, OneOrderPerSupplierThenNothingUntilReceived)
{
    addSupplier(1, QStringLiteral("UM"));
    addSupplier(2, QStringLiteral("DOIS"));
    exec(QStringLiteral("update empresa set scl5 = 40"));
    for (const char *code : {"500001", "500002"})
        addItem(QString::fromLatin1(code), 1, 10, 0, 2.5);
    addItem(QStringLiteral("500003"), 2, 0, 8, 7);
    addItem(QStringLiteral("500004"), 0, 5, 0, 1);
    addItem(QStringLiteral("500005"), 9, 5, 0, 1);   // a supplier code nobody has

    QVector<reorder::OrderLine> chosen;
    for (const reorder::Line &l : reorder::Suggest({}).lines)
        if (l.code.startsWith(u'5') && l.suggested > 0)
            chosen.push_back({l.code, l.supplier, l.suggested, l.cost});
    ASSERT_EQ(chosen.size(), 5);
    chosen.push_back({QStringLiteral("500001"), 1, 3, 2.5});   // the same product again
    chosen.push_back({QStringLiteral("500003"), 2, 0, 7});     // no quantity

    const reorder::Generated made = reorder::GenerateOrders(chosen);
    EXPECT_EQ(made.orders, (QVector<int>{41, 42}));
    EXPECT_EQ(made.refused, (QStringList{QStringLiteral("500004"), QStringLiteral("500005"), QStringLiteral("500001"),
                                         QStringLiteral("500003")}));
    EXPECT_TRUE(made.alreadyOnOrder.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select scl5 from empresa")).toInt(), 42);
    EXPECT_EQ(rows(QStringLiteral("select codigo, forne, data, obs from compras order by codigo")),
              (QList<QVariantList>{{41, 1, kToday, reorder::kOrderObservation}, {42, 2, kToday, reorder::kOrderObservation}}));
    EXPECT_EQ(rows(QStringLiteral("select codped, codigo, quant, custo from compped order by codped, codigo")),
              (QList<QVariantList>{{41, QStringLiteral("500001"), 10.0, 2.5},
                                   {41, QStringLiteral("500002"), 10.0, 2.5},
                                   {42, QStringLiteral("500003"), 8.0, 7.0}}));
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_EQ(scalar(QStringLiteral("select historico from logs where historico like 'Sugest%'")).toString(),
              QStringLiteral("Sugestão de Compra: pedidos 41 a 42"));

    for (const reorder::Line &l : reorder::Suggest({}).lines) {
        if (l.code == QStringLiteral("500001") || l.code == QStringLiteral("500003")) {
            EXPECT_DOUBLE_EQ(l.suggested, 0) << l.code.toStdString();
        }
    }
    // Generating again from the same screen's lines orders nothing twice.
    const reorder::Generated again = reorder::GenerateOrders({{QStringLiteral("500001"), 1, 10, 2.5}});
    EXPECT_TRUE(again.orders.isEmpty());
    EXPECT_EQ(again.alreadyOnOrder, QStringList{QStringLiteral("500001")});
    EXPECT_EQ(orderCount(), 2);

    purchasing::MarkReceived({41}, 1, QStringLiteral("ADMIN"));
    EXPECT_DOUBLE_EQ(lineOf(QStringLiteral("500001")).suggested, 10);
    EXPECT_DOUBLE_EQ(lineOf(QStringLiteral("500003")).suggested, 0);
}

// Two workstations generate for the same products at the same moment, five times over: distinct
// numbers, and each product in one open order only (the orders are received between rounds).
TEST_F(ReorderRules, TwoWorkstationsGeneratingAtOnce)
{
    if (!reconnectThroughServer())
        GTEST_SKIP() << "no test server";
    addSupplier(1, QStringLiteral("UM"));
    addSupplier(2, QStringLiteral("DOIS"));
    QVector<reorder::OrderLine> lines;
    for (int i = 1; i <= 20; ++i) {
        const QString code = QStringLiteral("6%1").arg(i, 5, 10, QChar(u'0'));
        addItem(code, 1 + i % 2, 10, 0);
        lines.push_back({code, 1 + i % 2, 10, 1});
    }
    auto a = workstation();
    auto b = workstation();
    QSet<int> numbers;
    for (int round = 0; round < 5; ++round) {
        reorder::Generated fromA, fromB;
        std::atomic<bool> failed{false};
        const auto generate = [&](fb::Connection &c, reorder::Generated &got) {
            try {
                got = reorder::GenerateOrders(lines, 60, kToday, &c);
            } catch (const vx::Error &e) {
                failed = true;
                ADD_FAILURE() << e.message().toStdString();
            }
        };
        std::thread other([&] { generate(*b, fromB); });
        generate(*a, fromA);
        other.join();
        ASSERT_FALSE(failed);
        // One of them made the two orders; the other found every product on order.
        EXPECT_EQ(fromA.orders.size() + fromB.orders.size(), 2) << round;
        EXPECT_EQ(fromA.alreadyOnOrder.size() + fromB.alreadyOnOrder.size(), 20) << round;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from compped i where not exists "
                                        "(select 1 from pedido_recebido r join compras c on c.id = r.pedido_id "
                                        "where c.codigo = i.codped)"))
                      .toInt(),
                  20)
            << round << ": each product once on order";
        QList<int> made;
        for (int n : fromA.orders + fromB.orders) {
            EXPECT_FALSE(numbers.contains(n)) << n;
            numbers.insert(n);
            made << n;
        }
        purchasing::MarkReceived(made, 0, QStringLiteral("TESTE"));
    }
    EXPECT_EQ(numbers.size(), 10);
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct codigo) from compras")).toInt(), 10);
}
