// The Argox roll: three labels across, a number of each product, the last label repeated to
// fill a row; EAN-13 for 13 digits, Code 93 otherwise.
#include "labels/LabelsSupport.h"

#include "core/Session.h"
#include "labels/ArgoxLabelScreen.h"
#include "labels/BarcodeRules.h"
#include "registers/ProductLookup.h"
#include "support/ScreenDriver.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace vx::report;
using partiestest::typeInto;

namespace {

// The fixture seeds four products: two six-digit codes, a 13-digit EAN code and a code that is not
// a number. This covers both barcode kinds and the range bounds.
class ArgoxLabels : public labelstest::LabelsTest {
protected:
    void SetUp() override
    {
        LabelsTest::SetUp();
        // The name is longer than 23 characters so that the cut on the label shows. The third
        // argument reappears as the printed price, as 1.5 shows as "R$ 1,50".
        addProduct(QStringLiteral("000301"), QStringLiteral("DETERGENTE LIQUIDO NEUTRO 500 ML"), 2.39);
        addProduct(QStringLiteral("000302"), QStringLiteral("ESPONJA DUPLA FACE"), 1.5);
        // These 13 digits carry a valid check digit, so the scans below read this code as EAN-13.
        addProduct(QStringLiteral("7891234567895"), QStringLiteral("SABAO EM PO 1 KG"), 12);
        // "AB-7" is not all digits, so it is printed in Code 93.
        addProduct(QStringLiteral("AB-7"), QStringLiteral("PANO DE CHAO"), 5);
    }

    // Types the first code, last code and quantity, then clicks print. It returns the document the
    // screen showed, and checks that printing closed the screen.
    Document print(TFormEtiqueta2 &s, const QString &first, const QString &last, const QString &quantity)
    {
        // The capture is armed before the click, because the preview is produced inside the click
        // handler. The pointer is dereferenced only after the click.
        Document *shown = capturePreview();
        vxtest::showAndActivate(&s);
        typeInto(vxtest::child<QLineEdit>(&s, "Edit1"), first);
        typeInto(vxtest::child<QLineEdit>(&s, "Edit2"), last);
        typeInto(vxtest::child<QLineEdit>(&s, "Edit3"), quantity);
        QTest::mouseClick(vxtest::child<QPushButton>(&s, "BitBtn2"), Qt::LeftButton);
        EXPECT_FALSE(s.isVisible());
        return *shown;
    }
};

TEST_F(ArgoxLabels, ScreenShowsTheSampleBarcode)
{
    TFormEtiqueta2 s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Etiquetas Codigo de Barra / Impressora ARGOX"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit3")->text(), QStringLiteral("1"));
    EXPECT_EQ(partiestest::boxFor(&s, QStringLiteral("Quatidade de Etiqueta de cada")), vxtest::child<QLineEdit>(&s, "Edit3"));
    // The 115 × 86 white canvas matches the sample image. DrawEan13 fills columns 10 to 104 and
    // rows 0 to 85, leaving a 10-pixel white margin on each side.
    QImage expected(115, 86, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        labels::DrawEan13(painter, QStringLiteral("9123435456721"));
    }
    // The pixmap is converted to RGB32 so that the two images compare pixel by pixel in the same
    // format.
    EXPECT_EQ(vxtest::child<QLabel>(&s, "Image1")->pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

TEST_F(ArgoxLabels, SevenLabelsFillThreeRowsAndScanBack)
{
    TFormEtiqueta2 s;
    // Four sponges and four soaps: eight labels, three rows, the last row repeating the last soap.
    const Document doc = print(s, QStringLiteral("000302"), QStringLiteral("7891234567895"), QStringLiteral("4"));
    // Each page is 114.6 × 21.7 mm, one row of three labels.
    EXPECT_NEAR(doc.pageSizeMm().width(), 114.6, 1e-6);
    EXPECT_NEAR(doc.pageSizeMm().height(), 21.7, 1e-6);
    ASSERT_EQ(doc.pages.size(), 3);   // one row a page of the roll
    const QStringList rows = labelstest::rowTexts(doc);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toStdString(), "ESPONJA DUPLA FACE | ESPONJA DUPLA FACE | ESPONJA DUPLA FACE | 000302 | 000302 | "
                                     "000302 | R$ 1,50 | R$ 1,50 | R$ 1,50");
    EXPECT_EQ(rows[2].toStdString(), "SABAO EM PO 1 KG | SABAO EM PO 1 KG | SABAO EM PO 1 KG | 7891234567895 | "
                                     "7891234567895 | 7891234567895 | R$ 12,00 | R$ 12,00 | R$ 12,00");
    // Row 2 holds the fourth sponge and two soaps; row 3 the last two soaps and the last repeated.
    const QString sponge = QStringLiteral("CODE-93:000302"), soap = QStringLiteral("EAN-13:7891234567895");
    // Only codes from 000302 to 7891234567895 are printed. 000301 sorts before that range and AB-7
    // after it. Four sponges, four soaps and one repeat make nine labels.
    const QStringList expected{sponge, sponge, sponge, sponge, soap, soap, soap, soap, soap};
    EXPECT_EQ(scannedCodes(doc, QStringLiteral("argox")), expected);
}

