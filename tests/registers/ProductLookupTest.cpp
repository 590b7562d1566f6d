// The product lookup: opening list, search on every change, options, keys, and the code it
// returns however it is closed.
#include "ProductsSupport.h"

#include "core/Session.h"
#include "data/ProductStore.h"
#include "base/MemTable.h"

#include <QLabel>
#include <QRadioButton>
#include <QTableView>

using productstest::ProductsTest;
using vxtest::pressKey;
using vxtest::typeText;

namespace {

// Fixture for the lookup dialog; ProductsTest supplies the product table and its helpers.
class ProductLookupTest : public ProductsTest {
protected:
    // 30 products: names sort in reverse of their codes; ten of them hold "PAR".
    void addThirty()
    {
        // Code i is padded to six digits ("000001"). The first letter is 'Z' - (i-1)%26, so 1
        // gives Z, 26 gives A and 27 gives Z again. Names with i divisible by 3 are "PARAFUSO" (3,
        // 6, ..., 30: ten of them) and the rest "PORCA". The price is i.
        for (int i = 1; i <= 30; ++i)
            addProduct(QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')),
                       QStringLiteral("%1 %2").arg(QChar(u'Z' - (i - 1) % 26)).arg(i % 3 == 0 ? QStringLiteral("PARAFUSO") : QStringLiteral("PORCA")),
                       1, double(i));
    }
    // Reads one column for every row of the dialog's model, in display order.
    QStringList listed(TFormLcPro &l, const QString &column)
    {
        QStringList out;
        for (int r = 0; r < l.rows().count(); ++r)
            out << l.rows().value(r, column).toString();
        return out;
    }
};

// The dialog is checked without being shown, so the opening query runs on construction.
TEST_F(ProductLookupTest, OpensOnTheFirstTwentyByNameWithTheFirstHighlighted)
{
    addThirty();
    TFormLcPro l;
    EXPECT_EQ(l.windowTitle(), QStringLiteral("Localiza Produto"));
    EXPECT_TRUE(vxtest::child<QRadioButton>(&l, "RadioButton1")->isChecked());
    const QStringList names = listed(l, QStringLiteral("NOME"));
    ASSERT_EQ(names.size(), 20);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(vxtest::child<QLabel>(&l, "DBText2")->text(), names.first());
    // The opening list is the first 20 rows by name, with nothing bound, inside one open
    // transaction.
    EXPECT_EQ(products::LastSearch().sql, QStringLiteral("Select  first 20 * from Produtos \norder by nome"));
    EXPECT_TRUE(products::LastSearch().values.isEmpty());
    EXPECT_EQ(openTransactions(), 1);
    // The list shows code, name and price "0.00" only.
    const int valor = l.rows().columnIndex(QStringLiteral("VALOR"));
    EXPECT_FALSE(vxtest::child<QTableView>(&l, "DBGrid1")->isColumnHidden(valor));
    EXPECT_TRUE(vxtest::child<QTableView>(&l, "DBGrid1")->isColumnHidden(l.rows().columnIndex(QStringLiteral("CUSTO"))));
    // Prices are displayed with a decimal comma and two places.
    EXPECT_EQ(l.rows().data(l.rows().index(0, valor), Qt::DisplayRole).toString().right(3), QStringLiteral(",00"));
}

TEST_F(ProductLookupTest, EveryChangeSearchesNamesOrCodes)
{
    addThirty();
    addProduct(QStringLiteral("000040"), QStringLiteral("CAIXA D'AGUA"), 1, 1);
    TFormLcPro l;
    vxtest::showAndActivate(&l);
    typeText(vxtest::child<QLineEdit>(&l, "Edit1"), QStringLiteral("par"));
    // Typing is uppercased, and each keystroke runs a new search.
    EXPECT_EQ(vxtest::child<QLineEdit>(&l, "Edit1")->text(), QStringLiteral("PAR"));
    EXPECT_EQ(products::LastSearch().sql, QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE NOME LIKE cast(? as varchar(1000))"));
    // The pattern is built as %text% and bound as a value.
    EXPECT_EQ(products::LastSearch().values, QVariantList{QStringLiteral("%PAR%")}) << "the pattern is bound, never in the text";
    const QStringList names = listed(l, QStringLiteral("NOME"));
    EXPECT_EQ(names.size(), 10);
    for (const QString &n : names)
        EXPECT_TRUE(n.contains(QStringLiteral("PAR"))) << n.toStdString();

    // The other option empties the box and lists any 25 products.
    vxtest::child<QRadioButton>(&l, "RadioButton2")->click();
    EXPECT_TRUE(vxtest::child<QLineEdit>(&l, "Edit1")->text().isEmpty());
    EXPECT_EQ(l.rows().count(), 25);
    typeText(vxtest::child<QLineEdit>(&l, "Edit1"), QStringLiteral("0001"));
    EXPECT_EQ(listed(l, QStringLiteral("CODIGO")).size(), 11);   // 000001 and 000010 to 000019

    // A quote is part of the pattern, never of the statement.
    vxtest::child<QRadioButton>(&l, "RadioButton1")->click();
    typeText(vxtest::child<QLineEdit>(&l, "Edit1"), QStringLiteral("d'agua"));
    // The apostrophe in "d'agua" matches only the product named with it.
    EXPECT_EQ(listed(l, QStringLiteral("CODIGO")), QStringList{QStringLiteral("000040")});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProductLookupTest, SwitchingOptionsOnAnEmptyBoxStillSearches)
{
    addThirty();
    TFormLcPro l;
    vxtest::child<QRadioButton>(&l, "RadioButton2")->click();
    // Switching options with an empty box still searches, using "%%", which matches every code;
    // the list is capped at 25 rows.
    EXPECT_EQ(products::LastSearch().sql, QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE CODIGO LIKE cast(? as varchar(1000))"));
    EXPECT_EQ(products::LastSearch().values, QVariantList{QStringLiteral("%%")});
    EXPECT_EQ(l.rows().count(), 25);
}

// Each of the four ways of closing must leave the highlighted code in SelectedCode.
TEST_F(ProductLookupTest, HoweverItClosesItReturnsTheHighlightedCode)
{
    addThirty();
    const struct {
        const char *how;
        std::function<void(TFormLcPro &)> close;
    } ways[] = {
        {"close box", [](TFormLcPro &l) { l.close(); }},
        {"Escape", [](TFormLcPro &l) { pressKey(vxtest::child<QTableView>(&l, "DBGrid1"), Qt::Key_Escape); }},
        {"Enter in the list", [](TFormLcPro &l) { pressKey(vxtest::child<QTableView>(&l, "DBGrid1"), Qt::Key_Return); }},
        {"double click", [](TFormLcPro &l) { emit vxtest::child<QTableView>(&l, "DBGrid1")->doubleClicked(vxtest::child<QTableView>(&l, "DBGrid1")->currentIndex()); }},
    };
    for (const auto &w : ways) {
        // Preset so the test can see the dialog overwrite it.
        SelectedCode = QStringLiteral("antes");
        TFormLcPro l;
        vxtest::showAndActivate(&l);
        typeText(vxtest::child<QLineEdit>(&l, "Edit1"), QStringLiteral("porca"));
        // Enter in the search box moves focus to the grid.
        pressKey(vxtest::child<QLineEdit>(&l, "Edit1"), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QTableView>(&l, "DBGrid1")) << w.how;
        pressKey(vxtest::child<QTableView>(&l, "DBGrid1"), Qt::Key_Down);
        pressKey(vxtest::child<QTableView>(&l, "DBGrid1"), Qt::Key_Down);
        // Two Down keys from the first row highlight the row at index 2; DBText1 follows the
        // highlight.
        const QString third = l.rows().value(2, QStringLiteral("CODIGO")).toString();
        EXPECT_EQ(vxtest::child<QLabel>(&l, "DBText1")->text(), third) << w.how;
        w.close(l);
        EXPECT_FALSE(l.isVisible()) << w.how;
        EXPECT_EQ(SelectedCode, third) << w.how;
    }
}

// With no match, closing writes an empty code over "antes" rather than leaving the old value.
TEST_F(ProductLookupTest, ASearchThatFindsNothingReturnsAnEmptyCode)
{
    addThirty();
    SelectedCode = QStringLiteral("antes");
    TFormLcPro l;
    typeText(vxtest::child<QLineEdit>(&l, "Edit1"), QStringLiteral("XYZ"));
    EXPECT_EQ(l.rows().count(), 0);
    EXPECT_TRUE(vxtest::child<QLabel>(&l, "DBText1")->text().isEmpty());
    l.reject();
    EXPECT_EQ(SelectedCode, QString());
}

// An empty register opens on an empty list, and accepting gives an empty code.
TEST_F(ProductLookupTest, AnEmptyRegisterOpensOnAnEmptyList)
{
    SelectedCode = QStringLiteral("antes");
    TFormLcPro l;
    EXPECT_EQ(l.rows().count(), 0);
    l.accept();
    EXPECT_EQ(SelectedCode, QString());
}

} // namespace
