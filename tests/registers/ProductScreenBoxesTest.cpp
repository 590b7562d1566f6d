// The register's boxes: captions, tab order, tooltips, and what each box does with what is typed.
#include "ProductsSupport.h"

#include "platform/MaskEdit.h"
#include "platform/MemTable.h"
#include "registers/InitialStockScreen.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>

using productstest::ProductsTest;
using vxtest::pressKey;
using vxtest::typeText;

namespace {

// Fixture for the box tests. Every test starts with one group (code 1), one supplier (code 9) and
// products 000001 and 000002, each with one ledger line, so a confirm opens no initial-stock
// dialog.
class ProductBoxesTest : public ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), 1, 'BEBIDAS')"));
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (GEN_ID(FORNE,1), 9, 'CEASA')"));
        // The two numbers are cost and sale price, as the margins asserted below bear out: 10 and
        // 12.5 give (12.5 - 10) / 10 = 25%, and 4 and 6 give 50%.
        addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 10, 12.5);
        addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO"), 4, 6);
        // One line of 1 in for each product. The third argument is the quantity out; it is null
        // here, so each stock starts at 1.
        addLine(QStringLiteral("000001"), 1.0, QVariant());
        addLine(QStringLiteral("000002"), 1.0, QVariant());
    }
    // Fails the test through child<> when the name is not found, so a renamed box shows up at
    // once.
    QLineEdit *box(TFormProd &s, const char *name) { return child<QLineEdit>(s, name); }
    vx::MaskEdit *dateBox(TFormProd &s) { return child<vx::MaskEdit>(s, "DBEdit15"); }
    // Replaces the date box's whole masked text. Select-all plus Delete clears the old digits, and
    // home(false) puts the cursor on the first mask slot, so the digits fill day, month and year
    // in order. Return then commits. With no digits the box is left blank, which clears the stored
    // date.
    void typeDate(TFormProd &s, const QString &digits)
    {
        vx::MaskEdit *d = dateBox(s);
        d->setFocus(Qt::MouseFocusReason);
        d->selectAll();
        pressKey(d, Qt::Key_Delete);
        d->home(false);
        typeText(d, digits);
        pressKey(d, Qt::Key_Return);
    }
};

// Each caption label must exist with exactly this text and have the named box as its buddy, so its
// mnemonic and a click on it reach that box.
TEST_F(ProductBoxesTest, EveryCaptionNamesItsBox)
{
    auto s = openRegister();
    const struct {
        const char *caption, *box;
    } pairs[] = {
        {"Codigo", "Edit1"},         {"Referencia", "DBEdit1"},       {"Grupo/Familia", "DBLookupComboBox1"},
        {"Produto", "DBEdit2"},      {"Descrição", "DBEdit3"},        {"Obs", "DBEdit4"},
        {"Cor", "DBEdit5"},          {"NCM", "DBEdit6"},              {"Unidade", "DBEdit7"},
        {"Est.Min", "DBEdit8"},      {"Fornecedor", "DBLookupComboBox2"}, {"Est.Max", "DBEdit9"},
        {"ICMS I/Fiscal", "DBEdit10"}, {"Localização", "DBEdit11"},   {"Serie", "DBEdit12"},
        {"Aliq IPI %", "DBEdit13"},  {"Marca", "DBEdit14"},           {"Validade\nProduto", "DBEdit15"},
        {"Num/Tamanho", "DBEdit16"}, {"Custo", "DBEdit17"},           {"Venda", "DBEdit18"},
        {"Estoque ->", "LabelEstoque"}, {"Custo Medio", "LabelMedio"}, {"Margem", "LabelMargem"},
    };
    for (const auto &p : pairs) {
        QLabel *caption = nullptr;
        // When two labels share a text the last one found wins. The ASSERTs below stop at the
        // first caption that is missing or has no buddy.
        for (QLabel *l : s->findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8(p.caption))
                caption = l;
        ASSERT_NE(caption, nullptr) << p.caption;
        ASSERT_NE(caption->buddy(), nullptr) << p.caption;
        EXPECT_EQ(caption->buddy()->objectName(), QString::fromLatin1(p.box)) << p.caption;
    }
    const struct {
        const char *button, *caption;
    } commands[] = {
        {"BitBtn1", "Novo numeração\n&Automatico"}, {"BitBtn2", "&Novo"},      {"BitBtn3", "Copiar/Clonar Reg"},
        {"BitBtn4", "&Loc p/Nome"},                 {"BitBtn5", "&Excluir"},   {"BitBtn6", "&Retornar"},
        {"BitBtn7", "Cadastro/Altera &Foto"},       {"BitBtn8", "&Confirme/Atualizar"},
    };
    // The captions keep their "&" mnemonics. The Alt+L test in the photo file depends on "&Loc
    // p/Nome".
    for (const auto &c : commands)
        EXPECT_EQ(child<QPushButton>(*s, c.button)->text(), QString::fromUtf8(c.caption)) << c.button;
    EXPECT_EQ(child<QLabel>(*s, "Panel1")->text(), QStringLiteral("Cadastro de Produtos"));
    EXPECT_EQ(child<QGroupBox>(*s, "GroupBox1")->title(), QStringLiteral("| Cadastro de Produtos |"));
    EXPECT_EQ(child<QGroupBox>(*s, "GroupBox2")->title(), QStringLiteral("Foto do Produto"));
}