TEST_F(ArgoxLabels, LabelsAndTheirPlaces)
{
    TFormEtiqueta2 s;
    // A quantity that is not a whole number prints one of each.
    const Document doc = print(s, QStringLiteral("301"), QStringLiteral("AB-7"), QStringLiteral("dois"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit1")->text(), QStringLiteral("000301"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit3")->text(), QStringLiteral("1"));
    const QStringList rows = labelstest::rowTexts(doc);
    // Four products at one each make four labels. The second row holds AB-7 plus two repeats of
    // it.
    ASSERT_EQ(rows.size(), 2);
    // The name cut at 23 characters; the fourth product repeated in the second row.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("DETERGENTE LIQUIDO NEUT | ESPONJA"))) << rows[0].toStdString();
    EXPECT_EQ(rows[1].toStdString(), "PANO DE CHAO | PANO DE CHAO | PANO DE CHAO | AB-7 | AB-7 | AB-7 | R$ 5,00 | "
                                     "R$ 5,00 | R$ 5,00");
    // Element placement is checked on the first page only. Positions are written as 2 mm across
    // and 1 mm down plus the element's own place on the label.
    const Page &p = doc.pages[0];
    for (const Element &e : p.elements) {
        if (e.name == QStringLiteral("VALOR2")) {
            EXPECT_TRUE(e.font.bold);
            EXPECT_DOUBLE_EQ(e.font.pointSize, 12);
            EXPECT_EQ(e.align, Align::Right);
            EXPECT_NEAR(e.rect.left(), 2 + 70.9, 1e-6);
            EXPECT_NEAR(e.rect.top(), 1 + 14.0, 1e-6);
        }
        if (e.name == QStringLiteral("Barra1")) {
            // Barra1's width depends on its symbology, so only its bounds are checked: it must
            // stay within the 31.8 mm strip starting 2.6 mm in.
            EXPECT_GE(e.rect.left(), 2 + 2.6 - 1e-6);
            EXPECT_LE(e.rect.right(), 2 + 2.6 + 31.8 + 1e-6);
            EXPECT_NEAR(e.rect.top(), 1 + 7.1, 1e-6);
            EXPECT_NEAR(e.rect.height(), 3.7, 1e-6);
        }
    }
    // There is one scan per label, in order. Only the 13-digit code is read as EAN-13, and AB-7
    // appears three times because of the repeat.
    EXPECT_EQ(scannedCodes(doc, QStringLiteral("argox-codigos")),
              (QStringList{QStringLiteral("CODE-93:000301"), QStringLiteral("CODE-93:000302"),
                           QStringLiteral("EAN-13:7891234567895"), QStringLiteral("CODE-93:AB-7"),
                           QStringLiteral("CODE-93:AB-7"), QStringLiteral("CODE-93:AB-7")}));
}

TEST_F(ArgoxLabels, TheSearchButtonsPutTheChosenCode)
{
    TFormEtiqueta2 s;
    // Two handlers are queued for the same lookup dialog. The first click takes the first handler
    // and the second click takes the next.
    modals.on(QStringLiteral("TFormLcPro"), [](QDialog &) {
        SelectedCode = QStringLiteral("000302");
        return int(QDialog::Accepted);
    });
    modals.on(QStringLiteral("TFormLcPro"), [](QDialog &) {
        SelectedCode = QString();   // the lookup listed nothing
        return int(QDialog::Accepted);
    });
    vxtest::showAndActivate(&s);
    QTest::mouseClick(vxtest::child<QPushButton>(&s, "SpeedButton2"), Qt::LeftButton);
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit2")->text(), QStringLiteral("000302"));
    QTest::mouseClick(vxtest::child<QPushButton>(&s, "SpeedButton1"), Qt::LeftButton);
    // An empty pick leaves Edit1 holding "000301" rather than an empty string.
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit1")->text(), QStringLiteral("000301"));
}

} // namespace
