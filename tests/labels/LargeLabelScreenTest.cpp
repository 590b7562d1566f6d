// Large barcode labels, driven as a user does: range, copies, labels per row, company text,
// paper; then the preview's page and what a scanner reads off it.
#include "labels/LabelsSupport.h"

#include "core/Session.h"
#include "labels/LargeLabelScreen.h"
#include "base/Paths.h"
#include "labels/TypedCodesScreen.h"
#include "labels/LabelLayoutScreen.h"
#include "support/ScreenDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vx::report;
using partiestest::typeInto;

namespace {

// Five products whose codes cover the cases the screen treats differently: six-digit numbers, a
// 12-digit and a 13-digit number, and a code with letters. One product has no price stored.
class LargeLabels : public labelstest::LabelsTest {
protected:
    void SetUp() override
    {
        LabelsTest::SetUp();
        // The session's company name shows upper-cased in the company box and on every label.
        CompanyName = QStringLiteral("Mercearia Boa Vista");
        addProduct(QStringLiteral("000101"), QStringLiteral("ARROZ TIPO 1 PACOTE 5 KG CAMIL"), 27.9);
        addProduct(QStringLiteral("000102"), QStringLiteral("FEIJAO CARIOCA 1 KG"), 8.45);
        addProduct(QStringLiteral("789123456789"), QStringLiteral("ACUCAR REFINADO"), 4.5);
        // No price is stored here, and the label prints 0,00 for it.
        addProduct(QStringLiteral("7891234567895"), QStringLiteral("CAFE TORRADO 500 G"), QVariant());
        addProduct(QStringLiteral("CX-10"), QStringLiteral("CAIXA DE FOSFOROS"), 0.99);
    }

    // Chooses and confirms; returns the preview's document.
    Document print(TFormEtiqueta &s, int copiesEntry, int perRow, bool a4 = false, bool withoutPrice = false)
    {
        // The capture is set before the confirm click, because the preview opens modally inside
        // that click.
        Document *shown = capturePreview();
        vxtest::showAndActivate(&s);
        // copiesEntry is the combo index: 0 is "01 de cada", 1 is "04 de cada", 2 is "08 de cada".
        vxtest::child<QComboBox>(&s, "ComboBox1")->setCurrentIndex(copiesEntry);
        // perRow picks the radio button by its number, as RadioButton4 for four labels a row,
        // which is the default.
        QTest::mouseClick(vxtest::child<QRadioButton>(&s, "RadioButton", perRow), Qt::LeftButton);
        if (a4)
            vxtest::child<QRadioButton>(&s, "RadioButton6")->setChecked(true);
        vxtest::child<QCheckBox>(&s, "CheckBox1")->setChecked(withoutPrice);
        QTest::mouseClick(vxtest::child<QPushButton>(&s, "BitBtn2"), Qt::LeftButton);
        // Confirming closes the screen before the preview is shown.
        EXPECT_FALSE(s.isVisible());
        return *shown;
    }
};

TEST_F(LargeLabels, ScreenPresets)
{
    TFormEtiqueta s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Etiquetas Codigo de Barra"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit1")->text(), QStringLiteral("000101"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit2")->text(), QStringLiteral("CX-10"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit3")->text(), QStringLiteral("MERCEARIA BOA VISTA"));
    auto *copies = vxtest::child<QComboBox>(&s, "ComboBox1");
    // Sixteen copy counts, from "01 de cada" to "60 de cada".
    ASSERT_EQ(copies->count(), 16);
    EXPECT_EQ(copies->itemText(0), QStringLiteral("01 de cada"));
    EXPECT_EQ(copies->itemText(1), QStringLiteral("04 de cada"));
    EXPECT_EQ(copies->itemText(15), QStringLiteral("60 de cada"));
    EXPECT_EQ(copies->currentIndex(), 0);
    EXPECT_TRUE(vxtest::child<QRadioButton>(&s, "RadioButton4")->isChecked());
    EXPECT_TRUE(vxtest::child<QRadioButton>(&s, "RadioButton5")->isChecked());
    EXPECT_FALSE(vxtest::child<QCheckBox>(&s, "CheckBox1")->isChecked());

    // Leaving a code box writes a number with six digits; other codes are only trimmed.
    vxtest::showAndActivate(&s);
    typeInto(vxtest::child<QLineEdit>(&s, "Edit1"), QStringLiteral("12"));
    vxtest::pressKey(vxtest::child<QLineEdit>(&s, "Edit1"), Qt::Key_Return);
    // Return leaves the box, which pads a numeric code to six digits and moves focus to the
    // range's end box.
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(&s, "Edit2"));
}