// Enter works as Tab in this screen. From Referencia it runs through every field, then the
// navigator and the grid, and comes back to the code box.
TEST_F(ProductBoxesTest, EnterWalksTheFieldsThenTheNavigatorAndTheGrid)
{
    auto s = openRegister();
    const char *order[] = {"DBLookupComboBox1", "DBEdit2",  "DBEdit3",  "DBEdit4",  "DBEdit5",  "DBEdit6",
                           "DBEdit7",           "DBEdit8",  "DBLookupComboBox2", "DBEdit9", "DBEdit10", "DBEdit11",
                           "DBEdit12",          "DBEdit13", "DBEdit14", "DBEdit15", "DBEdit16", "DBEdit17",
                           "DBEdit18",          "DBNavigator1", "DBGrid1", "Edit1"};
    box(*s, "DBEdit1")->setFocus(Qt::MouseFocusReason);
    for (const char *next : order) {
        // Each key goes to whatever has focus now, so one wrong step throws every expectation
        // after it off.
        pressKey(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
    }
    // Enter in the code box leaves it, which shows the product and goes on to "Referencia".
    pressKey(vxtest::child<QLineEdit>(s, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "DBEdit1"));
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(ProductBoxesTest, Tooltips)
{
    auto s = openRegister();
    const struct {
        const char *control, *tip;
    } tips[] = {
        {"Edit1", "Digitar o codigo do produto e teclar ENTER\npara CADASTRAR novo produto utilize a tecla novo\n"
                  "o sistema criará seguencialmente o proximo codigo\nse não sabe o codigo do produto pode-se usar o botão\n"
                  "\"Localizar\", a busca será feira atraves do nome do produto\nou parte do nome"},
        {"DBEdit2", "Nome do produto \"tente abreviar para que caiba no espaço (40 Caracteres)"},
        {"DBEdit7", "Informar a Unidade \"EX: PC, KG, MT UN....\""},
        {"DBEdit17", "Custo do produto, \"só usar a virgula para separar centavos\""},
        {"DBEdit18", "Valor de venda do produto, \"só usar a virgula para separar centavos\""},
        {"DBEdit8", "Informar a quantidade minima que\ndeve haver no estoque deste produto\n"
                    "informação necessaria para que o sistema \npossa atraves de relatorio solicitar reposição"},
        {"DBEdit11", "Informe aqui a localização\ndo produto no seu estoque\nEx:  A-001  (Estante A Prateleira 001)"},
        {"BitBtn3", "Esse comando é utilizado para clonar\nos dados de outro registro\nevitando a necessidade de redigita-lo"},
    };
    for (const auto &t : tips)
        EXPECT_EQ(s->findChild<QWidget *>(QString::fromLatin1(t.control))->toolTip(), QString::fromUtf8(t.tip)) << t.control;
}

// Each box's rule. Most boxes upper-case their text, accented letters included. DBEdit3
// (extendida) and DBEdit10 (impfiscal) keep the case as typed. DBEdit6 keeps its points. DBEdit7
// upper-cases and turns "." into ",". Whatever the box shows is exactly what confirm stores.
TEST_F(ProductBoxesTest, TextBoxesStoreWhatTheRulesSay)
{
    auto s = openRegister();
    const struct {
        const char *box, *typed, *shown, *column;
    } cases[] = {
        {"DBEdit1", "ref-1a", "REF-1A", "referencia"},
        {"DBEdit2", "joão d'ávila", "JOÃO D'ÁVILA", "nome"},
        {"DBEdit3", "Caixa d'água 1.000L", "Caixa d'água 1.000L", "extendida"},
        {"DBEdit4", "frágil", "FRÁGIL", "memo"},
        {"DBEdit6", "2202.10.00", "2202.10.00", "ncm"},
        {"DBEdit7", "k.", "K,", "unidade"},
        {"DBEdit10", "t1", "t1", "impfiscal"},
        {"DBEdit11", "a-001", "A-001", "locacao"},
        {"DBEdit14", "tio joão", "TIO JOÃO", "garantia"},
        {"DBEdit16", "42", "42", "numero"},
    };
    for (const auto &c : cases) {
        typeInto(box(*s, c.box), QString::fromUtf8(c.typed));
        EXPECT_EQ(box(*s, c.box)->text(), QString::fromUtf8(c.shown)) << c.box;
    }
    // Edits to all ten boxes stay pending on the one row until this confirm writes them together.
    click(*s, "BitBtn8");
    for (const auto &c : cases)
        EXPECT_EQ(column(QStringLiteral("000001"), QString::fromLatin1(c.column)).toString(), QString::fromUtf8(c.shown)) << c.box;
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_TRUE(errors.isEmpty());
}

// Each box is cut to its column width while typing. The name is cut at 40, the code at 14 (17
// letters typed become ABCDEFGHIJKLMN), and the unit at 2.
TEST_F(ProductBoxesTest, TextLongerThanTheColumnIsCutWhereItCanBeSeen)
{
    auto s = openRegister();
    const QString longName = QStringLiteral("PARAFUSO SEXTAVADO ZINCADO 10MM X 50MM ROSCA TOTAL");
    typeInto(box(*s, "DBEdit2"), longName);
    EXPECT_EQ(box(*s, "DBEdit2")->text(), longName.left(40));
    // The cut, upper-cased code does not exist, so the creation question is asked and the product
    // is created under the cut code.
    enterCode(*s, QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(productCount(QStringLiteral("ABCDEFGHIJKLMN")), 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("ABCDEFGHIJKLMN"));
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Produto nao Localizado, Cadastra?")});
    messages.clear();
    // Going back to 000001 puts the confirm on that row. The 40-character name typed before the
    // create was still pending there, and it is written too.
    enterCode(*s, QStringLiteral("1"));
    typeInto(box(*s, "DBEdit7"), QStringLiteral("UNI"));
    EXPECT_EQ(box(*s, "DBEdit7")->text(), QStringLiteral("UN"));
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), longName.left(40));
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("unidade")).toString(), QStringLiteral("UN"));
    EXPECT_TRUE(messages.calls.empty());
}

