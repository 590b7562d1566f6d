// The sale price table: prices with two decimals, by group, the name empty when not found.
#include "reports/PositionSupport.h"

#include "reports/PriceTableReport.h"

#include <QComboBox>

using namespace positiontest;

namespace {
// Checks the sale price table printed by TFormVenda's "BitBtn2" button. Products are seeded with
// group codes stored as "5", "000005" and an unknown "9". The test checks the detail, group
// header, column header and page header bands of the returned document, then runs again with one
// group chosen in the combo box.
class PriceTableReport : public PositionTest {};
} // namespace

TEST_F(PriceTableReport, PricesByGroup)
{
    // Group 5 is stored as "5" on PREGO and as "000005" on ARRUELA. Both land under one header
    // printed as "000005". Group 9 has no group row, so its header name is empty.
    addGroup(5, u"FERRAGENS"_qs);
    addProduct({u"000002"_qs, u"PREGO"_qs, u"5"_qs, 0, 0, 1234.5});
    addProduct({u"000001"_qs, u"ARRUELA"_qs, u"000005"_qs, 0, 0, 0.1});
    addProduct({u"000003"_qs, u"CORDA"_qs, u"9"_qs, 0, 0, 7});

    TFormVenda screen;
    EXPECT_EQ(screen.windowTitle(), u"Tabela de Venda"_qs);
    auto doc = press(screen, "BitBtn2");
    ASSERT_TRUE(doc);
    // Each price prints with two decimals, a comma and no thousands separator: 0.1 becomes "0,10"
    // and 1234.5 becomes "1234,50".
    EXPECT_EQ(doc->bandLines(BandKind::Detail),
              (QStringList{u"000001 | REF-000001 | ARRUELA | UN | 0,10"_qs, u"000002 | REF-000002 | PREGO | UN | 1234,50"_qs,
                           u"000003 | REF-000003 | CORDA | UN | 7,00"_qs}));
    EXPECT_EQ(doc->bandLines(BandKind::GroupHeader),
              (QStringList{u"CENTRO DE CUSTO : 000005 | FERRAGENS"_qs, u"CENTRO DE CUSTO : 9 | "_qs}));
    EXPECT_EQ(doc->bandLines(BandKind::ColumnHeader), QStringList{u"CODIGO | REF. | PRODUTO | Und | VENDA"_qs});
    const QStringList header = doc->pages[0].bandTexts(0);
    EXPECT_EQ(header.first(), u"Controle de Estoque - Tabela de Venda"_qs);
    EXPECT_TRUE(header.contains(u"24/12/25"_qs));
    // The date stands alone at the top right: no "DATA" before it, and no time.
    EXPECT_FALSE(header.contains(u"DATA"_qs)) << header.join(u" | "_qs).toStdString();
    // The date may appear only as its own text, never followed by a time such as "24/12/25
    // 14:03:07".
    EXPECT_TRUE(std::none_of(header.begin(), header.end(), [](const QString &t) { return t.startsWith(u"24/12/25 "_qs); }));
    const auto &p = doc->pages[0];
    // The first element of the first detail band is printed at 9 points.
    EXPECT_DOUBLE_EQ(p.elements[p.bands[p.bandsOf(BandKind::Detail).first()].firstElement].font.pointSize, 9);
    keepPdf(*doc, u"tabela-venda"_qs);

    // Index 1 keeps only group 5. Its two products are filed under both stored forms, so CORDA in
    // group 9 drops out.
    TFormVenda chosen;
    vxtest::showAndActivate(&chosen);
    vxtest::child<QComboBox>(chosen, "ComboBox1")->setCurrentIndex(1);
    doc = press(chosen, "BitBtn2");
    ASSERT_TRUE(doc);
    EXPECT_EQ(firstFields(*doc), (QStringList{u"000001"_qs, u"000002"_qs}));
}
