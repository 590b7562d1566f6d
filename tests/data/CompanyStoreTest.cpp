// The company record: its first row is the record, whatever the table holds.
#include "data/CompanyStore.h"
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/MemTable.h"
#include "support/TestSupport.h"

// Each test works on the fixture's database connection and empties the empresa table itself.
class CompanyStoreTest : public vxtest::DbTest {};

TEST_F(CompanyStoreTest, TheFirstRowIsTheRecordAndNullsReadAsEmpty)
{
    // One scenario per entry: the rows to insert, then what the read should report.
    struct Case {
        const char *why;
        QStringList inserts;
        bool found;
        QString name;
        int scl1;
    };
    // found is false only for the empty table. A row whose fields are null still counts as found,
    // with an empty name and switch 0.
    const Case cases[] = {
        {"an empty table", {}, false, QString(), 0},
        {"null switch and names", {u"insert into empresa (empresa, scl1) values (null, null)"_qs}, true, QString(), 0},
        {"one row", {u"insert into empresa (empresa, scl1, venda) values ('D''AGUA', 1, 1)"_qs}, true, u"D'AGUA"_qs, 1},
    };
    for (const Case &c : cases) {
        // The table is emptied before each case, so rows from the previous case do not become the
        // first row.
        exec(u"delete from empresa"_qs);
        for (const QString &sql : c.inserts)
            exec(sql);
        const company::Record r = company::ReadCompany();
        EXPECT_EQ(r.found, c.found) << c.why;
        EXPECT_EQ(r.name, c.name) << c.why;
        EXPECT_EQ(r.negativeStockSwitch, c.scl1) << c.why;
        // The single-value helpers must agree with the full record.
        EXPECT_EQ(company::CompanyName(), c.name) << c.why;
        EXPECT_EQ(company::NegativeStockSwitch(), c.scl1) << c.why;
    }
    // After every read, the system connection has no transaction left open.
    EXPECT_EQ(ActiveTransaction(SystemConnection()), nullptr) << "no read leaves a transaction open";
}

TEST_F(CompanyStoreTest, ReadOnAnotherConnectionAndWrittenWithoutARow)
{
    exec(u"delete from empresa"_qs);
    // The city holds a quote and SQL text, and reading it back unchanged shows it was stored as
    // plain data.
    company::WriteCompany({u"EMPRESA"_qs, u"CIDADE"_qs}, {u"PADARIA SÃO JOÃO"_qs, u"X'); delete empresa"_qs});
    company::StoreNegativeStockSwitch(1);
    const std::shared_ptr<fb::Connection> other = AttachmentMaker()();
    // Reading through a separate attachment shows the writes are visible outside the connection
    // that made them.
    const company::Record r = company::ReadCompany(other.get());
    EXPECT_EQ(r.name, u"PADARIA SÃO JOÃO"_qs);
    EXPECT_EQ(r.city, u"X'); delete empresa"_qs);
    EXPECT_EQ(company::NegativeStockSwitch(other.get()), 1);

    vx::MemTable copy;
    company::LoadCompany(copy);
    ASSERT_EQ(copy.count(), 1);
    EXPECT_EQ(copy.value(0, u"EMPRESA"_qs).toString(), u"PADARIA SÃO JOÃO"_qs);
    // Exactly one transaction is open after loading the copy.
    EXPECT_EQ(openTransactions(), 1);
}

TEST_F(CompanyStoreTest, SalePriceSwitchAndOrderNumbersFromTheFirstRow)
{
    struct Case {
        const char *why;
        QStringList inserts;
        bool followsCost;
        int firstNumber;
    };
    // Numbers follow the highest scl5. No row or null gives 1, 41 gives 42, and rows of 7 and 3
    // give 8. Only a venda of 1 makes the sale price follow cost.
    const Case cases[] = {
        {"an empty table gets the row", {}, false, 1},
        {"nulls count as 0", {u"insert into empresa (empresa, venda, scl5) values ('A', null, null)"_qs}, false, 1},
        {"set", {u"insert into empresa (empresa, venda, scl5) values ('A', 1, 41)"_qs}, true, 42},
        {"two rows: the highest number", {u"insert into empresa (scl5) values (7)"_qs, u"insert into empresa (scl5) values (3)"_qs}, false, 8},
    };
    for (const Case &c : cases) {
        exec(u"delete from empresa"_qs);
        for (const QString &sql : c.inserts)
            exec(sql);
        EXPECT_EQ(company::SalePriceFollowsCost(), c.followsCost) << c.why;
        {
            TransactionScope unit;
            // Two takes inside one unit return consecutive numbers.
            EXPECT_EQ(company::TakeOrderNumber(), c.firstNumber) << c.why;
            EXPECT_EQ(company::TakeOrderNumber(), c.firstNumber + 1) << c.why;
            unit.commit();
        }
        // Taking a number inserts a row when the table has none.
        EXPECT_GE(scalar(u"select count(*) from empresa"_qs).toInt(), 1) << c.why;
        EXPECT_EQ(scalar(u"select max(scl5) from empresa"_qs).toInt(), c.firstNumber + 1) << c.why;
    }
    {
        TransactionScope unit;
        company::TakeOrderNumber();
    }
    // The last case left the maximum at 9, and the take in the scope above, never committed,
    // leaves it there.
    EXPECT_EQ(scalar(u"select max(scl5) from empresa"_qs).toInt(), 9) << "a unit rolled back takes no number";
    EXPECT_EQ(ActiveTransaction(SystemConnection()), nullptr);
}