// DBEdit5 and DBEdit12 edit the same column. Typing in either one shows at once in the other, and
// the last value typed is the one stored.
TEST_F(ProductBoxesTest, CorAndSerieAreOneColumn)
{
    auto s = openRegister();
    typeInto(box(*s, "DBEdit5"), QStringLiteral("azul"));
    EXPECT_EQ(box(*s, "DBEdit12")->text(), QStringLiteral("AZUL"));
    typeInto(box(*s, "DBEdit12"), QStringLiteral("s-10"));
    EXPECT_EQ(box(*s, "DBEdit5")->text(), QStringLiteral("S-10"));
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("cor")).toString(), QStringLiteral("S-10"));
}

// Number boxes. A quantity box drops letters, so "1a2" becomes 12. A money box turns "." into ","
// and shows two decimals, so "6.5" becomes "6,50". An empty box stores null.
TEST_F(ProductBoxesTest, NumberBoxes)
{
    auto s = openRegister();
    const struct {
        const char *box, *typed, *shown, *column;
        QVariant stored;
    } cases[] = {
        {"DBEdit8", "1a2", "12", "minimo", 12.0},          // letters never get in
        {"DBEdit9", "2,5", "2,5", "maximo", 2.5},
        {"DBEdit13", "", "", "ipi", QVariant()},            // an empty box clears the value
        {"DBEdit17", "6.5", "6,50", "custo", 6.5},          // "." becomes "," in money boxes
        {"DBEdit18", "1.234,5", "1,23", "valor", QVariant()},   // a second comma is refused; see below
    };
    for (const auto &c : cases) {
        typeInto(box(*s, c.box), QString::fromLatin1(c.typed));
        // The refused venda case gets its own checks below, so its shown text is not compared
        // here.
        if (QString::fromLatin1(c.box) == QStringLiteral("DBEdit18"))
            continue;
        EXPECT_EQ(box(*s, c.box)->text(), QString::fromLatin1(c.shown)) << c.box;
    }
    // "1.234,5" in a money box reads "1,234,5": not a number. The user is told, stays in the
    // box, and nothing is written until it is mended.
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("O valor \"1,234,5\" digitado em Venda não é um número.")});
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "DBEdit18"));
    messages.clear();
    // Confirm repeats the refusal and writes nothing at all. Even the valid custo typed above
    // stays at its old 10.
    click(*s, "BitBtn8");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("O valor \"1,234,5\" digitado em Venda não é um número.")});
    EXPECT_DOUBLE_EQ(column(QStringLiteral("000001"), QStringLiteral("custo")).toDouble(), 10.0);
    // With "1234,5" accepted, the margin becomes (1234.5 - 6.5) / 6.5 = 188.923..., shown as
    // "18892,3%" with one decimal and a comma.
    typeInto(box(*s, "DBEdit18"), QStringLiteral("1234,5"));
    EXPECT_EQ(box(*s, "DBEdit18")->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(child<QLabel>(*s, "LabelMargem")->text(), QStringLiteral("18892,3%"));
    messages.clear();
    click(*s, "BitBtn8");
    EXPECT_TRUE(messages.calls.empty());
    for (const auto &c : cases) {
        if (QString::fromLatin1(c.box) == QStringLiteral("DBEdit18"))
            continue;
        const QVariant v = column(QStringLiteral("000001"), QString::fromLatin1(c.column));
        // Null must match null: the emptied ipi box has to store null, not zero.
        EXPECT_EQ(v.isNull(), c.stored.isNull()) << c.box;
        if (!c.stored.isNull()) {
            EXPECT_DOUBLE_EQ(v.toDouble(), c.stored.toDouble()) << c.box;
        }
    }
    EXPECT_DOUBLE_EQ(column(QStringLiteral("000001"), QStringLiteral("valor")).toDouble(), 1234.5);
}

