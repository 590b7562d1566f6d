// The kits store: kits and their lines by code, bound; a code longer than the column is no kit.
#include "kits/KitRules.h"
#include "data/KitStore.h"
#include "kits/KitsSupport.h"
#include "base/MemTable.h"

namespace {

// The fixture adds nothing of its own. It inherits the product and kit seeding helpers, and the
// exec and scalar query helpers, from KitsTest.
class KitStoreTest : public kitstest::KitsTest {};

TEST_F(KitStoreTest, KitsAndLinesByCode)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), 2);
    addKit(QStringLiteral("K'1"), QStringLiteral("KIT ASPAS"), 0);
    // The line's name is longer than the column. Below it reads back as its first 19 characters,
    // "PARAFUSO COM NOME L". The quantity 2.5 feeds the cost check.
    kits::AddKitLine(QStringLiteral("K'1"), QStringLiteral("000001"), QStringLiteral("PARAFUSO COM NOME LONGO DEMAIS"), 2.5);
    // Product 000099 is never added, so this kit line points at a product that does not exist.
    kits::AddKitLine(QStringLiteral("K'1"), QStringLiteral("000099"), QStringLiteral("SUMIU"), 1);

    // Each case gives a code, whether KitExists must report it, and how many lines LoadKitLines
    // must return. "K" is a prefix of the real code and must not match it. The quoted code with an
    // OR clause must match nothing, so the code is compared as a bound value and never becomes
    // part of the SQL text.
    const struct {
        const char *code;
        bool exists;
        int lines;
    } cases[] = {{"K'1", true, 2}, {"K", false, 0}, {"K'1' OR 1=1", false, 0}, {"UM CODIGO LONGO DEMAIS", false, 0}};
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(kits::KitExists(code), c.exists) << c.code;
        vx::MemTable lines;
        // A code longer than the column must not throw. It simply loads zero rows.
        ASSERT_NO_THROW(kits::LoadKitLines(lines, code)) << c.code;
        EXPECT_EQ(lines.count(), c.lines) << c.code;
        // Only "K'1" has two lines, so the name and cost checks run for that case alone.
        if (c.lines == 2) {
            EXPECT_EQ(lines.value(0, QStringLiteral("NOME")).toString(), QStringLiteral("PARAFUSO COM NOME L"));
            // The expected cost is 2.5 × 2 = 5.0 for the line of product 000001, plus nothing for
            // the line of 000099.
            EXPECT_EQ(kits::CompositionCost(lines), 5.0) << "a product no longer there costs nothing";
        }
    }
    // The id comes from GEN_ID, so the test reads it back by code rather than assuming a value.
    const int id = scalar(QStringLiteral("select id from kitmaster where codigo = ?"), {QStringLiteral("K'1")}).toInt();
    EXPECT_TRUE(kits::DeleteKit(id, QStringLiteral("K'1")));
    // Deleting the same id and code a second time returns false because the kit is already gone.
    EXPECT_FALSE(kits::DeleteKit(id, QStringLiteral("K'1")));
    // Deleting the kit also removes its kitprod lines.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitprod where codigo = ?"), {QStringLiteral("K'1")}).toInt(), 0);
}

TEST_F(KitStoreTest, AllLinesInTheOrderAddedAndEachKitsLinesWithTheirCost)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), 2);
    addProduct(QStringLiteral("000002"), QStringLiteral("PORCA"), 0.5);
    // B is added before A, so the expected order follows insertion and not code order.
    addKit(QStringLiteral("B"), QStringLiteral("KIT B"), 0);
    addKit(QStringLiteral("A"), QStringLiteral("KIT A"), 0);
    kits::AddKitLine(QStringLiteral("B"), QStringLiteral("000002"), QStringLiteral("PORCA"), 4);
    kits::AddKitLine(QStringLiteral("A"), QStringLiteral("000001"), QStringLiteral("PARAFUSO"), 2);
    // B's second line comes after A's line, so LoadAllLines must interleave the kits in the order
    // the lines were added.
    kits::AddKitLine(QStringLiteral("B"), QStringLiteral("000099"), QStringLiteral("SUMIU"), 1);

    vx::MemTable all;
    kits::LoadAllLines(all);
    QStringList seen;
    for (int r = 0; r < all.count(); ++r)
        seen << all.value(r, QStringLiteral("CODIGO")).toString() + u':' + all.value(r, QStringLiteral("CODPROD")).toString();
    EXPECT_EQ(seen, (QStringList{u"B:000002"_qs, u"A:000001"_qs, u"B:000099"_qs}));

    // Each case gives a kit, its products in order and the cost expected per line. A null QVariant
    // marks a line whose product is missing.
    const struct {
        const char *kit;
        QStringList products;
        QList<QVariant> costs;
    } cases[] = {
        {"B", {u"000002"_qs, u"000099"_qs}, {0.5, QVariant()}},
        {"A", {u"000001"_qs}, {2.0}},
        {"C", {}, {}},
        {"UM CODIGO LONGO DEMAIS", {}, {}},
    };
    for (const auto &c : cases) {
        vx::MemTable lines;
        // Kit "C" was never added, and the long code exceeds the column. Both must load zero rows
        // without throwing.
        ASSERT_NO_THROW(kits::LoadLinesWithCost(lines, QString::fromLatin1(c.kit))) << c.kit;
        ASSERT_EQ(lines.count(), c.products.size()) << c.kit;
        for (int r = 0; r < lines.count(); ++r) {
            EXPECT_EQ(lines.value(r, QStringLiteral("CODPROD")).toString(), c.products[r]) << c.kit;
            const QVariant cost = lines.value(r, QStringLiteral("CUSTO"));
            // Nullness is compared first, because CUSTO for a missing product comes back null
            // rather than zero.
            EXPECT_EQ(cost.isNull(), c.costs[r].isNull()) << c.kit << " line " << r;
            if (!c.costs[r].isNull()) {
                EXPECT_DOUBLE_EQ(cost.toDouble(), c.costs[r].toDouble()) << c.kit;
            }
        }
    }
}

} // namespace
