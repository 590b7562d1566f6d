// The all-time balance of one product: sum of its entries minus sum of its exits.
#include "stock/LedgerFixture.h"

#include "core/DataModule.h"
#include "stock/LedgerRules.h"

using stocktest::LedgerTest;

namespace {

TEST_F(LedgerTest, AProductWithoutRowsHasStockZero)
{
    addLine(QStringLiteral("000002"), 5.0, 0.0);
    EXPECT_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), 0.0);
    const ledger::Sums s = ledger::AllTimeSums(QStringLiteral("000001"));
    EXPECT_EQ(s.entries, 0.0);
    EXPECT_EQ(s.exits, 0.0);
}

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

TEST_F(LedgerTest, OnlyRowsWithTheSameCodeCountWhateverItsCharacters)
{
    addLine(QStringLiteral("D'AGUA"), 2.0, 0.0);
    addLine(QStringLiteral("d'agua"), 7.0, 0.0);
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("D'AGUA")), 2.0);
    EXPECT_EQ(ledger::AllTimeBalanceSql(QStringLiteral("D'AGUA")),
              QStringLiteral("Select sum(saida) as tsai, sum(entrada) as tent from estfic where codigo = 'D''AGUA'"));
}

TEST_F(LedgerTest, TheSharedQueryIsLeftClosed)
{
    addLine(QStringLiteral("000001"), 1.0, 0.0);
    ledger::AllTimeBalance(QStringLiteral("000001"));
    EXPECT_FALSE(dm().query(QStringLiteral("Pesquisa")).isActive());
    EXPECT_TRUE(dm().query(QStringLiteral("Pesquisa")).sql().contains(QStringLiteral("from estfic where codigo = '000001'")));
}

} // namespace