// In a quantity box a point is neither turned into a comma nor read as a thousands separator.
// "1.5" is refused with a message, while "1,5" is stored as 1.5.
TEST_F(ProductBoxesTest, APointInAQuantityIsRefusedNotMisread)
{
    auto s = openRegister();
    typeInto(box(*s, "DBEdit8"), QStringLiteral("1.5"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("O valor \"1.5\" digitado em Est.Min não é um número.")});
    typeInto(box(*s, "DBEdit8"), QStringLiteral("1,5"));
    click(*s, "BitBtn8");
    EXPECT_DOUBLE_EQ(column(QStringLiteral("000001"), QStringLiteral("minimo")).toDouble(), 1.5);
}

// The date box takes six digits: day, month, two-digit year. An impossible date such as day 31 of
// month 02 is reported, keeps the focus and stays in the box to be mended. A valid date is stored
// as a date, and a blank box stores null.
TEST_F(ProductBoxesTest, TheExpiryDate)
{
    auto s = openRegister();
    typeDate(*s, QStringLiteral("310225"));
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("A data \"31/02/25\" digitada em Validade não é válida.\nDigite a data como dd/mm/aa.")});
    EXPECT_EQ(QApplication::focusWidget(), dateBox(*s));
    EXPECT_EQ(dateBox(*s)->maskedText(), QStringLiteral("31/02/25"));   // kept to be mended
    typeDate(*s, QStringLiteral("050325"));
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("validade")).toDate(), QDate(2025, 3, 5));
    typeDate(*s, QString());
    click(*s, "BitBtn8");
    EXPECT_TRUE(column(QStringLiteral("000001"), QStringLiteral("validade")).isNull());
}

