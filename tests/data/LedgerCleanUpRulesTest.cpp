// Emptying the ledger: as a part of the caller's unit, undone with it.
#include "data/LedgerCleanUpRules.h"

#include "core/DataScope.h"
#include "data/LedgerFixture.h"
#include "data/LedgerRules.h"

namespace {

class LedgerCleanUpTest : public stocktest::LedgerTest {
protected:
    // Two products and three lines: 000001 gets an entry of 10 and an exit of 4 (balance 6), and
    // 000002 gets an entry of 3. Every product row then gets the same four figures, so a test can
    // tell which column a clear touches.
    void SetUp() override
    {
        LedgerTest::SetUp();
        addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"));
        addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO"));
        addLine(QStringLiteral("000001"), 10, QVariant());
        addLine(QStringLiteral("000001"), QVariant(), 4);
        addLine(QStringLiteral("000002"), 3, QVariant());
        exec(QStringLiteral("update produtos set estgeral = 6, entrada = 10, saida = 4, estoque = 6"));
    }
    QList<QVariantList> figures()
    {
        return rows(QStringLiteral("select estgeral, entrada, saida, estoque from produtos order by codigo"));
    }
};

TEST_F(LedgerCleanUpTest, ClearingEmptiesTheLedgerAndZeroesOnlyESTGERAL)
{
    // ClearLedger runs on its own here, outside any unit the test opens.
    ledger::ClearLedger();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic")).toInt(), 0);
    EXPECT_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), 0.0);
    // Both rows keep ENTRADA 10, SAIDA 4 and ESTOQUE 6 from SetUp. Only ESTGERAL goes from 6 to 0.
    EXPECT_EQ(figures(), (QList<QVariantList>{{0.0, 10.0, 4.0, 6.0}, {0.0, 10.0, 4.0, 6.0}}));
}

TEST_F(LedgerCleanUpTest, AUnitThatFailsAfterwardsKeepsEveryLine)
{
    const QList<QVariantList> before = figures();
    // The delete from a table that does not exist throws DbError inside the same unit, so
    // DeleteAllLines must be rolled back with it.
    EXPECT_THROW(RunInTransaction([] {
                     ledger::DeleteAllLines();
                     Exec(QStringLiteral("delete from tabela_que_nao_existe"));
                 }),
                 vx::DbError);
    // All three SetUp lines are back, and 000001 again sums to 10 − 4 = 6.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic")).toInt(), 3);
    EXPECT_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), 6.0);
    EXPECT_EQ(figures(), before);
}

} // namespace
