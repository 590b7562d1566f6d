// Small labels, five a row, with the Code 39 symbol where a Code 39 font is named.
#include "labels/LabelsSupport.h"

#include "labels/SmallLabelScreen.h"
#include "base/Paths.h"
#include "support/ScreenDriver.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vx::report;
using partiestest::typeInto;

namespace {

// Seven products, 000201 to 000207, priced in steps of 1.5, plus a 13-digit code with no price.
class SmallLabels : public labelstest::LabelsTest {
protected:
    void SetUp() override
    {
        LabelsTest::SetUp();
        for (int i = 1; i <= 7; ++i)
            addProduct(QStringLiteral("0002%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("PRODUTO NUMERO %1 DA LOJA").arg(i),
                       i * 1.5);
        addProduct(QStringLiteral("7891234567895"), QStringLiteral("CAFE"), QVariant());
    }
};

TEST_F(SmallLabels, FivePerRowWithTheCode39Symbol)
{
    TFormEtiqsimples s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral(".: Etiquetas Simples"));
    // The range boxes start at the lowest and highest codes in text order, which is why the
    // 13-digit code closes the range.
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit1")->text(), QStringLiteral("000201"));
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit2")->text(), QStringLiteral("7891234567895"));
    Document *shown = capturePreview();
    vxtest::showAndActivate(&s);
    // RadioButton6 chooses A4, as the 210 mm width checked below shows.
    vxtest::child<QRadioButton>(&s, "RadioButton6")->setChecked(true);
    QTest::mouseClick(vxtest::child<QPushButton>(&s, "BitBtn2"), Qt::LeftButton);
    EXPECT_FALSE(s.isVisible());
    const Document doc = *shown;
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_NEAR(doc.pageSizeMm().width(), 210, 0.1);
    const QStringList rows = labelstest::rowTexts(doc);
    // Eight products at five a row give two rows, the second holding three labels.
    ASSERT_EQ(rows.size(), 2);
    // The name cut at 15 characters, the price "#0.00"; a price that is not set prints 0.
    EXPECT_EQ(rows[0].toStdString(), "PRODUTO NUMERO  | PRODUTO NUMERO  | PRODUTO NUMERO  | PRODUTO NUMERO  | "
                                     "PRODUTO NUMERO  | R$ 1,50 | R$ 3,00 | R$ 4,50 | R$ 6,00 | R$ 7,50");
    EXPECT_EQ(rows[1].toStdString(), "PRODUTO NUMERO  | PRODUTO NUMERO  | CAFE | R$ 9,00 | R$ 10,50 | R$ 0,00");
    // Without a layout file: rows of 80 pixels, columns at 1, 150, 300, 450, 600, top 12 mm.
    const Page &p = doc.pages[0];
    EXPECT_NEAR(p.bands[0].top, 12, 1e-6);
    EXPECT_NEAR(p.bands[0].height, 80 * 25.4 / 96, 1e-6);
    // Every code is Code 39, the 13-digit one too.
    QStringList expected;
    for (int i = 1; i <= 7; ++i)
        expected.append(QStringLiteral("CODE-39:0002%1").arg(i, 2, 10, QChar(u'0')));
    expected.append(QStringLiteral("CODE-39:7891234567895"));
    EXPECT_EQ(scannedCodes(doc, QStringLiteral("pequenas")), expected);
}

TEST_F(SmallLabels, TheSmallLayoutFileAppliesLineByLine)
{
    vx::Paths::ensureDirs();
    QFile f(vx::Paths::inEstoque(QStringLiteral("etiqueta2.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line sets the row height to 60 pixels. The second gives the first column and, not
    // being a number, falls back to 1 pixel. The ninth gives the 15 mm top.
    f.write("60\nx\n120\n240\n360\n480\n534\n640\n15\n");
    f.close();
    // The form is built straight from a single sheet row, without the screen.
    TFormEtiqSimpQui form({labels::SheetRow{QStringLiteral("1"), {labels::SheetLabel{QStringLiteral("000201"),
                                                                                      QStringLiteral("A"), QStringLiteral("1,00")}}}},
                          false);
    // Layout() builds the document without opening a preview.
    const Document doc = form.Layout();
    const Page &p = doc.pages[0];
    EXPECT_NEAR(p.bands[0].top, 15, 1e-6);
    EXPECT_NEAR(p.bands[0].height, 60 * 25.4 / 96, 1e-6);
    for (const Element &e : p.elements)
        if (e.name == QStringLiteral("Nome1")) {
            EXPECT_NEAR(e.rect.left(), 10 + 1 * 25.4 / 96, 1e-6);   // "x" falls back to 1 pixel
        }
}

TEST_F(SmallLabels, AShortSheetIsOnlyAsLongAsItsRows)
{
    // Under 9 rows the page ends 20 pixels below the last row; from 9 rows on it is the whole sheet.
    const double row = 80 * 25.4 / 96;
    struct Case {
        int rows;
        double height;
    };
    for (const Case &c : {Case{1, 12 + row + 20 * 25.4 / 96}, Case{8, 12 + 8 * row + 20 * 25.4 / 96},
                          Case{9, 297}}) {
        QVector<labels::SheetRow> sheet;
        for (int i = 0; i < c.rows; ++i)
            sheet.append(labels::SheetRow{QString::number(i), {labels::SheetLabel{QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')),
                                                                                QStringLiteral("A"), QStringLiteral("1,00")}}});
        TFormEtiqSimpQui form(sheet, true);
        const Document doc = form.Layout();
        ASSERT_EQ(doc.pages.size(), 1) << c.rows;
        EXPECT_NEAR(doc.pageSizeMm().width(), 210, 0.1) << c.rows;
        EXPECT_NEAR(doc.pageSizeMm().height(), c.height, 0.01) << c.rows;
        // Each sheet row gives one detail line.
        EXPECT_EQ(doc.bandLines(BandKind::Detail).size(), c.rows);
    }
}

} // namespace
