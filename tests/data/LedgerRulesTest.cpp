// The all-time balance of one product: sum of its entries minus sum of its exits.
#include "data/LedgerFixture.h"

#include "data/DataModule.h"
#include "core/DataScope.h"
#include "base/Errors.h"
#include "base/MemTable.h"
#include "data/LedgerRules.h"
#include "data/PositionRules.h"

#include <limits>

#include <optional>

using stocktest::LedgerTest;

namespace {

// Only another product has a line. Sums over no rows must come back as 0, not as a null or an
// error.
TEST_F(LedgerTest, AProductWithoutRowsHasStockZero)
{
    addLine(QStringLiteral("000002"), 5.0, 0.0);
    EXPECT_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), 0.0);
    const ledger::Sums s = ledger::AllTimeSums(QStringLiteral("000001"));
    EXPECT_EQ(s.entries, 0.0);
    EXPECT_EQ(s.exits, 0.0);
}

// Entries are 10.5 + 0 + null = 10.5 and exits are null + 3 + 1.25 = 4.25, so the balance is 6.25.
// The line dated after today still counts, and 000010's 100 is never added.
TEST_F(LedgerTest, NullQuantitiesAddNothingAndFutureRowsCount)
{
    const QString code = QStringLiteral("000001");
    addLine(code, 10.5, QVariant());                      // as the initial-stock dialog writes it
    addLine(code, 0.0, 3.0);
    addLine(code, QVariant(), 1.25, QDate(2026, 1, 10));  // dated after today (24/12/2025)
    addLine(QStringLiteral("000010"), 100.0, 0.0);         // another product
    const ledger::Sums s = ledger::AllTimeSums(code);
    EXPECT_DOUBLE_EQ(s.entries, 10.5);
    EXPECT_DOUBLE_EQ(s.exits, 4.25);
    EXPECT_DOUBLE_EQ(s.balance(), 6.25);
}

// Codes that differ only in case are different products, so D'AGUA sums to 2, not 2 + 7 = 9. The
// quote reaches the database as a bound value, since the query text is fixed with a placeholder.
TEST_F(LedgerTest, OnlyRowsWithTheSameCodeCountWhateverItsCharacters)
{
    addLine(QStringLiteral("D'AGUA"), 2.0, 0.0);
    addLine(QStringLiteral("d'agua"), 7.0, 0.0);
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("D'AGUA")), 2.0);
    EXPECT_EQ(ledger::kAllTimeBalanceSql,
              QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = ?"));
}

// AllTimeBalance must leave no transaction of its own behind: the count stays at one and the
// system connection has none active.
TEST_F(LedgerTest, TheSharedQueryIsLeftClosed)
{
    addLine(QStringLiteral("000001"), 1.0, 0.0);
    ledger::AllTimeBalance(QStringLiteral("000001"));
    EXPECT_EQ(openTransactions(), 1);
    EXPECT_EQ(ActiveTransaction(SystemConnection()), nullptr);
}

