// The stores of the small registers: parties (clients, suppliers) and numbered names (groups,
// cost centres). Values are bound: quotes are letters, and a text longer than its column finds
// nothing rather than a refused statement.
#include "base/MemTable.h"
#include "data/GroupStore.h"
#include "data/PartyStore.h"
#include "support/TestSupport.h"

#include "data/DataModule.h"
#include "core/DataScope.h"

namespace {

// Adds nothing to DbTest; its exec, scalar and openTransactions helpers are used directly.
class RegisterStoresTest : public vxtest::DbTest {};

// Returns the NOME column sorted, so a case's expected names do not depend on the order the query
// returns rows in.
QStringList namesOf(const vx::MemTable &set)
{
    QStringList names;
    for (int r = 0; r < set.count(); ++r)
        names << set.value(r, QStringLiteral("NOME")).toString();
    names.sort();
    return names;
}

// Searches clients by name or by address with a typed pattern. The names and addresses hold
// quotes, written doubled in the SQL literals, so a quote in a pattern must match as a letter.
TEST_F(RegisterStoresTest, PartiesAreSearchedByPattern)
{
    exec(QStringLiteral("delete from clientes"));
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
    for (const auto &c : cases) {
        vx::MemTable set;
        ASSERT_NO_THROW(parties::Search(set, parties::Kind::Client, c.by, QString::fromUtf8(c.pattern))) << c.pattern;
        EXPECT_EQ(namesOf(set), c.names) << c.pattern;
    }
}

// Supplier codes are added with InsertCode and removed through the ID read back from LoadRows.
// Passing a code to LoadRows loads only that code's rows, and leaving it out loads all rows.
TEST_F(RegisterStoresTest, PartyRowsByCode)
{
    exec(QStringLiteral("delete from fornecedor"));
    parties::InsertCode(parties::Kind::Supplier, 4);
    parties::InsertCode(parties::Kind::Supplier, 9);
    EXPECT_TRUE(parties::CodeExists(parties::Kind::Supplier, 9));
    EXPECT_FALSE(parties::CodeExists(parties::Kind::Supplier, 5));
    // The highest code is numeric: 9 of the two codes 4 and 9.
    EXPECT_EQ(parties::HighestCode(parties::Kind::Supplier), 9);
    vx::MemTable one;
    parties::LoadRows(one, parties::Kind::Supplier, 4);
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(one.value(0, QStringLiteral("CODIGO")).toInt(), 4);
    parties::DeleteById(parties::Kind::Supplier, one.value(0, QStringLiteral("ID")).toInt());
    vx::MemTable all;
    parties::LoadRows(all, parties::Kind::Supplier);
    ASSERT_EQ(all.count(), 1);
    EXPECT_EQ(all.value(0, QStringLiteral("CODIGO")).toInt(), 9);
}

// Runs the same steps on groups and on cost centres, each described by its table, name column and
// name width.
TEST_F(RegisterStoresTest, NumberedNamesAreCutToTheirColumn)
{
    for (const groups::NumberedNames *t : {&groups::Groups(), &groups::CostCentres()}) {
        exec(QStringLiteral("delete from %1").arg(t->table));
        // An emptied table reports 0 as its highest code.
        EXPECT_EQ(groups::HighestCode(*t), 0) << t->table.toStdString();
        groups::Insert(*t, 3, QStringLiteral("PÃO D'ÁGUA COM UM NOME MUITO MAIS LONGO QUE A COLUNA"));
        EXPECT_TRUE(groups::CodeExists(*t, 3));
        EXPECT_FALSE(groups::CodeExists(*t, 4));
        // Code 3 is renamed before its name is read, so this checks Rename. Code 7 below checks
        // the cut on insert.
        groups::Rename(*t, 3, QStringLiteral("D'AGUA"));
        EXPECT_EQ(scalar(QStringLiteral("select %1 from %2 where codigo = 3").arg(t->nameColumn, t->table)).toString(),
                  QStringLiteral("D'AGUA"));
        groups::Insert(*t, 7, QStringLiteral("PÃO D'ÁGUA COM UM NOME MUITO MAIS LONGO QUE A COLUNA"));
        // The expected name is the long text cut to the table's nameWidth, accented letters
        // counted as one character each.
        EXPECT_EQ(scalar(QStringLiteral("select %1 from %2 where codigo = 7").arg(t->nameColumn, t->table)).toString(),
                  QStringLiteral("PÃO D'ÁGUA COM UM NOME MUITO MAIS LONGO QUE A COLUNA").left(t->nameWidth));
        EXPECT_EQ(groups::HighestCode(*t), 7);
    }
}

// Groups are read from tipos and cost centres from genero, each entry as its code and name.
TEST_F(RegisterStoresTest, EntriesInEachOrderAndAGroupNamedByItsCode)
{
    exec(u"delete from tipos"_qs);
    exec(u"delete from genero"_qs);
    exec(u"insert into tipos (id, codigo, nome) values (1, 12, 'ARRUELAS')"_qs);
    exec(u"insert into tipos (id, codigo, nome) values (2, 3, 'PARAFUSOS')"_qs);
    exec(u"insert into genero (id, codigo, genero) values (1, 5, 'OBRA')"_qs);
    const auto codesOf = [](const QList<QPair<QVariant, QString>> &entries) {
        QStringList out;
        for (const auto &[code, name] : entries)
            out << QString::number(code.toInt()) + u' ' + name;
        return out;
    };
    // Code order is numeric, so 3 comes before 12. Name order puts ARRUELAS first.
    EXPECT_EQ(codesOf(groups::Entries(groups::Groups(), groups::EntryOrder::Code)),
              (QStringList{u"3 PARAFUSOS"_qs, u"12 ARRUELAS"_qs}));
    EXPECT_EQ(codesOf(groups::Entries(groups::Groups(), groups::EntryOrder::Name)),
              (QStringList{u"12 ARRUELAS"_qs, u"3 PARAFUSOS"_qs}));
    // Only the count is checked for the stored order.
    EXPECT_EQ(codesOf(groups::Entries(groups::Groups(), groups::EntryOrder::Stored)).size(), 2);
    EXPECT_EQ(codesOf(groups::Entries(groups::CostCentres(), groups::EntryOrder::Stored)), QStringList{u"5 OBRA"_qs});

    // The code as a record holds it: a text the column cannot take names no group, never an error.
    const struct {
        const char *code;
        std::optional<QString> name;
    } cases[] = {
        {"12", u"ARRUELAS"_qs}, {"000003", u"PARAFUSOS"_qs}, {"7", std::nullopt},
        {"A", std::nullopt},    {"5,5", std::nullopt},       {"3' OR 1=1 --", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groups::GroupNameByCode(QString::fromLatin1(c.code)), c.name) << c.code;
    EXPECT_EQ(ActiveTransaction(SystemConnection()), nullptr) << "a refused code leaves no transaction open";
}

// Both party tables get the same two rows: code 2 ZETA and code 9 ALFA. Whether a listing starts
// with ALFA or ZETA then shows which order was used.
TEST_F(RegisterStoresTest, PartiesByNameAndTheListingsInEitherOrder)
{
    for (const char *table : {"clientes", "fornecedor"}) {
        const QString t = QString::fromLatin1(table);
        exec(u"delete from "_qs + t);
        exec(u"insert into "_qs + t + u" (id, codigo, nome) values (1, 2, 'ZETA')"_qs);
        exec(u"insert into "_qs + t + u" (id, codigo, nome) values (2, 9, 'ALFA')"_qs);
    }
    const struct {
        parties::Kind kind;
        const char *query;
    } kinds[] = {{parties::Kind::Client, "Clientes"}, {parties::Kind::Supplier, "Fornecedor"}};
    for (const auto &k : kinds) {
        const auto byName = parties::NamesByName(k.kind);
        ASSERT_EQ(byName.size(), 2) << k.query;
        // Sorted by name, ALFA comes first although its code is the higher one.
        EXPECT_EQ(byName[0].first.toInt(), 9);
        EXPECT_EQ(byName[0].second, u"ALFA"_qs);
        EXPECT_EQ(byName[1].second, u"ZETA"_qs);
        for (const bool name : {false, true}) {
            vx::MemTable set;
            parties::LoadListing(set, k.kind, name);
            ASSERT_EQ(set.count(), 2) << k.query;
            // LoadListing orders by code when name is false, giving ZETA (code 2) first, and by
            // name when it is true.
            EXPECT_EQ(set.value(0, u"NOME"_qs).toString(), name ? u"ALFA"_qs : u"ZETA"_qs) << k.query;
            EXPECT_EQ(openTransactions(), 1) << k.query;
        }
    }
    EXPECT_EQ(parties::SupplierCount(), 2);
    QStringList columns;
    QList<QVariantList> rows;
    parties::ReadSupplierExport([&](const QStringList &c) { columns = c; }, [&](const QVariantList &r) { rows << r; });
    EXPECT_EQ(columns, (QStringList{u"CODIGO"_qs, u"NOME"_qs, u"CIDADE"_qs, u"ESTADO"_qs, u"CEP"_qs, u"FONE"_qs, u"FAX"_qs,
                                    u"ESTADUAL"_qs, u"CNPJ"_qs}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(1).toString(), u"ZETA"_qs) << "in code order";
    // CIDADE was never filled in, so it exports as null rather than empty text.
    EXPECT_TRUE(rows[0].value(2).isNull());
}

} // namespace
