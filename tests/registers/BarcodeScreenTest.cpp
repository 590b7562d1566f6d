// The extra barcodes of a product, edited from the product register as a user does.
#include "ProductsSupport.h"
#include "data/Schema.h"
#include "registers/BarcodeScreen.h"
#include "data/BarcodeStore.h"

#include <QLabel>
#include <QTableWidget>

using productstest::ProductsTest;

namespace {

// Fixture with three products; the third has a 13-digit code, so a barcode equal to it collides
// with another product's code.
class BarcodeScreenTest : public ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        UpgradeSchema();
        addProduct(QStringLiteral("000001"), QStringLiteral("LEITE INTEGRAL 1L"), 4.1, 5.99);
        addProduct(QStringLiteral("000002"), QStringLiteral("LEITE DESNATADO 1L"), 4.3, 6.29);
        addProduct(QStringLiteral("7899900001018"), QStringLiteral("CREME DE LEITE 200G"), 3.1, 4.5);
    }
    // Fills the code and factor cells of a row that BtnIncluir must already have added; without
    // that row, item() has nothing to return.
    static void setRow(QTableWidget *grid, int row, const QString &code, const QString &factor)
    {
        grid->item(row, 0)->setText(code);
        grid->item(row, 1)->setText(factor);
    }
};

// From product 1's register, BtnCodBarras opens the barcode modal; the handler checks the header,
// adds two rows, saves, and then rejects; both codes are stored anyway, so saving happens on
// "BtnGravar" and not on closing. The factor "0,5" is read as 0.5.
TEST_F(BarcodeScreenTest, TheRegisterOpensTheCurrentProductsBarcodesAndTheyAreSavedTogether)
{
    auto s = openRegister(QStringLiteral("1"));
    QString seenProduct;
    modals.on(QStringLiteral("TFormCodBarras"), [&](QDialog &d) {
        auto &screen = static_cast<TFormCodBarras &>(d);
        seenProduct = child<QLabel>(screen, "LabelProduto")->text();
        auto *grid = screen.grid();
        EXPECT_EQ(grid->rowCount(), 0);
        child<QPushButton>(screen, "BtnIncluir")->click();
        setRow(grid, 0, QStringLiteral("17899900001022"), QStringLiteral("12"));
        child<QPushButton>(screen, "BtnIncluir")->click();
        setRow(grid, 1, QStringLiteral("27899900001036"), QStringLiteral("0,5"));
        child<QPushButton>(screen, "BtnGravar")->click();
        EXPECT_EQ(child<QLabel>(screen, "LabelStatus")->text(), QStringLiteral("Códigos gravados."));
        screen.reject();
        return int(QDialog::Rejected);
    });
    child<QPushButton>(*s, "BtnCodBarras")->click();
    EXPECT_EQ(seenProduct, QStringLiteral("Produto 000001 - LEITE INTEGRAL 1L"));
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(barcodes::OfProduct(QStringLiteral("000001")),
              (QVector<barcodes::Barcode>{{QStringLiteral("17899900001022"), QStringLiteral("000001"), 12},
                                          {QStringLiteral("27899900001036"), QStringLiteral("000001"), 0.5}}));
}

// Product 000001 is seeded with one barcode; each case pairs a valid first row with one bad second
// row, expects exactly one message naming the reason, and expects nothing stored for 000002, so a
// single bad row refuses the whole list.
TEST_F(BarcodeScreenTest, AListWithOneRefusedBarcodeWritesNothing)
{
    barcodes::Replace(QStringLiteral("000001"), {{QStringLiteral("17899900001022"), QStringLiteral("000001"), 12}});
    struct Case { const char *code, *factor, *said; };
    const Case cases[] = {
        {"17899900001022", "6", "já é do produto 000001"},
        {"7899900001018", "1", "já é o código de outro produto"},
        {"27899900001036", "doze", "não é um número válido"},
        {"27899900001036", "0", "maior que zero"},
        {"123456789012345678901", "1", "mais de 20 caracteres"},
    };
    for (const Case &c : cases) {
        messages.clear();
        // A fresh screen is built for each case, straight from code and name without the register,
        // so no rows carry over between cases.
        TFormCodBarras screen(QStringLiteral("000002"), QStringLiteral("LEITE DESNATADO 1L"));
        child<QPushButton>(screen, "BtnIncluir")->click();
        setRow(screen.grid(), 0, QStringLiteral("96385074"), QStringLiteral("1"));
        child<QPushButton>(screen, "BtnIncluir")->click();
        setRow(screen.grid(), 1, QString::fromLatin1(c.code), QString::fromLatin1(c.factor));
        child<QPushButton>(screen, "BtnGravar")->click();
        ASSERT_EQ(messages.calls.size(), 1u) << c.code;
        EXPECT_TRUE(messages.calls[0].text.contains(QString::fromUtf8(c.said))) << messages.calls[0].text.toStdString();
        EXPECT_TRUE(barcodes::OfProduct(QStringLiteral("000002")).isEmpty()) << c.code;
    }
    // The seeded barcode of 000001 survives every refused attempt, including the one that tried to
    // reuse it.
    EXPECT_EQ(barcodes::OfProduct(QStringLiteral("000001")).size(), 1);
}

} // namespace