// Ids come from a local counter here rather than the generator. For 000001 the entries are 10.5 +
// 4 = 14.5 and the exits are 2.25 + 1 = 3.25, giving 11.25. 000003 has no lines, so it is absent
// from the result yet reads as 0.
TEST_F(LedgerTest, GroupedBalancesComeFromOneQueryOnTheNaturalPlan)
{
    exec(QStringLiteral("insert into produtos (id, codigo, nome, estgeral) values (1, '000001', 'A', 50)"));
    exec(QStringLiteral("insert into produtos (id, codigo, nome, estgeral) values (2, '000002', 'B', 7)"));
    exec(QStringLiteral("insert into produtos (id, codigo, nome, estgeral) values (3, '000003', 'SEM RAZAO', 9)"));
    int id = 0;
    auto ledger = [&](const QString &code, const QVariant &in, const QVariant &out) {
        exec(QStringLiteral("insert into estfic (id, codigo, data, entrada, saida) values (?, ?, ?, ?, ?)"),
             {++id, code, QDate(2025, 1, 1), in, out});
    };
    ledger(u"000001"_qs, 10.5, QVariant());
    ledger(u"000001"_qs, QVariant(), 2.25);
    ledger(u"000001"_qs, 4.0, 1.0);
    ledger(u"000002"_qs, QVariant(), 3.0);   // only exits: a negative balance

    // ResetAndRead also zeroes ESTGERAL in all three product rows, even 000003's 9, which has no
    // lines to recompute it from.
    const ledger::GroupedBalances b = ledger::GroupedBalances::ResetAndRead();
    EXPECT_DOUBLE_EQ(b.balance(u"000001"_qs), 11.25);
    EXPECT_DOUBLE_EQ(b.balance(u"000002"_qs), -3.0);
    EXPECT_DOUBLE_EQ(b.balance(u"000003"_qs), 0.0);
    EXPECT_FALSE(b.contains(u"000003"_qs));
    EXPECT_EQ(b.size(), 2);
    // Recomputing starts from zero in every product row; the sums query is closed again.
    EXPECT_EQ(rows(QStringLiteral("select estgeral from produtos order by id")),
              (QList<QVariantList>{{0.0}, {0.0}, {0.0}}));
    EXPECT_EQ(openTransactions(), 1);
    // The plan is part of the query text, so it is checked as a substring of the constant.
    EXPECT_TRUE(ledger::kGroupedSumsSql.contains(u"PLAN (ESTFIC NATURAL)"_qs));
}

// The window runs from 1 Jan 2001 to today, both ends included. Dated: 5 − 2 = 3, because the 100
// from 31 Dec 2000 and the 7 from tomorrow fall outside. All-time: 5 + 100 + 7 − 2 = 110. The lot
// L1 holds only the 5.
TEST_F(LedgerTest, TheDatedWindowRunsFromTheFirstOf2001ToTodayAndTheLotWithinIt)
{
    const QString code = QStringLiteral("000001");
    const QDate today(2025, 12, 24);
    addLine(code, 5.0, QVariant(), QDate(2001, 1, 1));
    addLine(code, 100.0, QVariant(), QDate(2000, 12, 31));   // before the window
    addLine(code, 7.0, QVariant(), QDate(2025, 12, 25));     // tomorrow
    addLine(code, QVariant(), 2.0, today);
    exec(QStringLiteral("update estfic set sdata = 'L1' where entrada = 5"));
    EXPECT_DOUBLE_EQ(ledger::DatedBalance(code, today), 3.0);
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(code), 110.0);
    EXPECT_DOUBLE_EQ(ledger::LotBalance(code, QStringLiteral("L1"), today), 5.0);
    EXPECT_DOUBLE_EQ(ledger::DatedBalance(QStringLiteral("999999"), today), 0.0);
    // The dated query is the all-time text with the window clause appended, so the two constants
    // must concatenate exactly.
    EXPECT_EQ(ledger::kAllTimeBalanceSql + ledger::kDatedWindowSql,
              QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = ?"
                             " and ( data between ? and ?)"));
}

// A balance of 7.4 is stored as 7.
TEST_F(LedgerTest, StoredEstGeralIsTheBalanceInWholeUnits)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("A"));
    position::StoreEstGerals({{QStringLiteral("000001"), 7.4}});
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select estgeral from produtos where codigo = '000001'")).toDouble(), 7.0);
}

// Weighted cases: (10·4 + 10·6)/20 = 5, (0·9 + 3·7)/3 = 7, (−2·4 + 4·6)/2 = 8 and (−2.5·4 +
// 3·6)/0.5 = 16. A stock plus quantity that shows as zero at one decimal, such as −2.96 + 3 =
// 0.04, yields no value.
TEST_F(LedgerTest, AverageCostOfAnEntry)
{
    struct Case {
        double stock, average, quantity, cost;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {10, 4, 10, 6, 5.0},          // the weighted average
        {0, 9, 3, 7, 7.0},            // no stock: the entry's cost
        {-2, 4, 4, 6, 8.0},           // a negative stock enters as it is
        {-3, 4, 3, 6, std::nullopt},  // nothing left to divide by: the average stays
        // What shows as no stock ("0.#") is none: a binary remainder is nothing to divide by.
        {-(0.1 + 0.2), 4, 0.3, 6, std::nullopt},
        {-(0.7 + 0.1), 4, 0.8, 6, std::nullopt},
        {-2.96, 4, 3, 6, std::nullopt},
        {-2.5, 4, 3, 6, 16.0},        // 0,5 is stock
    };
    for (const Case &c : cases) {
        const auto got = ledger::AverageAfterEntry(c.stock, c.average, c.quantity, c.cost);
        // An ASSERT here ends the loop before *c.expected could be read on a case where it is
        // empty.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.stock << " " << c.quantity;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.expected);
        }
    }
}

