// The stores of the small registers: parties (clients, suppliers) and numbered names (groups,
// cost centres). Values are bound: quotes are letters, and a text longer than its column finds
// nothing rather than a refused statement.
#include "platform/MemTable.h"
#include "registers/GroupStore.h"
#include "registers/PartyStore.h"
#include "support/TestSupport.h"

namespace {

// Adds nothing to the database fixture. Each test deletes the rows of the table it uses before
// inserting, so its counts and highest codes depend only on the rows it adds itself.
class RegisterStoresTest : public vxtest::DbTest {};

// Reads NOME from every row and sorts the list, so the comparison does not depend on the order the
// search returns rows in; both clients give ["JOANA D'ARC", "MARIA"].
QStringList namesOf(const vx::MemTable &set)
{
    QStringList names;
    for (int r = 0; r < set.count(); ++r)
        names << set.value(r, QStringLiteral("NOME")).toString();
    names.sort();
    return names;
}

// A quote in the pattern matches the stored quote, "%%" matches every row, and a pattern shaped
// like SQL or longer than the column must not throw: it just finds nothing.
TEST_F(RegisterStoresTest, PartiesAreSearchedByPattern)
{
    exec(QStringLiteral("delete from clientes"));
    // The doubled quote in the SQL literal stores one quote, so the name is kept as JOANA D'ARC.
    exec(QStringLiteral("insert into clientes (id, codigo, nome, endereco) values (GEN_ID(CLIENTE,1), 1, 'JOANA D''ARC', 'RUA A')"));
    exec(QStringLiteral("insert into clientes (id, codigo, nome, endereco) values (GEN_ID(CLIENTE,1), 2, 'MARIA', 'RUA D''ANTA')"));
    const struct {
        parties::SearchBy by;
        const char *pattern;
        QStringList names;
    } cases[] = {
        {parties::SearchBy::Name, "%D'ARC%", {QStringLiteral("JOANA D'ARC")}},
        {parties::SearchBy::Address, "%D'ANTA%", {QStringLiteral("MARIA")}},
        {parties::SearchBy::Name, "%%", {QStringLiteral("JOANA D'ARC"), QStringLiteral("MARIA")}},
        {parties::SearchBy::Name, "%' OR 1=1 --%", {}},
        {parties::SearchBy::Name, "%UM NOME MUITO MAIS LONGO DO QUE A COLUNA DE NOMES GUARDA, COM FOLGA%", {}},
    };
    // Each case fills a fresh table, and its pattern is printed on failure so the failing case can
    // be told apart.
    for (const auto &c : cases) {
        vx::MemTable set;
        ASSERT_NO_THROW(parties::Search(set, parties::Kind::Client, c.by, QString::fromUtf8(c.pattern))) << c.pattern;
        EXPECT_EQ(namesOf(set), c.names) << c.pattern;
    }
}

// Codes 4 and 9 leave a gap. CodeExists(5) stays false, and HighestCode gives the largest code,
// not the number of rows.
TEST_F(RegisterStoresTest, PartyRowsByCode)
{
    exec(QStringLiteral("delete from fornecedor"));
    parties::InsertCode(parties::Kind::Supplier, 4);
    parties::InsertCode(parties::Kind::Supplier, 9);
    EXPECT_TRUE(parties::CodeExists(parties::Kind::Supplier, 9));
    EXPECT_FALSE(parties::CodeExists(parties::Kind::Supplier, 5));
    EXPECT_EQ(parties::HighestCode(parties::Kind::Supplier), 9);
    vx::MemTable one;
    parties::LoadRows(one, parties::Kind::Supplier, 4);
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(one.value(0, QStringLiteral("CODIGO")).toInt(), 4);
    // Deletion goes by the ID read back from the loaded row, not by code. Loading with no code
    // then returns every row, so only code 9 is left.
    parties::DeleteById(parties::Kind::Supplier, one.value(0, QStringLiteral("ID")).toInt());
    vx::MemTable all;
    parties::LoadRows(all, parties::Kind::Supplier);
    ASSERT_EQ(all.count(), 1);
    EXPECT_EQ(all.value(0, QStringLiteral("CODIGO")).toInt(), 9);
}

// Runs the same checks on groups and on cost centres. An emptied table gives highest code 0,
// Rename replaces the name in place, and the quotes stay as letters.
TEST_F(RegisterStoresTest, NumberedNamesAreCutToTheirColumn)
{
    for (const groups::NumberedNames *t : {&groups::Groups(), &groups::CostCentres()}) {
        exec(QStringLiteral("delete from %1").arg(t->table));
        EXPECT_EQ(groups::HighestCode(*t), 0) << t->table.toStdString();
        groups::Insert(*t, 3, QStringLiteral("PÃO D'ÁGUA COM UM NOME MUITO MAIS LONGO QUE A COLUNA"));
        EXPECT_TRUE(groups::CodeExists(*t, 3));
        EXPECT_FALSE(groups::CodeExists(*t, 4));
        groups::Rename(*t, 3, QStringLiteral("D'AGUA"));
        EXPECT_EQ(scalar(QStringLiteral("select %1 from %2 where codigo = 3").arg(t->nameColumn, t->table)).toString(),
                  QStringLiteral("D'AGUA"));
        groups::Insert(*t, 7, QStringLiteral("PÃO D'ÁGUA COM UM NOME MUITO MAIS LONGO QUE A COLUNA"));
        // An over-long name is stored cut to the table's nameWidth rather than refused, so the
        // expected text is the first nameWidth characters.
        EXPECT_EQ(scalar(QStringLiteral("select %1 from %2 where codigo = 7").arg(t->nameColumn, t->table)).toString(),
                  QStringLiteral("PÃO D'ÁGUA COM UM NOME MUITO MAIS LONGO QUE A COLUNA").left(t->nameWidth));
        EXPECT_EQ(groups::HighestCode(*t), 7);
    }
}

} // namespace
