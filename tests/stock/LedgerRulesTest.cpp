// The all-time balance of one product: sum of its entries minus sum of its exits.
#include "stock/LedgerFixture.h"

#include "core/DataModule.h"
#include "stock/LedgerRules.h"

using stocktest::LedgerTest;

namespace {

// The other product's row is there so the zero can't come from an empty table: the filter on the
// code has to leave that row out.
TEST_F(LedgerTest, AProductWithoutRowsHasStockZero)
{
    addLine(QStringLiteral("000002"), 5.0, 0.0);
    EXPECT_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), 0.0);
    const ledger::Sums s = ledger::AllTimeSums(QStringLiteral("000001"));
    EXPECT_EQ(s.entries, 0.0);
    EXPECT_EQ(s.exits, 0.0);
}

// Traced: entries 10.5 + 0 + NULL = 10.5; exits NULL + 3 + 1.25 = 4.25; balance 10.5 − 4.25 =
// 6.25. The 100 of product 000010 stays out, and the row dated after the fixed clock counts,
// because no date bounds the sum.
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

// Codes match exactly, so the lower-case row's 7 stays out. The apostrophe is doubled inside the
// built SQL so the literal isn't cut short.
TEST_F(LedgerTest, OnlyRowsWithTheSameCodeCountWhateverItsCharacters)
{
    addLine(QStringLiteral("D'AGUA"), 2.0, 0.0);
    addLine(QStringLiteral("d'agua"), 7.0, 0.0);
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("D'AGUA")), 2.0);
    EXPECT_EQ(ledger::AllTimeBalanceSql(QStringLiteral("D'AGUA")),
              QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = 'D''AGUA'"));
}

// The read runs on the data module's shared query "Pesquisa" and closes it. The SQL text left on
// that query shows the read really went through it.
TEST_F(LedgerTest, TheSharedQueryIsLeftClosed)
{
    addLine(QStringLiteral("000001"), 1.0, 0.0);
    ledger::AllTimeBalance(QStringLiteral("000001"));
    EXPECT_FALSE(dm().query(QStringLiteral("Pesquisa")).isActive());
    EXPECT_TRUE(dm().query(QStringLiteral("Pesquisa")).sql().contains(QStringLiteral("from estfic where codigo = '000001'")));
}

TEST_F(LedgerTest, GroupedBalancesComeFromOneQueryOnTheNaturalPlan)
{
    exec(QStringLiteral("insert into produtos (id, codigo, nome, estgeral) values (1, '000001', 'A', 50)"));
    exec(QStringLiteral("insert into produtos (id, codigo, nome, estgeral) values (2, '000002', 'B', 7)"));
    exec(QStringLiteral("insert into produtos (id, codigo, nome, estgeral) values (3, '000003', 'SEM RAZAO', 9)"));
    int id = 0;
    // Ids run from 1 up, every row has the same date, and an empty QVariant is stored as NULL.
    auto ledger = [&](const QString &code, const QVariant &in, const QVariant &out) {
        exec(QStringLiteral("insert into estfic (id, codigo, data, entrada, saida) values (?, ?, ?, ?, ?)"),
             {++id, code, QDate(2025, 1, 1), in, out});
    };
    ledger(u"000001"_qs, 10.5, QVariant());
    ledger(u"000001"_qs, QVariant(), 2.25);
    ledger(u"000001"_qs, 4.0, 1.0);
    ledger(u"000002"_qs, QVariant(), 3.0);   // only exits: a negative balance

    // Traced for 000001: entries 10.5 + NULL + 4 = 14.5 and exits NULL + 2.25 + 1 = 3.25, giving
    // 11.25. Product 000003 has no ledger rows, so it is absent from the result and reads 0.
    // ResetAndRead also leaves estgeral at zero in all three product rows, even where a balance
    // exists.
    const ledger::GroupedBalances b = ledger::GroupedBalances::ResetAndRead();
    EXPECT_DOUBLE_EQ(b.balance(u"000001"_qs), 11.25);
    EXPECT_DOUBLE_EQ(b.balance(u"000002"_qs), -3.0);
    EXPECT_DOUBLE_EQ(b.balance(u"000003"_qs), 0.0);
    EXPECT_FALSE(b.contains(u"000003"_qs));
    EXPECT_EQ(b.size(), 2);
    // Recomputing starts from zero in every product row; the sums query is closed again.
    EXPECT_EQ(rows(QStringLiteral("select estgeral from produtos order by id")),
              (QList<QVariantList>{{0.0}, {0.0}, {0.0}}));
    EXPECT_FALSE(dm().query(u"Pesquisa"_qs).isActive());
    EXPECT_TRUE(ledger::kGroupedSumsSql.contains(u"PLAN (ESTFIC NATURAL)"_qs));
}

} // namespace