// The product starts with average 4, last cost 4 and price 9. Only WriteReceiptCost touches the
// price (VALOR).
TEST_F(LedgerTest, EntryCostsAsTheMovementAndTheReceiptWriteThem)
{
    const QString code = QStringLiteral("000001");
    addProduct(code, QStringLiteral("A"), 4.0, 9.0);
    exec(QStringLiteral("update produtos set medio = 4"));
    const auto costs = [&] {
        return rows(QStringLiteral("select medio, custo, valor from produtos where codigo = '000001'")).value(0);
    };

    // (10·4 + 10·6)/20 = 5 becomes the average, and 6 becomes the last cost.
    ledger::WriteEntryCost(code, {10, 4, 10, 6});
    EXPECT_EQ(costs(), (QVariantList{5.0, 6.0, 9.0}));
    // Stock -3 and an entry of 3: the average stays, the last cost is still written.
    ledger::WriteEntryCost(code, {-3, 5, 3, 8});
    EXPECT_EQ(costs(), (QVariantList{5.0, 8.0, 9.0}));

    // (10·5 + 10·7)/20 = 6, with last cost 7 and price 12.5. It returns true because the statement
    // ran.
    EXPECT_TRUE(ledger::WriteReceiptCost(code, {10, 5, 10, 7}, 12.5));
    EXPECT_EQ(costs(), (QVariantList{6.0, 7.0, 12.5}));
    // The receipt's one statement is skipped as a whole.
    EXPECT_FALSE(ledger::WriteReceiptCost(code, {-3, 6, 3, 1}, 2));
    EXPECT_EQ(costs(), (QVariantList{6.0, 7.0, 12.5}));
    // An average beyond what the column holds is left out like a refused one; the last cost stays.
    ledger::WriteEntryCost(code, {-2.9, 1e14, 3, 8});
    EXPECT_EQ(costs(), (QVariantList{6.0, 8.0, 12.5}));

    ledger::WriteSupplier(code, 12);
    EXPECT_EQ(scalar(QStringLiteral("select fornecedor from produtos where codigo = '000001'")).toInt(), 12);
}

// Every value goes out as a placeholder. Numbers are bound as three-decimal text and dates as
// dates. The quoted history text is stored verbatim rather than run. Column names keep the case
// they were given.
TEST_F(LedgerTest, ALineIsInsertedWithEachValueInItsSafeForm)
{
    ledger::LineInsert line;
    line.drawnId(QStringLiteral("id"), 41)
        .text(QStringLiteral("codigo"), QStringLiteral("D'AGUA"))
        .date(QStringLiteral("data"), QDate(2025, 12, 24))
        .text(QStringLiteral("Historico"), QStringLiteral("X'); delete from estfic; --"))
        .number(QStringLiteral("entrada"), 2.5)
        .number(QStringLiteral("cliente"), 12);
    EXPECT_EQ(line.sql(), QStringLiteral("insert into EstFic (id,codigo,data,Historico,entrada,cliente)  values (?,?,?,?,?,?)"));
    EXPECT_EQ(line.params(), (QVariantList{41, QStringLiteral("D'AGUA"), QDate(2025, 12, 24), QStringLiteral("X'); delete from estfic; --"),
                              QStringLiteral("2.500"), QStringLiteral("12.000")}));
    line.execute();
    EXPECT_EQ(rows(QStringLiteral("select id, codigo, historico, entrada, cliente from estfic")),
              (QList<QVariantList>{{41, QStringLiteral("D'AGUA"), QStringLiteral("X'); delete from estfic; --"), 2.5, 12}}));
    // Two draws in a row give increasing ids and leave no extra transaction open.
    const qint64 a = ledger::NextLineId(), b = ledger::NextLineId();
    EXPECT_GT(b, a);
    EXPECT_EQ(openTransactions(), 1);
}

