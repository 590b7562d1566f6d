/*
 * Tests vx::MemTable against the fixture's database with its demo data turned on. The tests cover
 * loading a query into rows the table holds itself, locating, filtering, sorting and walking those
 * rows, writing changed columns back by ID with bound values, and the model's display formats.
 * Each test builds its own table. The first test changes the database after loading to show that
 * loaded rows do not follow the change. The second writes to the database and expects a too-long
 * value to be refused.
 */
#include "platform/Errors.h"
#include "platform/MemTable.h"
#include "support/TestSupport.h"

class MemTableTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
};

TEST_F(MemTableTest, LoadsLocatesFiltersSortsAndClosesTheQuery)
{
    vx::MemTable t;
    t.load(dm().database(), QStringLiteral("select * from produtos"));
    EXPECT_EQ(t.count(), 30);
    EXPECT_TRUE(t.hasColumn(QStringLiteral("codigo")));
    // hasColumn was given "codigo" and locate "CODIGO", so column names are matched regardless of
    // case.
    ASSERT_TRUE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("000015")));
    EXPECT_EQ(t.text(QStringLiteral("NOME")), QStringLiteral("LEITE INTEGRAL 1L"));
    EXPECT_FALSE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("999999")));
    EXPECT_EQ(t.text(QStringLiteral("CODIGO")), QStringLiteral("000015")) << "a failed locate keeps the cursor";
    // With both flags set, the lowercase fragment "leite" is found.
    EXPECT_TRUE(t.locate(QStringLiteral("NOME"), QStringLiteral("leite"), true, true));

    // The filter reads raw values by row index. Only class "3" rows stay, and count() reports the
    // five visible ones.
    t.setFilter([](const vx::MemTable &m, int r) { return m.storageValue(r, QStringLiteral("CLASSE")).toString() == QStringLiteral("3"); });
    EXPECT_EQ(t.count(), 5);
    // After a descending sort the cursor sits on the first row, so NOME is the highest-priced
    // product of class 3.
    t.sortBy(QStringLiteral("VALOR DESC"));
    EXPECT_EQ(t.text(QStringLiteral("NOME")), QStringLiteral("QUEIJO MUSSARELA KG"));
    int n = 0;
    for (t.first(); !t.eof(); t.next())
        ++n;
    EXPECT_EQ(n, 5);
    t.clearFilter();
    EXPECT_EQ(t.count(), 30);

    // The rows are the table's own: a later change in the database does not show through.
    exec(QStringLiteral("update produtos set nome = 'X' where codigo = '000005'"));
    ASSERT_TRUE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("000005")));
    EXPECT_EQ(t.text(QStringLiteral("NOME")), QStringLiteral("SUCO DE LARANJA 1L"));
}

TEST_F(MemTableTest, WritesBackChangedColumnsByIdWithBoundValues)
{
    vx::MemTable t;
    t.load(dm().database(), QStringLiteral("select id, codigo, nome, valor, validade from produtos order by codigo"));
    ASSERT_TRUE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("000003")));
    t.setValue(QStringLiteral("NOME"), QStringLiteral("ÁGUA D'OURO 500ML"));
    t.setValue(QStringLiteral("VALOR"), 2.75);
    t.setValue(QStringLiteral("VALIDADE"), QVariant());
    EXPECT_TRUE(t.hasPendingChanges());
    // Returns the number of rows written, here the one changed row, and clears the pending state.
    EXPECT_EQ(t.applyUpdates(dm().database(), QStringLiteral("produtos")), 1);
    EXPECT_FALSE(t.hasPendingChanges());
    const auto r = rows(QStringLiteral("select nome, valor, validade from produtos where codigo = '000003'"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("ÁGUA D'OURO 500ML"));
    EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 2.75);
    EXPECT_TRUE(r[0][2].isNull());

    t.setValue(QStringLiteral("NOME"), QString(60, u'X')); // longer than the column
    // A 60-character name does not fit the column. The database's refusal comes out as a thrown
    // vx::DbError.
    EXPECT_THROW(t.applyUpdates(dm().database(), QStringLiteral("produtos")), vx::DbError);
}

TEST_F(MemTableTest, ModelShowsDisplayFormats)
{
    vx::MemTable t;
    t.load(dm().database(), QStringLiteral("select codigo, valor from produtos where codigo = '000001'"));
    t.setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("0.00"));
    // The format "0.00" shows 9.9 with a decimal comma, as "9,90".
    EXPECT_EQ(t.data(t.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("9,90"));
    EXPECT_EQ(t.rowCount(), 1);
}