TEST_F(LargeLabels, OnePerProductFourPerRowScansBackAsPrinted)
{
    TFormEtiqueta s;
    const Document doc = print(s, 0, 4);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_NEAR(doc.pageSizeMm().width(), 215.9, 0.1);   // Letter
    // Two rows: four consecutive products, then the fifth alone.
    const QStringList rows = labelstest::rowTexts(doc);
    ASSERT_EQ(rows.size(), 2);
    // Each row lists the company lines, then the names cut to 25 characters (so the first name
    // ends after "KG "), then code and price. The product with no price prints 0,00.
    EXPECT_EQ(rows[0].toStdString(), QStringLiteral("MERCEARIA BOA VISTA | MERCEARIA BOA VISTA | MERCEARIA BOA VISTA | "
                                      "MERCEARIA BOA VISTA | ARROZ TIPO 1 PACOTE 5 KG  | FEIJAO CARIOCA 1 KG | "
                                      "ACUCAR REFINADO | CAFE TORRADO 500 G | 000101 27,90 | 000102 8,45 | "
                                      "789123456789 4,50 | 7891234567895 0,00").toStdString());
    EXPECT_EQ(rows[1].toStdString(), "MERCEARIA BOA VISTA | CAIXA DE FOSFOROS | CX-10 0,99");
    // Without a layout file: rows 71 pixels high, columns at 8, 184, 360, 536 pixels, 7 mm top.
    const Page &p = doc.pages[0];
    // Pixels are converted at 96 per inch, so 71 pixels come to about 18.78 mm.
    EXPECT_NEAR(p.bands[0].height, 71 * 25.4 / 96, 1e-6);
    EXPECT_NEAR(p.bands[0].top, 7, 1e-6);
    QList<double> lefts;
    for (const Element &e : p.elements)
        if (e.name.startsWith(QStringLiteral("Nome")) && e.band == 0)
            lefts.append(e.rect.left());
    EXPECT_EQ(lefts.size(), 4);
    const int pixels[] = {8, 184, 360, 536};
    for (int i = 0; i < lefts.size(); ++i)
        EXPECT_NEAR(lefts[i], 10 + pixels[i] * 25.4 / 96, 1e-6);

    // The 13-digit code is EAN-13; the 12-digit code and the others are Code 39.
    EXPECT_EQ(scannedCodes(doc, QStringLiteral("grandes")),
              (QStringList{QStringLiteral("CODE-39:000101"), QStringLiteral("CODE-39:000102"),
                           QStringLiteral("CODE-39:789123456789"), QStringLiteral("EAN-13:7891234567895"),
                           QStringLiteral("CODE-39:CX-10")}));
}

TEST_F(LargeLabels, CopiesAndLabelsPerRow)
{
    struct Case {
        int copiesEntry;
        int perRow;
        int rows;              // printed rows
        QString firstRow;      // the code lines of the first row
    };
    const Case cases[] = {
        // "04 de cada": two rows of the same product per product.
        {1, 4, 10, QStringLiteral("000101 27,90 | 000101 27,90 | 000101 27,90 | 000101 27,90")},
        // "08 de cada" with two a row: three rows each, two labels printed in each.
        {2, 2, 15, QStringLiteral("000101 27,90 | 000101 27,90")},
        // "01 de cada" with three a row: three consecutive products, the fourth place empty.
        {0, 3, 2, QStringLiteral("000101 27,90 | 000102 8,45 | 789123456789 4,50")},
    };
    for (const Case &c : cases) {
        // The trace packs both numbers, so "04 de cada" at four a row shows as 14.
        SCOPED_TRACE(c.copiesEntry * 10 + c.perRow);
        TFormEtiqueta s;
        const Document doc = print(s, c.copiesEntry, c.perRow);
        const QStringList rows = labelstest::rowTexts(doc);
        ASSERT_EQ(rows.size(), c.rows);
        QStringList codes;
        // Only the code-and-price texts are kept. They contain a space and start with 0 or 7,
        // which leaves out the company line and the product names.
        for (const QString &t : rows[0].split(QStringLiteral(" | ")))
            if (t.contains(u' ') && (t.startsWith(u'0') || t.startsWith(u'7')))
                codes.append(t);
        EXPECT_EQ(codes.join(QStringLiteral(" | ")), c.firstRow);
        // With four copies at four a row, the first two rows are the same product, and the third
        // moves on to the next one.
        if (c.copiesEntry == 1) {
            EXPECT_EQ(rows[1], rows[0]);
            EXPECT_NE(rows[2], rows[1]);
        }
    }
}

