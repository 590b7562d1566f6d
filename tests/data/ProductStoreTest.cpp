// The products store: the one rule for a typed product code, and the read of a product by code.
#include "data/LedgerFixture.h"

#include "data/DataModule.h"
#include "core/DataScope.h"
#include "base/MemTable.h"
#include "data/ProductStore.h"

using stocktest::LedgerTest;

namespace {

// Each typed text must come out as the stored code. Blank text gives the empty code and
// surrounding whitespace is trimmed. An optional sign and digits that fit in 32 bits are padded to
// six digits: " 12 " trims to "12", which reads as 12 and pads to "000012", while "-5" keeps its
// sign in front of the padding. Every other text is kept, trimmed, exactly as typed, with its
// case. A code of thirteen digits is past 32 bits, so it stays as text and its leading zero
// survives.
TEST(ProductCode, TypedCodeBecomesTheStoredCode)
{
    const struct {
        const char *typed, *stored;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"12", "000012"},
        {" 12 ", "000012"},
        {"\t12\n", "000012"},
        {"000012", "000012"},
        {"0", "000000"},
        {"+5", "000005"},
        {"-5", "-000005"},          // as the product register has always stored it
        {"1234567", "1234567"},     // more digits are kept
        {"2147483647", "2147483647"},
        {"2147483648", "2147483648"},   // beyond 32 bits: a code of text
        {"7891234567895", "7891234567895"},   // an EAN-13 bar code
        {"0789123456789", "0789123456789"},   // its leading zero stays
        {"5,0", "5,0"},             // not a whole number as typed
        {"12.5", "12.5"},
        {"1e3", "1e3"},
        {"$1F", "$1F"},             // not read as hexadecimal
        {"0x1F", "0x1F"},
        {"ABC", "ABC"},
        {"abc", "abc"},
        {" AB 1 ", "AB 1"},
        {"12A", "12A"},
        {"1 2", "1 2"},
        {"/12", "/12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(products::NormaliseCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored))
            << '"' << c.typed << '"';
}

// Adds nothing to LedgerTest; the fixture's exec, addProduct, scalar and openTransactions helpers
// are used as they are.
class ProductStoreTest : public LedgerTest {};

// One product is read by its exact stored code, with the supplier's name taken from the fornecedor
// row whose codigo equals the product's fornecedor (7 gives ATACADO SUL). A second product with a
// text code checks that letters are found as stored.
TEST_F(ProductStoreTest, ReadsAProductByItsStoredCode)
{
    exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (GEN_ID(FORNE,1), 7, 'ATACADO SUL')"));
    exec(QStringLiteral("insert into produtos (id, codigo, nome, unidade, locacao, classe, custo, medio, valor, minimo, "
                        "fornecedor) values (GEN_ID(PRODUTO,1), '000012', 'ARROZ', 'KG', 'A1', '000002', 4.5, 4.25, "
                        "7.9, 3, 7)"));
    addProduct(QStringLiteral("ABC"), QStringLiteral("FEIJAO"));

    // " 12" normalises to "000012", the codigo inserted above, so typed and stored codes meet only
    // through NormaliseCode.
    const auto p = products::ProductByCode(products::NormaliseCode(QStringLiteral(" 12")));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->code, QStringLiteral("000012"));
    EXPECT_EQ(p->name, QStringLiteral("ARROZ"));
    EXPECT_EQ(p->unit, QStringLiteral("KG"));
    EXPECT_EQ(p->location, QStringLiteral("A1"));
    // The group comes from the classe column.
    EXPECT_EQ(p->group, QStringLiteral("000002"));
    EXPECT_EQ(p->cost, 4.5);
    EXPECT_EQ(p->average, 4.25);
    EXPECT_EQ(p->price, 7.9);
    EXPECT_EQ(p->minimum, 3);
    EXPECT_EQ(p->supplier, 7);
    EXPECT_EQ(p->supplierName, QStringLiteral("ATACADO SUL"));

    const auto text = products::ProductByCode(QStringLiteral("ABC"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name, QStringLiteral("FEIJAO"));
    EXPECT_FALSE(products::ProductByCode(QStringLiteral("12")));   // only the stored code
    // Case counts: "abc" does not find the product stored as "ABC".
    EXPECT_FALSE(products::ProductByCode(QStringLiteral("abc")));
    EXPECT_FALSE(products::ProductByCode(QStringLiteral("000013")));
}

// Columns left null come back as empty text, zero or no supplier. A supplier code with no
// fornecedor row still reads back as its number, with an empty name.
TEST_F(ProductStoreTest, NullColumnsReadAsNothing)
{
    exec(QStringLiteral("insert into produtos (id, codigo) values (GEN_ID(PRODUTO,1), '000020')"));
    exec(QStringLiteral("insert into produtos (id, codigo, fornecedor) values (GEN_ID(PRODUTO,1), '000021', 99)"));

    const auto p = products::ProductByCode(QStringLiteral("000020"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, QString());
    EXPECT_EQ(p->cost, 0);
    EXPECT_EQ(p->price, 0);
    EXPECT_EQ(p->minimum, 0);
    // A null fornecedor gives no supplier at all, not supplier 0.
    EXPECT_FALSE(p->supplier);
    EXPECT_EQ(p->supplierName, QString());

    const auto unknownSupplier = products::ProductByCode(QStringLiteral("000021"));
    ASSERT_TRUE(unknownSupplier);
    EXPECT_EQ(unknownSupplier->supplier, 99);
    EXPECT_EQ(unknownSupplier->supplierName, QString());
}

// An old database holds products saved with an empty code and with none: a blank code still
// finds no product; nor does a code longer than the column.
TEST_F(ProductStoreTest, ABlankCodeIsNoProduct)
{
    // Two products with a blank codigo, one empty and one null, must stay unreachable from a blank
    // lookup.
    exec(QStringLiteral("insert into produtos (id, codigo, nome) values (GEN_ID(PRODUTO,1), '', 'SEM CODIGO')"));
    exec(QStringLiteral("insert into produtos (id, codigo, nome) values (GEN_ID(PRODUTO,1), null, 'CODIGO NULO')"));
    // "   " must not reach the row whose code is the empty text either.
    for (const char *blank : {"", "   "})
        EXPECT_FALSE(products::ProductByCode(QString::fromUtf8(blank))) << '"' << blank << '"';
    // Longer than the column: no product, and no refusal of the statement either.
    EXPECT_FALSE(products::ProductByCode(QStringLiteral("0000000000000012345")));
}

// Accented names come back as written, whatever character set the database keeps them in.
TEST_F(ProductStoreTest, ReadsAccentedNames)
{
    // The name holds characters outside plain ASCII, so a wrong character-set conversion on the
    // way in or out would change it.
    addProduct(QStringLiteral("000030"), QStringLiteral("AÇÚCAR CRISTAL MÉDIO"));
    const auto p = products::ProductByCode(QStringLiteral("000030"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, QStringLiteral("AÇÚCAR CRISTAL MÉDIO"));
}

TEST_F(ProductStoreTest, ReadsOnTheGivenConnection)
{
    addProduct(QStringLiteral("000040"), QStringLiteral("SAL"));
    // The connection is passed explicitly; the product the fixture added is visible on it.
    const auto p = products::ProductByCode(QStringLiteral("000040"), &SystemConnection());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, QStringLiteral("SAL"));
}

// Lists the CODIGO column in the set's row order. Callers sort it when the order is not part of
// what they check.
QStringList codesOf(const vx::MemTable &set)
{
    QStringList codes;
    for (int r = 0; r < set.count(); ++r)
        codes << set.value(r, QStringLiteral("CODIGO")).toString();
    return codes;
}

// What the lookup types is a pattern, bound: quotes are letters, and a pattern longer than the
// column finds nothing instead of a refused statement.
TEST_F(ProductStoreTest, SearchesNamesAndCodesByPattern)
{
    addProduct(QStringLiteral("000101"), QStringLiteral("CAIXA D'AGUA"));
    addProduct(QStringLiteral("000102"), QStringLiteral("PARAFUSO"));
    addProduct(QStringLiteral("ABC"), QStringLiteral("PARAFUSO ABC"));
    // byCode picks whether the pattern is matched against the code or the name. The pattern is
    // passed as typed, with its own % wildcards.
    const struct {
        bool byCode;
        const char *pattern;
        QStringList codes;
    } cases[] = {
        {false, "%D'AGUA%", {QStringLiteral("000101")}},
        {false, "%PARAFUSO%", {QStringLiteral("000102"), QStringLiteral("ABC")}},
        {true, "%0001%", {QStringLiteral("000101"), QStringLiteral("000102")}},
        {true, "%AB%", {QStringLiteral("ABC")}},
        {false, "%' OR 1=1 --%", {}},
        {true, "%00000000000000000000000000000101%", {}},
        {false, "%NOME MUITO MAIS LONGO DO QUE A COLUNA DE NOMES DOS PRODUTOS GUARDA%", {}},
    };
    for (const auto &c : cases) {
        vx::MemTable set;
        ASSERT_NO_THROW(products::Search(set, c.byCode, QString::fromUtf8(c.pattern))) << c.pattern;
        // Sorted because the order Search returns rows in is not what this test checks.
        QStringList found = codesOf(set);
        found.sort();
        EXPECT_EQ(found, c.codes) << c.pattern;
    }
    // The store keeps the lookup's own statement; nothing stays open.
    EXPECT_EQ(products::LastSearch().sql, QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE NOME LIKE cast(? as varchar(1000))"));
    EXPECT_EQ(products::LastSearch().values,
              QVariantList{QStringLiteral("%NOME MUITO MAIS LONGO DO QUE A COLUNA DE NOMES DOS PRODUTOS GUARDA%")});
    // Checked once, after all seven searches, so any search that left its own transaction open
    // would raise the count.
    EXPECT_EQ(openTransactions(), 1);
}

// Only four codes exist once the table is emptied, so the range and every result are known
// exactly.
TEST_F(ProductStoreTest, ReadsARangeOfCodes)
{
    exec(QStringLiteral("delete from produtos"));
    for (const char *code : {"000001", "000002", "000003", "ABC"})
        addProduct(QString::fromLatin1(code), QStringLiteral("P"));
    // The lowest and highest codes in text order, where digits sort before letters: "000001" to
    // "ABC".
    EXPECT_EQ(products::CodeRange(), std::pair(QStringLiteral("000001"), QStringLiteral("ABC")));
    const struct {
        const char *first, *last;
        QStringList codes;
    } cases[] = {
        {"000002", "000003", {QStringLiteral("000002"), QStringLiteral("000003")}},
        {"000003", "000002", {}},
        {"", "ZZZZZZZZZZZZZZZZZZZZZZZZZ", {QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003"),
                                            QStringLiteral("ABC")}},
        {"000002'", "000003", {QStringLiteral("000003")}},
    };
    for (const auto &c : cases) {
        vx::MemTable set;
        ASSERT_NO_THROW(products::LoadCodeRange(set, QString::fromLatin1(c.first), QString::fromLatin1(c.last))) << c.first;
        // Not sorted here: the rows must come back in ascending code order.
        EXPECT_EQ(codesOf(set), c.codes) << c.first << " - " << c.last;
    }
}

// InsertCode returns true when it adds the code and false when the code already exists. DeleteRow
// likewise returns false the second time, and a code longer than the column is just absent.
TEST_F(ProductStoreTest, InsertsACodeOnlyOnce)
{
    EXPECT_TRUE(products::InsertCode(QStringLiteral("D'AGUA")));
    EXPECT_FALSE(products::InsertCode(QStringLiteral("D'AGUA")));
    EXPECT_TRUE(products::CodeExists(QStringLiteral("D'AGUA")));
    EXPECT_FALSE(products::CodeExists(QStringLiteral("0000000000000012345")));
    const int before = products::Count();
    // The id is read from the table, because InsertCode only reports whether it added a row.
    const qint64 id = scalar(QStringLiteral("select id from produtos where codigo = ?"), {QStringLiteral("D'AGUA")}).toLongLong();
    EXPECT_TRUE(products::DeleteRow(id));
    EXPECT_FALSE(products::DeleteRow(id));
    EXPECT_EQ(products::Count(), before - 1);
}

// ReadExport calls the first callback with the column names and the second once per product. The
// header says GRUPO for what the classe column holds, a null medio stays null, and a semicolon
// inside a name stays in the value.
TEST_F(ProductStoreTest, TheExportListHoldsEveryProduct)
{
    exec(QStringLiteral("insert into produtos (id, codigo, nome, valor, classe, unidade, custo, medio) "
                        "values (GEN_ID(PRODUTO,1), '999998', 'LIXA; FINA', 3.5, '000002', 'UN', 1.25, null)"));
    QStringList columns;
    QList<QVariantList> rows;
    products::ReadExport([&](const QStringList &c) { columns = c; }, [&](const QVariantList &r) { rows << r; });
    EXPECT_EQ(columns, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR"),
                                    QStringLiteral("GRUPO"), QStringLiteral("UNIDADE"), QStringLiteral("CUSTO"),
                                    QStringLiteral("MEDIO")}));
    // One exported row per product, whatever rows the fixture had already.
    EXPECT_EQ(rows.size(), products::Count());
    QStringList codes;
    for (const QVariantList &r : rows)
        codes << r.value(0).toString();
    // The row is found by its code, since this test does not fix the export's order.
    const qsizetype at = codes.indexOf(QStringLiteral("999998"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(rows[at].value(1).toString(), QStringLiteral("LIXA; FINA"));
    EXPECT_DOUBLE_EQ(rows[at].value(2).toDouble(), 3.5);
    EXPECT_EQ(rows[at].value(3).toString(), QStringLiteral("000002"));
    EXPECT_TRUE(rows[at].value(6).isNull());
}

} // namespace
