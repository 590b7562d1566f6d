// The valued inventory, driven as a user does: date, group and basis, "Imprimir", the preview.
#include "reports/PositionSupport.h"

#include "platform/MaskEdit.h"
#include "reports/InventoryReport.h"

#include <QComboBox>

using namespace positiontest;

namespace {

// Every product's estgeral is set to 99 in SetUp, so any test can tell whether the report
// recomputed the balances.
class InventoryReport : public PositionTest {
protected:
    void SetUp() override
    {
        PositionTest::SetUp();
        addGroup(5, QStringLiteral("FERRAGENS"));
        addGroup(7, QStringLiteral("TINTAS"));
        // The register writes the group unpadded; an older row holds the padded form.
        addProduct({u"000010"_qs, u"PARAFUSO SEXTAVADO"_qs, u"5"_qs, 2.5, 2.0, 4.0});
        addProduct({u"000011"_qs, u"ARRUELA LISA"_qs, u"000005"_qs, 0.1, 0.08, 0.25});
        addProduct({u"000020"_qs, u"TINTA ACRÍLICA 18L"_qs, u"7"_qs, 150, 140, 289.9});
        addProduct({u"000021"_qs, u"ROLO DE LÃ"_qs, u"7"_qs, 12, 11, 25});
        // Each line adds an entry and takes off an exit, so 000010 holds 100 − 20.5 = 79.5 and
        // 000020 holds 3 − 1 = 2.
        addLine(u"000010"_qs, 100, 20.5);
        addLine(u"000011"_qs, 1000, 0);
        addLine(u"000020"_qs, 3, 0);
        addLine(u"000020"_qs, 0, 1);
        // 000021 has no ledger lines: balance 0.
        exec(u"update produtos set estgeral = 99"_qs);   // left by an earlier run
    }
};

} // namespace