TEST_F(LargeLabels, WithoutPriceTheCodeLineEndsInABlank)
{
    TFormEtiqueta s;
    // Typed in lower case with an accent, and printed upper-cased as "LOJA DO ZÉ".
    typeInto(vxtest::child<QLineEdit>(&s, "Edit3"), QStringLiteral("loja do zé"));
    const Document doc = print(s, 0, 1, true, true);
    EXPECT_NEAR(doc.pageSizeMm().width(), 210, 0.1);   // A4
    const QStringList rows = labelstest::rowTexts(doc);
    // One label a row gives one row for each of the five products.
    ASSERT_EQ(rows.size(), 5);
    // With the price left out, the code line keeps the blank that would have separated it from the
    // price.
    EXPECT_EQ(rows[0].toStdString(), "LOJA DO ZÉ | ARROZ TIPO 1 PACOTE 5 KG  | 000101 ");
}

TEST_F(LargeLabels, ALayoutFileMovesTheLabelsAndTheirBarcodes)
{
    // Line 1 does not convert: 64 pixels; the others apply as written.
    QFile f(vx::Paths::inEstoque(QStringLiteral("etiqueta1.INI")));
    vx::Paths::ensureDirs();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is written before the screen is built and printed.
    f.write("abc\n20\n200\n380\n560\n12\n18\n9\n");
    f.close();
    TFormEtiqueta s;
    const Document doc = print(s, 0, 4);
    const Page &p = doc.pages[0];
    EXPECT_NEAR(p.bands[0].height, 64 * 25.4 / 96, 1e-6);
    EXPECT_NEAR(p.bands[0].top, 12, 1e-6);
    for (const Element &e : p.elements) {
        if (e.band != 0)
            continue;
        if (e.name == QStringLiteral("Nome2")) {
            // 200 pixels give 10 + 52.92 mm, the third line of the file.
            EXPECT_NEAR(e.rect.left(), 10 + 200 * 25.4 / 96, 1e-6);
            EXPECT_DOUBLE_EQ(e.font.pointSize, 9);
        }
        // The second label's barcode starts where its texts do.
        if (e.name == QStringLiteral("Barra2") && e.kind == Element::Kind::Box) {
            // The small tolerance allows for rounding in the pixel-to-millimetre conversion.
            EXPECT_GE(e.rect.left(), 10 + 200 * 25.4 / 96 - 1e-6);
        }
    }
}

TEST_F(LargeLabels, TheOtherButtonsOpenThePageOfCodesAndTheLayoutDialog)
{
    TFormEtiqueta s;
    typeInto(vxtest::child<QLineEdit>(&s, "Edit3"), QStringLiteral("minha loja"));
    QString heading;
    // Both dialogs are answered with Rejected, so neither blocks the test, and the label screen
    // stays open.
    modals.on(QStringLiteral("TFormEtiqForm"), [&](QDialog &) { return int(QDialog::Rejected); });
    modals.on(QStringLiteral("TFormAjuEti1"), [&](QDialog &d) {
        heading = d.windowTitle();
        return int(QDialog::Rejected);
    });
    vxtest::showAndActivate(&s);
    QTest::mouseClick(vxtest::child<QPushButton>(&s, "BitBtn6"), Qt::LeftButton);
    QTest::mouseClick(vxtest::child<QPushButton>(&s, "BitBtn3"), Qt::LeftButton);
    // BitBtn6 opens the page of typed codes and BitBtn3 opens the layout dialog, recorded in click
    // order.
    EXPECT_EQ(modals.opened, (QStringList{QStringLiteral("TFormEtiqForm"), QStringLiteral("TFormAjuEti1")}));
    EXPECT_EQ(heading, QStringLiteral(".: Ajustar Etiqueta :."));
    EXPECT_TRUE(s.isVisible());
}

TEST_F(LargeLabels, ARangeWithoutProductsPrintsAnEmptySheet)
{
    TFormEtiqueta s;
    // A range that holds no products still gives one page, with no rows and no error.
    typeInto(vxtest::child<QLineEdit>(&s, "Edit1"), QStringLiteral("900000"));
    typeInto(vxtest::child<QLineEdit>(&s, "Edit2"), QStringLiteral("900001"));
    const Document doc = print(s, 0, 4);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_TRUE(labelstest::rowTexts(doc).isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
