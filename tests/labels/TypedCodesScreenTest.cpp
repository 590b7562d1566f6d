// The page of typed codes: fifteen fields, each code found a row of four labels.
#include "labels/LabelsSupport.h"

#include "core/Session.h"
#include "labels/TypedCodesScreen.h"
#include "support/ScreenDriver.h"

#include <QPushButton>
#include <QTest>

using namespace vx::report;
using partiestest::typeInto;

namespace {

// One priced product and one 13-digit product with no price. Any other code typed on the page
// finds nothing.
class TypedCodes : public labelstest::LabelsTest {
protected:
    void SetUp() override
    {
        LabelsTest::SetUp();
        addProduct(QStringLiteral("000201"), QStringLiteral("PRODUTO NUMERO 1 DA LOJA"), 1.5);
        addProduct(QStringLiteral("7891234567895"), QStringLiteral("CAFE"), QVariant());
    }
};

TEST_F(TypedCodes, PageOfTypedCodes)
{
    CompanyName = QStringLiteral("Mercearia Boa Vista");
    TFormEtiqForm s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral(".: Imprmir Pagina :."));
    // Each caption "Linha 01" to "Linha 15" labels the box with the same number, Edit1 to Edit15.
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(partiestest::boxFor(&s, QStringLiteral("Linha %1").arg(i, 2, 10, QChar(u'0'))),
                  vxtest::child<QLineEdit>(&s, "Edit", i));
    vxtest::showAndActivate(&s);
    typeInto(vxtest::child<QLineEdit>(&s, "Edit1"), QStringLiteral("201"));
    // Return pads "201" to "000201", as checked after printing, and moves focus to the next field.
    vxtest::pressKey(vxtest::child<QLineEdit>(&s, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(&s, "Edit2"));
    // A code with no product keeps an empty row on the sheet, like a field left blank.
    typeInto(vxtest::child<QLineEdit>(&s, "Edit3"), QStringLiteral("999999"));   // not a product
    typeInto(vxtest::child<QLineEdit>(&s, "Edit4"), QStringLiteral("7891234567895"));
    Document *shown = capturePreview();
    QTest::mouseClick(vxtest::child<QPushButton>(&s, "BitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(vxtest::child<QLineEdit>(&s, "Edit1")->text(), QStringLiteral("000201"));

    const Document doc = *shown;
    const QStringList rows = labelstest::rowTexts(doc);
    // Rows 1 and 2 are the blank field and the unknown code. Row 3 is the 13-digit product.
    ASSERT_EQ(rows.size(), 15);   // every field keeps its row on the sheet
    const std::string label = "MERCEARIA BOA VISTA | MERCEARIA BOA VISTA | MERCEARIA BOA VISTA | MERCEARIA BOA VISTA | "
                              "Cod:000201 | Cod:000201 | Cod:000201 | Cod:000201 | R$:1,50 | R$:1,50 | R$:1,50 | "
                              "R$:1,50 | PRODUTO NUMERO 1 DA LOJA | PRODUTO NUMERO 1 DA LOJA | PRODUTO NUMERO 1 DA LOJA | "
                              "PRODUTO NUMERO 1 DA LOJA";
    EXPECT_EQ(rows[0].toStdString(), label);
    EXPECT_EQ(rows[1], QString());
    EXPECT_EQ(rows[2], QString());
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("MERCEARIA BOA VISTA"))) << rows[3].toStdString();
    // The product with no price prints R$:0,00.
    EXPECT_TRUE(rows[3].contains(QStringLiteral("R$:0,00")));
    const QStringList codes = scannedCodes(doc, QStringLiteral("pagina"));
    QStringList expected;
    for (int i = 0; i < 4; ++i)
        expected.append(QStringLiteral("CODE-39:000201"));
    for (int i = 0; i < 4; ++i)
        expected.append(QStringLiteral("CODE-39:7891234567895"));
    // Four symbols per found product, and none for the empty rows.
    EXPECT_EQ(codes, expected);
}

} // namespace
