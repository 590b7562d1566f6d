// The kits store: kits and their lines by code, bound; a code longer than the column is no kit.
#include "kits/KitRules.h"
#include "kits/KitsSupport.h"
#include "platform/MemTable.h"

namespace {

class KitStoreTest : public kitstest::KitsTest {};

TEST_F(KitStoreTest, KitsAndLinesByCode)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO"), 2);
    addKit(QStringLiteral("K'1"), QStringLiteral("KIT ASPAS"), 0);
    kits::AddKitLine(QStringLiteral("K'1"), QStringLiteral("000001"), QStringLiteral("PARAFUSO COM NOME LONGO DEMAIS"), 2.5);
    kits::AddKitLine(QStringLiteral("K'1"), QStringLiteral("000099"), QStringLiteral("SUMIU"), 1);

    const struct {
        const char *code;
        bool exists;
        int lines;
    } cases[] = {{"K'1", true, 2}, {"K", false, 0}, {"K'1' OR 1=1", false, 0}, {"UM CODIGO LONGO DEMAIS", false, 0}};
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(kits::KitExists(code), c.exists) << c.code;
        vx::MemTable lines;
        ASSERT_NO_THROW(kits::LoadKitLines(lines, code)) << c.code;
        EXPECT_EQ(lines.count(), c.lines) << c.code;
        if (c.lines == 2) {
            EXPECT_EQ(lines.value(0, QStringLiteral("NOME")).toString(), QStringLiteral("PARAFUSO COM NOME L"));
            EXPECT_EQ(kits::CompositionCost(lines), 5.0) << "a product no longer there costs nothing";
        }
    }
    const int id = scalar(QStringLiteral("select id from kitmaster where codigo = ?"), {QStringLiteral("K'1")}).toInt();
    EXPECT_TRUE(kits::DeleteKit(id, QStringLiteral("K'1")));
    EXPECT_FALSE(kits::DeleteKit(id, QStringLiteral("K'1")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitprod where codigo = ?"), {QStringLiteral("K'1")}).toInt(), 0);
}

} // namespace
