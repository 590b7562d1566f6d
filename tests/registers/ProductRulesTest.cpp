// The register's rules as plain functions: code normalising, numbering, displays, photo size.
#include "ProductsSupport.h"

#include "base/Paths.h"
#include "registers/ProductRules.h"

using productstest::ProductsTest;

namespace {

// Digit-only input is trimmed and padded to six digits ("12" gives "000012", "0" gives "000000").
// Longer numbers and anything with other characters are only trimmed, keeping inner spaces, commas
// and dots. Values past the int range stay as text.
TEST(ProductRules, NormalisingTheCode)
{
    const struct {
        const char *typed, *expected;
    } cases[] = {
        {"12", "000012"},         {" 12 ", "000012"},     {"1234567", "1234567"}, {"000012", "000012"},
        {"AB1", "AB1"},           {" AB 1 ", "AB 1"},     {"12.5", "12.5"},      {"12,5", "12,5"},
        {"2147483647", "2147483647"}, {"2147483648", "2147483648"}, {"", ""},   {"0", "000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(products::NormaliseCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected)) << c.typed;
}

// Numeric codes are read as a number plus one, without padding ("000123" gives "124"), and may
// pass the 32-bit range; non-numeric or empty codes give no value.
TEST(ProductRules, AutomaticNumbering)
{
    EXPECT_EQ(products::NextAutomaticCode(QStringLiteral("000123")), QStringLiteral("124"));
    EXPECT_EQ(products::NextAutomaticCode(QStringLiteral("999999")), QStringLiteral("1000000"));
    EXPECT_EQ(products::NextAutomaticCode(QStringLiteral("2147483647")), QStringLiteral("2147483648"));
    EXPECT_FALSE(products::NextAutomaticCode(QStringLiteral("ABC")));
    EXPECT_FALSE(products::NextAutomaticCode(QString()));
}

TEST(ProductRules, Displays)
{
    // The margin is (price - cost) / cost: (12.5 - 10) / 10 gives 25,0%; a zero cost gives the
    // fixed "0.0%".
    EXPECT_EQ(products::MarginText(12.5, 10), QStringLiteral("25,0%"));
    EXPECT_EQ(products::MarginText(12.5, 0), QStringLiteral("0.0%"));
    EXPECT_EQ(products::MarginText(0, 0), QStringLiteral("0.0%"));
    EXPECT_EQ(products::MarginText(5, 10), QStringLiteral("-50,0%"));
    // The average cost has two decimals, right-aligned to twelve characters.
    EXPECT_EQ(products::AverageCostText(5), QStringLiteral("        5,00"));
    EXPECT_EQ(products::AverageCostText(1234.5), QStringLiteral("     1234,50"));
    // The count is padded to at least three digits.
    EXPECT_EQ(products::CountText(5), QStringLiteral("Prod Cadastrado.:005"));
    EXPECT_EQ(products::CountText(20000), QStringLiteral("Prod Cadastrado.:20000"));
    EXPECT_EQ(products::StockText(0), QStringLiteral("0,0"));
    EXPECT_EQ(products::StockText(7.5), QStringLiteral("7,5"));
    // Stock keeps at least one decimal and rounds to three at most.
    EXPECT_EQ(products::StockText(1.23456), QStringLiteral("1,235"));
    EXPECT_EQ(products::StockText(-3), QStringLiteral("-3,0"));
}

// Every result fits within 268 by 198.
TEST(ProductRules, PhotoSizes)
{
    const struct {
        int w, h, ew, eh;
    } cases[] = {
        {1000, 750, 268, 188},   // a = 4
        {800, 1200, 133, 198},   // a = 3, h = 400, then d = 6
        {268, 198, 268, 198},
        {402, 100, 268, 50},     // a = N(1.5) = 2, halves away from zero
        {100, 50, 268, 134},     // narrower than 134: a = 0, scaled up by proportion
        {133, 133, 198, 198},    // a = 0 and too tall: 198 high, width by proportion
        {50, 90, 110, 198},      // a = 0, would be 482 high
        {1, 1000, 1, 198},
    };
    for (const auto &c : cases)
        EXPECT_EQ(products::PhotoSize(c.w, c.h), QSize(c.ew, c.eh)) << c.w << "x" << c.h;
    // A zero width gives an empty size.
    EXPECT_TRUE(products::PhotoSize(0, 10).isEmpty());
}

// Only codes that name a plain file inside the images folder get a path; separators, a drive
// colon, dot names, empty codes and wildcards give an empty result.
TEST(ProductRules, PhotoFilesStayInTheImagesFolder)
{
    EXPECT_EQ(products::PhotoFile(QStringLiteral("000012")), vx::Paths::productPhoto(QStringLiteral("000012")));
    EXPECT_EQ(products::PhotoFile(QStringLiteral("D'AGUA")), vx::Paths::productPhoto(QStringLiteral("D'AGUA")));
    for (const char *bad : {"../../X", "A/B", "A\\B", "C:X", "..", ".", "", "A*"})
        EXPECT_TRUE(products::PhotoFile(QString::fromLatin1(bad)).isEmpty()) << bad;
}

class ProductProbesTest : public ProductsTest {};

// InsertCode returns false for an existing code and inserts only the code, leaving nome null; a
// quote in the code is stored as typed.
TEST_F(ProductProbesTest, InsertingACodeThatExistsInsertsNothing)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"));
    EXPECT_FALSE(products::InsertCode(QStringLiteral("000001")));
    EXPECT_TRUE(products::InsertCode(QStringLiteral("D'AGUA")));
    EXPECT_EQ(productCount(QStringLiteral("000001")), 1);
    EXPECT_EQ(productCount(QStringLiteral("D'AGUA")), 1);
    EXPECT_TRUE(column(QStringLiteral("D'AGUA"), QStringLiteral("nome")).isNull());
}

// The widths are read from the database's column definitions, keyed by upper-case column name.
TEST_F(ProductProbesTest, ColumnWidthsComeFromTheDatabase)
{
    const QHash<QString, int> w = products::TextColumnWidths();
    EXPECT_EQ(w.value(QStringLiteral("NOME")), 40);
    EXPECT_EQ(w.value(QStringLiteral("UNIDADE")), 2);
    EXPECT_EQ(w.value(QStringLiteral("EXTENDIDA")), 80);
    EXPECT_EQ(w.value(QStringLiteral("CODIGO")), 14);
}

} // namespace