// Values are rounded to three places, as 1234.5678 gives 1234.568. 999999999999.999 is the largest
// value shown to bind. 1e15, either sign, infinity and NaN throw ConversionError instead of being
// bound.
TEST_F(LedgerTest, NumbersAreBoundAsTextWithThreeDecimalsAndAPoint)
{
    const struct {
        double value;
        const char *bound;
    } cases[] = {{2.5, "2.500"}, {12, "12.000"}, {1234.5678, "1234.568"}, {-0.25, "-0.250"}, {0, "0.000"},
                 {999999999999.999, "999999999999.999"}};
    for (const auto &c : cases)
        EXPECT_EQ(ledger::NumberValue(c.value), QVariant(QString::fromLatin1(c.bound))) << c.value;
    for (const double tooLarge : {1e15, -1e15, std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(ledger::NumberValue(tooLarge), vx::ConversionError) << tooLarge;
}

// Inside 1–31 Dec 2025: 000012 on the 1st and 10th, 000013, an empty code and D'AGUA. 000012's
// line of 30 Nov lies outside.
TEST_F(LedgerTest, ThePeriodLinesOfAProductAreReadByValue)
{
    addLine(QStringLiteral("000012"), 1.0, QVariant(), QDate(2025, 12, 10));
    addLine(QStringLiteral("000012"), 2.0, QVariant(), QDate(2025, 12, 1));
    addLine(QStringLiteral("000012"), 3.0, QVariant(), QDate(2025, 11, 30));
    addLine(QStringLiteral("000013"), 4.0, QVariant(), QDate(2025, 12, 5));
    addLine(QStringLiteral(""), 5.0, QVariant(), QDate(2025, 12, 6));
    addLine(QStringLiteral("D'AGUA"), 6.0, QVariant(), QDate(2025, 12, 7));

    // The days as typed, four-digit years kept; a box without a date stops before any read.
    const ledger::LinePeriod period =
        ledger::PeriodOfLines(QStringLiteral("000012"), QStringLiteral("01/12/25"), QStringLiteral("31/12/2025"));
    // A two-digit year 25 is read as 2025, and a four-digit one is kept as typed.
    EXPECT_EQ(period.code, QStringLiteral("000012"));
    EXPECT_EQ(period.firstDay, QDate(2025, 12, 1));
    EXPECT_EQ(period.lastDay, QDate(2025, 12, 31));
    // The blank date mask throws before anything is read.
    EXPECT_THROW(ledger::PeriodOfLines(QStringLiteral("000012"), QStringLiteral("  /  /  "), QStringLiteral("31/12/25")),
                 vx::ConversionError);

    // Each case loads its lines into a fresh MemTable and keeps only code and date. The column
    // check holds even when no row comes back.
    const auto listed = [](const QString &code) {
        vx::MemTable lines;
        ledger::LoadPeriodLines(lines, {code, QDate(2025, 12, 1), QDate(2025, 12, 31)});
        QList<QVariantList> out;
        for (int r = 0; r < lines.count(); ++r)
            out << QVariantList{lines.value(r, QStringLiteral("CODIGO")), lines.value(r, QStringLiteral("DATA"))};
        EXPECT_GE(lines.columnIndex(QStringLiteral("HISTORICO")), 0);   // every column, rows or none
        return out;
    };
    const struct {
        QString code;
        QList<QVariantList> lines;
    } cases[] = {
        {QStringLiteral("000012"), {{QStringLiteral("000012"), QDate(2025, 12, 1)}, {QStringLiteral("000012"), QDate(2025, 12, 10)}}},
        {QString(), {{QStringLiteral(""), QDate(2025, 12, 6)}}},
        {QStringLiteral("D'AGUA"), {{QStringLiteral("D'AGUA"), QDate(2025, 12, 7)}}},
        {QStringLiteral("000012' or '1'='1"), {}},
        {QStringLiteral("000000000000012"), {}},   // longer than the column
    };
    // A null QString matches the line stored with an empty code. The quote-laden text matches
    // nothing because it is a value. A 15-character code finds no rows rather than failing.
    for (const auto &c : cases)
        EXPECT_EQ(listed(c.code), c.lines) << c.code.toStdString();
}

// Only scl1 = 1 refuses, and only an exit larger than the balance: 5.5 > 5 is refused, 5 = 5 is
// not. 0.1 + 0.2 against 0.3 is treated as equal. An exit of −2 from a balance of −1 is never
// refused.
TEST_F(LedgerTest, TheNegativeStockRuleAndTheMinimumWarning)
{
    struct Case {
        int scl1;
        double balance, quantity;
        bool refused;
    };
    const Case cases[] = {
        {1, 5, 5, false},     // down to zero is allowed
        {1, 5, 5.5, true},
        {0, 5, 50, false},    // the switch off: anything goes
        {2, 5, 50, false},    // only 1 forbids
        {1, 0.1 + 0.2, 0.3, false},   // binary remainders do not refuse an exact exit
        {1, -1, -2, false},   // a negative exit adds stock
    };
    for (const Case &c : cases)
        EXPECT_EQ(ledger::ExitRefused(c.scl1, c.balance, c.quantity), c.refused) << c.scl1 << " " << c.balance << " " << c.quantity;

    // The remaining stock is balance minus exit: 4 − 1 = 3 is below 10, and 4 − 3 = 1 is below
    // 2.5, shown with a decimal comma. The message uses a bare \r.
    EXPECT_EQ(ledger::MinimumStockWarning(10, 4, 1),
              QStringLiteral("Produto com estoque inferior ao minimo. \rminimo: 10   Estoque atual: 3"));
    EXPECT_EQ(ledger::MinimumStockWarning(2.5, 4, 3), QStringLiteral("Produto com estoque inferior ao minimo. \rminimo: 2,5   Estoque atual: 1"));
    // A minimum of 0 means none is set, and 4 − 1 = 3 equal to a minimum of 3 is not below it, so
    // both give an empty string.
    EXPECT_EQ(ledger::MinimumStockWarning(0, 4, 10), QString());     // no minimum
    EXPECT_EQ(ledger::MinimumStockWarning(3, 4, 1), QString());      // down to the minimum exactly
}

// A fresh company record reads 0. Each call reads the current value, and none of them leaves a
// transaction open.
TEST_F(LedgerTest, TheSwitchIsReadFromTheCompanyRecord)
{
    EXPECT_EQ(ledger::NegativeStockSwitch(), 0);
    exec(QStringLiteral("update empresa set scl1 = 1"));
    EXPECT_EQ(ledger::NegativeStockSwitch(), 1);
    EXPECT_EQ(openTransactions(), 1);
}

// LockProduct throws outside a TransactionScope. Inside one, it returns the product's average,
// last cost (CUSTO) and minimum.
TEST_F(LedgerTest, ALockIsTakenOnlyInsideAUnitAndReadsTheCommittedRow)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("A"), 6.0);
    exec(QStringLiteral("update produtos set medio = 4, minimo = 2"));
    EXPECT_THROW(ledger::LockProduct(QStringLiteral("000001")), vx::Error);
    TransactionScope scope;
    const ledger::LockedProduct p = ledger::LockProduct(QStringLiteral("000001"));
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.code, QStringLiteral("000001"));
    EXPECT_DOUBLE_EQ(p.average, 4.0);
    EXPECT_DOUBLE_EQ(p.lastCost, 6.0);
    EXPECT_DOUBLE_EQ(p.minimum, 2.0);
    // A missing code gives found == false rather than an error.
    EXPECT_FALSE(ledger::LockProduct(QStringLiteral("000002")).found);
    // One entry per distinct code, the missing 000002 included, so the duplicate 000001 collapses
    // and the size is 2.
    const auto several = ledger::LockProducts({QStringLiteral("000002"), QStringLiteral("000001"), QStringLiteral("000001")});
    EXPECT_EQ(several.size(), 2);
    EXPECT_TRUE(several.value(QStringLiteral("000001")).found);
}

} // namespace