// While a box holds an invalid value, neither the navigator nor the grid can leave the row. Each
// attempt reports the value again.
TEST_F(ProductBoxesTest, AnInvalidValueHoldsTheCurrentRow)
{
    auto s = openRegister();
    typeDate(*s, QStringLiteral("991399"));
    messages.clear();
    child<QToolButton>(*s, "NavNext")->click();
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000001"));
    auto *grid = child<QTableView>(*s, "DBGrid1");
    // The grid asks for row 1, but the working set stays on row 0 and the grid's own current index
    // is put back to row 0.
    grid->setCurrentIndex(s->workingSet().index(1, s->workingSet().columnIndex(QStringLiteral("CODIGO"))));
    EXPECT_EQ(s->workingSet().currentRow(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // The message from typeDate was cleared, so these two come from the navigator attempt and the
    // grid attempt.
    EXPECT_EQ(messages.calls.size(), 2u);   // once per attempt
}

TEST_F(ProductBoxesTest, GroupAndSupplierLists)
{
    auto s = openRegister();
    auto *groups = child<QComboBox>(*s, "DBLookupComboBox1");
    auto *suppliers = child<QComboBox>(*s, "DBLookupComboBox2");
    // Product 000001 has no group, so the list starts with nothing chosen. It holds the single
    // group inserted in SetUp.
    EXPECT_EQ(groups->currentIndex(), -1);
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("BEBIDAS"));
    groups->setCurrentIndex(0);
    suppliers->setCurrentIndex(0);
    click(*s, "BitBtn8");
    // The group is stored as its code in text form, "1". The supplier is stored as the integer
    // code 9.
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("classe")).toString(), QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("fornecedor")).toInt(), 9);
    child<QToolButton>(*s, "NavNext")->click();
    // 000002 has no group, so the list shows nothing chosen there. Moving back shows 000001's
    // stored choices again.
    EXPECT_EQ(groups->currentIndex(), -1);
    child<QToolButton>(*s, "NavPrior")->click();
    EXPECT_EQ(groups->currentText(), QStringLiteral("BEBIDAS"));
    EXPECT_EQ(suppliers->currentText(), QStringLiteral("CEASA"));
}

// A mouse click on a grid row moves the whole screen to that product and sends focus to
// Referencia.
TEST_F(ProductBoxesTest, ClickingARowShowsThatProduct)
{
    addLine(QStringLiteral("000002"), 4.0, 0.5);
    auto s = openRegister();
    auto *grid = child<QTableView>(*s, "DBGrid1");
    const QModelIndex second = s->workingSet().index(1, s->workingSet().columnIndex(QStringLiteral("NOME")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000002"));
    EXPECT_EQ(box(*s, "DBEdit2")->text(), QStringLiteral("FEIJAO"));
    // 000002's lines give 1 + 4 in and 0.5 out, so 4.5. Its margin is (6 - 4) / 4 = 50%.
    EXPECT_EQ(child<QLabel>(*s, "LabelEstoque")->text(), QStringLiteral("4,5"));
    EXPECT_EQ(child<QLabel>(*s, "LabelMargem")->text(), QStringLiteral("50,0%"));
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "DBEdit1"));
}

// A code with an apostrophe is upper-cased, created and found again. Its zero initial-stock line
// is stored under exactly "D'AGUA", with no error recorded.
TEST_F(ProductBoxesTest, ACodeWithAQuoteIsStoredAsTyped)
{
    // Queued in advance, because confirming a product with no ledger lines opens the initial-stock
    // dialog.
    answerInitialStock(QStringLiteral("0"));
    auto s = openRegister();
    enterCode(*s, QStringLiteral("d'agua"));
    EXPECT_EQ(productCount(QStringLiteral("D'AGUA")), 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("D'AGUA"));
    EXPECT_EQ(child<QLabel>(*s, "LabelEstoque")->text(), QStringLiteral("0,0"));
    click(*s, "BitBtn8");
    // The code is passed as a bound parameter, so the apostrophe needs no quoting in the check.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where codigo = ?"), {QStringLiteral("D'AGUA")}).toInt(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