TEST_F(InventoryReport, ValuesEachGroupAndKeepsTheDatabaseAtZero)
{
    struct Case {
        const char *basis;
        QString label;
        QStringList lines;
        QStringList groupTotals;
        QString grandTotal;
    };
    // Detail lines run by group and then by name. For C.Medio, 1,000 × 0.08 = 80 and 79.5 × 2.00 =
    // 159 make group 5 total 239; group 7 totals 2 × 140 = 280; the grand total is 519.
    const Case cases[] = {
        {"RadioGroup1Item0", u"C.Medio"_qs,
         {u"000011 | ARRUELA LISA | UN | 1.000,0 | 0,08 | 80,00"_qs,
          u"000010 | PARAFUSO SEXTAVADO | UN | 79,5 | 2,00 | 159,00"_qs,
          u"000021 | ROLO DE LÃ | UN | 0,0 | 11,00 | 0,00"_qs,
          u"000020 | TINTA ACRÍLICA 18L | UN | 2,0 | 140,00 | 280,00"_qs},
         {u"TOTAL | 239,00"_qs, u"TOTAL | 280,00"_qs}, u"TOTAL GERAL | 519,00"_qs},
        {"RadioGroup1Item1", u"Custo"_qs,
         {u"000011 | ARRUELA LISA | UN | 1.000,0 | 0,10 | 100,00"_qs,
          u"000010 | PARAFUSO SEXTAVADO | UN | 79,5 | 2,50 | 198,75"_qs,
          u"000021 | ROLO DE LÃ | UN | 0,0 | 12,00 | 0,00"_qs,
          u"000020 | TINTA ACRÍLICA 18L | UN | 2,0 | 150,00 | 300,00"_qs},
         {u"TOTAL | 298,75"_qs, u"TOTAL | 300,00"_qs}, u"TOTAL GERAL | 598,75"_qs},
        {"RadioGroup1Item2", u"Venda"_qs,
         {u"000011 | ARRUELA LISA | UN | 1.000,0 | 0,25 | 250,00"_qs,
          u"000010 | PARAFUSO SEXTAVADO | UN | 79,5 | 4,00 | 318,00"_qs,
          u"000021 | ROLO DE LÃ | UN | 0,0 | 25,00 | 0,00"_qs,
          u"000020 | TINTA ACRÍLICA 18L | UN | 2,0 | 289,90 | 579,80"_qs},
         {u"TOTAL | 568,00"_qs, u"TOTAL | 579,80"_qs}, u"TOTAL GERAL | 1.147,80"_qs},
    };
    for (const Case &c : cases) {
        TFormInve screen;
        EXPECT_EQ(screen.windowTitle(), u"Relatorio - Inventario"_qs);
        EXPECT_EQ(vxtest::child<vx::MaskEdit>(screen, "MaskEdit2")->maskedText(), u"24/12/25"_qs);
        // Selects the basis radio item before printing.
        choose(screen, c.basis);
        const auto doc = press(screen, "BitBtn2");
        ASSERT_TRUE(doc) << c.basis;
        EXPECT_EQ(doc->bandLines(BandKind::Detail), c.lines);
        // Both stored forms of group 5 print as one group.
        EXPECT_EQ(doc->bandLines(BandKind::GroupHeader),
                  (QStringList{u"CENTRO DE CUSTO : 000005"_qs, u"CENTRO DE CUSTO : 7"_qs}));
        EXPECT_EQ(doc->bandLines(BandKind::GroupFooter), c.groupTotals);
        EXPECT_EQ(doc->bandLines(BandKind::Summary), QStringList{c.grandTotal});
        const QStringList header = doc->pages[0].bandTexts(0);
        EXPECT_EQ(header.first(), u"Controle de Estoque - Inventário"_qs);
        EXPECT_TRUE(header.contains(c.label));
        EXPECT_TRUE(header.contains(u"INVENTÁRIO : 24/12/25"_qs));
        EXPECT_TRUE(header.contains(u"Pagina : 0001"_qs));
        EXPECT_FALSE(header.contains(u"DATA"_qs));
        // After printing, the screen is hidden.
        EXPECT_FALSE(screen.isVisible());
        // Every product's estgeral is back to 0 after the run, replacing the 99 written in SetUp.
        EXPECT_EQ(scalar(u"select count(*) from produtos where estgeral <> 0"_qs).toInt(), 0);
        // Only the Venda run is kept as a PDF.
        if (c.label == u"Venda")
            keepPdf(*doc, u"inventario"_qs);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(InventoryReport, ChosenGroupRestrictsTheReport)
{
    TFormInve screen;
    auto *groups = vxtest::child<QComboBox>(screen, "ComboBox1");
    // Groups are listed with the code padded to six digits, followed by the name.
    ASSERT_EQ(groups->itemText(1), u"000005 - FERRAGENS"_qs);
    groups->setCurrentIndex(1);
    const auto doc = press(screen, "BitBtn2");
    ASSERT_TRUE(doc);
    EXPECT_EQ(firstFields(*doc), (QStringList{u"000011"_qs, u"000010"_qs}));
    // With only group 5 and no basis chosen, the total matches the Custo basis: 100 + 198.75 =
    // 298.75.
    EXPECT_EQ(doc->bandLines(BandKind::Summary), QStringList{u"TOTAL GERAL | 298,75"_qs});
}

TEST_F(InventoryReport, WrongDateIsToldAndNothingRuns)
{
    TFormInve screen;
    vxtest::showAndActivate(&screen);
    // 31 February is not a date, so the check must stop here.
    vxtest::child<vx::MaskEdit>(screen, "MaskEdit2")->setMaskedText(u"31/02/25"_qs);
    EXPECT_FALSE(press(screen, "BitBtn2"));
    EXPECT_EQ(messages.texts(), QStringList{u"Informe a data"_qs});
    EXPECT_EQ(messages.calls[0].title, u"Atenção"_qs);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(vxtest::child<QPushButton>(screen, "BitBtn2")->isEnabled());
    // estgeral is still the 99 written in SetUp.
    EXPECT_EQ(stored(u"000010"_qs), 99);   // nothing was recomputed
}

TEST_F(InventoryReport, PagesAreNumberedFromOne)
{
    // 90 extra products in group 7, with codes 100000 to 100089, force a second page.
    for (int i = 0; i < 90; ++i)
        addProduct({QStringLiteral("1%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("PRODUTO %1").arg(i), u"7"_qs, 1});
    TFormInve screen;
    const auto doc = press(screen, "BitBtn2");
    ASSERT_TRUE(doc);
    ASSERT_GE(doc->pages.size(), 2);
    for (int p = 0; p < doc->pages.size(); ++p)
        EXPECT_TRUE(doc->pages[p].bandTexts(0).contains(QStringLiteral("Pagina : %1").arg(p + 1, 4, 10, QChar(u'0'))));
}
