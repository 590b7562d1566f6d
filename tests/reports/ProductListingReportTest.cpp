// The product listing: order, group with both stored forms, the group name or "-".
#include "reports/PositionSupport.h"

#include "reports/ProductListingReport.h"

#include <QComboBox>

using namespace positiontest;

namespace {
// Checks the product listing printed by TFormListGeral. Products are seeded with padded, unpadded,
// missing and unknown group codes and the default or an explicit unit. The test checks detail,
// group header, column header and page header bands, that the screen hides after printing, and a
// second run restricted to one group and ordered by name.
class ProductListingReport : public PositionTest {};
} // namespace

TEST_F(ProductListingReport, ListsByGroupInEitherOrder)
{
    addGroup(5, u"FERRAGENS"_qs);
    addGroup(12, u"ABRASIVOS"_qs);
    addProduct({u"000003"_qs, u"BUCHA"_qs, u"5"_qs});
    addProduct({u"000001"_qs, u"PREGO"_qs, u"000005"_qs});
    addProduct({u"000002"_qs, u"LIXA"_qs, u"12"_qs});
    // AVULSO has no group and unit "KG". The other products fall back to "UN".
    addProduct({u"000009"_qs, u"AVULSO"_qs, QString(), 0, 0, 0, 0, {}, u"KG"_qs});
    addProduct({u"000008"_qs, u"ÓRFÃO"_qs, u"44"_qs});

    TFormListGeral screen;
    EXPECT_EQ(screen.windowTitle(), u"Listagem Geral dos Produtos"_qs);
    EXPECT_TRUE(vxtest::child<QPushButton>(screen, "BitBtn2")->toolTip().startsWith(u"Imprimir Relatorio\n"_qs));
    auto *groups = vxtest::child<QComboBox>(screen, "ComboBox1");
    // The list is sorted by name, so ABRASIVOS sits before FERRAGENS and index 2 below is group 5.
    EXPECT_EQ(groups->itemText(1), u"000012 - ABRASIVOS"_qs);   // by name
    auto doc = press(screen, "BitBtn2");
    ASSERT_TRUE(doc);
    // Groups follow the expected header order: no group shown as " | -", then 000005, 12, and 44.
    // Group 44 has no row, so its name is empty. Inside group 5, PREGO (000001) precedes BUCHA
    // (000003).
    EXPECT_EQ(doc->bandLines(BandKind::Detail),
              (QStringList{u"000009 | AVULSO | KG"_qs, u"000001 | PREGO | UN"_qs, u"000003 | BUCHA | UN"_qs,
                           u"000002 | LIXA | UN"_qs, u"000008 | ÓRFÃO | UN"_qs}));
    EXPECT_EQ(doc->bandLines(BandKind::GroupHeader),
              (QStringList{u"CENTRO DE CUSTO :  | -"_qs, u"CENTRO DE CUSTO : 000005 | FERRAGENS"_qs,
                           u"CENTRO DE CUSTO : 12 | ABRASIVOS"_qs, u"CENTRO DE CUSTO : 44 | "_qs}));
    EXPECT_EQ(doc->bandLines(BandKind::ColumnHeader), QStringList{u"CODIGO | PRODUTO | Unidade"_qs});
    EXPECT_TRUE(doc->pages[0].bandTexts(0).contains(u"Controle de Estoque - Listagem Geral dos Produtos"_qs));
    EXPECT_FALSE(screen.isVisible());
    keepPdf(*doc, u"listagem-geral"_qs);

    TFormListGeral chosen;
    vxtest::showAndActivate(&chosen);
    vxtest::child<QComboBox>(chosen, "ComboBox1")->setCurrentIndex(2);   // 000005 - FERRAGENS
    // The second order option sorts by name, so BUCHA comes before PREGO even though its code is
    // higher.
    choose(chosen, "RadioGroup1Item1");
    doc = press(chosen, "BitBtn2");
    ASSERT_TRUE(doc);
    EXPECT_EQ(firstFields(*doc), (QStringList{u"000003"_qs, u"000001"_qs}));
}
