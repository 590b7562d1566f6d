// The product register driven as a user does: the code box, the commands, the boxes and what
// reaches the database.
#include "ProductsSupport.h"

#include "core/Session.h"
#include "platform/MaskEdit.h"
#include "platform/MemTable.h"
#include "platform/Paths.h"
#include "registers/InitialStockScreen.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QTableView>

using productstest::ProductsTest;
using vxtest::pressKey;
using vxtest::typeText;

namespace {

const QString kCreate = QStringLiteral("Produto nao Localizado, Cadastra?");

class ProductRegisterTest : public ProductsTest {
protected:
    // Three products, two groups, two suppliers.
    void addShop()
    {
        exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), 1, 'BEBIDAS')"));
        exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), 2, 'MERCEARIA')"));
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (GEN_ID(FORNE,1), 7, 'ATACADAO')"));
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (GEN_ID(FORNE,1), 9, 'CEASA')"));
        addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ 5KG"), 10, 12.5);
        addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO 1KG"), 0, 9.9);
        addProduct(QStringLiteral("000012"), QStringLiteral("CAFE 500G"), 14.9, 22.9);
        exec(QStringLiteral("update produtos set classe = '2', fornecedor = 7, medio = 5, cor = 'AZUL' where codigo = '000001'"));
    }
    int initialStockOpenings() const { return int(modals.opened.count(QStringLiteral("TFormEstIni"))); }
    QString label(QWidget &s, const char *name) { return child<QLabel>(s, name)->text(); }
};

TEST_F(ProductRegisterTest, OpensOnTheProductChosenInTheLookup)
{
    addShop();
    addLine(QStringLiteral("000012"), 10.5, QVariant());
    addLine(QStringLiteral("000012"), 0.0, 3.0);
    auto s = openRegister(QStringLiteral("12"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral(".:  Cadastro de Produto  :."));
    EXPECT_EQ(modals.opened, QStringList{QStringLiteral("TFormLcPro")});
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("CAFE 500G"));
    EXPECT_EQ(label(*s, "LabelEstoque"), QStringLiteral("7,5"));
    EXPECT_EQ(label(*s, "LabelMargem"), QStringLiteral("53,7%"));
    EXPECT_EQ(label(*s, "LabelCount"), QStringLiteral("Prod Cadastrado.:003"));
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(*s, "DBEdit1"));
    EXPECT_FALSE(InitialStockDate.isEmpty());
    // The grid lists code and name, in code order.
    EXPECT_EQ(s->workingSet().count(), 3);
    EXPECT_EQ(s->workingSet().value(0, QStringLiteral("CODIGO")).toString(), QStringLiteral("000001"));
    auto *grid = child<QTableView>(*s, "DBGrid1");
    int shown = 0;
    for (int c = 0; c < s->workingSet().columnCount(); ++c)
        shown += grid->isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(grid->currentIndex().row(), 2);
}

TEST_F(ProductRegisterTest, ALookupReturningNothingLeavesTheFirstProduct)
{
    addShop();
    auto s = openRegister(QStringLiteral("NADA"));
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000001"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(label(*s, "LabelEstoque"), QStringLiteral("0,0"));
    EXPECT_EQ(label(*s, "LabelMargem"), QStringLiteral("25,0%"));
    EXPECT_EQ(label(*s, "LabelMedio"), QStringLiteral("        5,00"));
    EXPECT_EQ(child<QComboBox>(*s, "DBLookupComboBox1")->currentText(), QStringLiteral("MERCEARIA"));
    EXPECT_EQ(child<QComboBox>(*s, "DBLookupComboBox2")->currentText(), QStringLiteral("ATACADAO"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit5")->text(), QStringLiteral("AZUL"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit12")->text(), QStringLiteral("AZUL"));
}

TEST_F(ProductRegisterTest, TypedCodesAreNormalisedAndLookedUp)
{
    addShop();
    addProduct(QStringLiteral("AB1"), QStringLiteral("PARAFUSO"));
    auto s = openRegister();
    const struct {
        const char *typed, *shown, *name;
    } cases[] = {{"12", "000012", "CAFE 500G"}, {"ab1", "AB1", "PARAFUSO"}, {" 2 ", "000002", "FEIJAO 1KG"}};
    for (const auto &c : cases) {
        enterCode(*s, QString::fromLatin1(c.typed));
        EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QString::fromLatin1(c.name)) << c.typed;
        EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(*s, "DBEdit1")) << c.typed;
    }
    EXPECT_EQ(label(*s, "LabelMargem"), QStringLiteral("0.0%"));   // FEIJAO costs 0
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(ProductRegisterTest, AnsweringNoCreatesNothingAndKeepsTheProduct)
{
    addShop();
    auto s = openRegister(QStringLiteral("12"));
    messages.answers = {QStringLiteral("N")};
    enterCode(*s, QStringLiteral("77"));
    EXPECT_EQ(messages.texts(), QStringList{kCreate});
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.calls[0].mode, QStringLiteral("2"));
    EXPECT_EQ(productCount(QStringLiteral("000077")), 0);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(s->createdFlag(), QStringLiteral("N"));
    EXPECT_EQ(label(*s, "LabelMargem"), QStringLiteral("53,7%"));
}

TEST_F(ProductRegisterTest, AnsweringYesCreatesAnEmptyProductAndOffersTheClone)
{
    addShop();
    auto s = openRegister();
    enterCode(*s, QStringLiteral("77"));
    EXPECT_EQ(messages.texts(), QStringList{kCreate});
    EXPECT_EQ(productCount(QStringLiteral("000077")), 1);
    EXPECT_TRUE(column(QStringLiteral("000077"), QStringLiteral("nome")).isNull());
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000077"));
    EXPECT_EQ(s->workingSet().text(QStringLiteral("CODIGO")), QStringLiteral("000077"));
    EXPECT_EQ(s->createdFlag(), QStringLiteral("S"));
    EXPECT_TRUE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(*s, "DBEdit1"));
    EXPECT_TRUE(child<QLineEdit>(*s, "DBEdit2")->text().isEmpty());
    EXPECT_EQ(label(*s, "LabelEstoque"), QStringLiteral("0,0"));
    // Back in the code box, the count is read again and the clone is no longer offered.
    vxtest::child<QLineEdit>(s, "Edit1")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(label(*s, "LabelCount"), QStringLiteral("Prod Cadastrado.:004"));
    EXPECT_FALSE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
}

TEST_F(ProductRegisterTest, ACodeCreatedElsewhereIsShownNeverCreatedTwice)
{
    addShop();
    auto s = openRegister();
    addProduct(QStringLiteral("000050"), QStringLiteral("CREATED ELSEWHERE"));
    enterCode(*s, QStringLiteral("50"));
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_EQ(productCount(QStringLiteral("000050")), 1);
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("CREATED ELSEWHERE"));
    EXPECT_EQ(s->createdFlag(), QStringLiteral("N"));
}

TEST_F(ProductRegisterTest, ACodeCreatedElsewhereWhileTheQuestionIsOpenIsNotDoubled)
{
    addShop();
    auto s = openRegister();
    vx::setMessageHandler([this](const vx::MessageCall &c) {
        messages.calls.push_back(c);
        if (c.text == kCreate)
            addProduct(QStringLiteral("000051"), QStringLiteral("RACE"));
        return QStringLiteral("S");
    });
    enterCode(*s, QStringLiteral("51"));
    EXPECT_EQ(productCount(QStringLiteral("000051")), 1);
    EXPECT_EQ(s->workingSet().text(QStringLiteral("NOME")), QStringLiteral("RACE"));
    EXPECT_EQ(s->createdFlag(), QStringLiteral("N"));
}

TEST_F(ProductRegisterTest, LeavingTheEmptyCodeBoxClosesTheScreen)
{
    addShop();
    auto s = openRegister();
    click(*s, "BitBtn2");   // &Novo
    EXPECT_TRUE(vxtest::child<QLineEdit>(s, "Edit1")->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), vxtest::child<QLineEdit>(s, "Edit1"));
    EXPECT_EQ(s->workingSet().text(QStringLiteral("CODIGO")), QStringLiteral("000012"));   // the last row
    EXPECT_TRUE(label(*s, "LabelMedio").isEmpty());
    pressKey(vxtest::child<QLineEdit>(s, "Edit1"), Qt::Key_Return);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->result(), int(QDialog::Rejected));
    EXPECT_FALSE(dm().query(QStringLiteral("Pesquisa")).isActive());
}

TEST_F(ProductRegisterTest, AutomaticNumberingProposesTheNextCode)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("A"));
    addProduct(QStringLiteral("000123"), QStringLiteral("B"));
    auto s = openRegister();
    messages.answers = {QStringLiteral("N")};
    click(*s, "BitBtn1");
    // The proposal 124 becomes 000124 as the box is left, and is offered for creation.
    EXPECT_EQ(messages.texts(), QStringList{kCreate});
    EXPECT_EQ(productCount(QStringLiteral("000124")), 0);
    messages.clear();
    click(*s, "BitBtn1");
    EXPECT_EQ(messages.texts(), QStringList{kCreate});
    EXPECT_EQ(productCount(QStringLiteral("000124")), 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000124"));
}

TEST_F(ProductRegisterTest, AutomaticNumberingNeedsANumericLastCode)
{
    for (bool withProducts : {false, true}) {
        if (withProducts) {
            addProduct(QStringLiteral("000001"), QStringLiteral("A"));
            addProduct(QStringLiteral("ABC"), QStringLiteral("B"));
        }
        messages.clear();
        auto s = openRegister();
        click(*s, "BitBtn1");
        ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("|       Ultimo codigo não numerico...        |")}) << withProducts;
        EXPECT_EQ(messages.calls[0].mode, QStringLiteral("1"));
        EXPECT_TRUE(vxtest::child<QLineEdit>(s, "Edit1")->text().isEmpty()) << withProducts;
        // The notice does not end the visit: the user types a code instead.
        EXPECT_TRUE(s->isVisible()) << withProducts;
    }
}

TEST_F(ProductRegisterTest, ConfirmWritesTheEditsAndTheAuditLine)
{
    addShop();
    addLine(QStringLiteral("000001"), 5.0, QVariant());
    CurrentUserName = QStringLiteral("MARIA");
    auto s = openRegister();
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QString::fromUtf8("joão d'ávila"));
    typeInto(child<QLineEdit>(*s, "DBEdit3"), QStringLiteral("caixa d'agua"));
    typeInto(child<QLineEdit>(*s, "DBEdit17"), QStringLiteral("8.5"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit17")->text(), QStringLiteral("8,50"));
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), QString::fromUtf8("JOÃO D'ÁVILA"));
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("extendida")).toString(), QStringLiteral("caixa d'agua"));
    EXPECT_DOUBLE_EQ(column(QStringLiteral("000001"), QStringLiteral("custo")).toDouble(), 8.5);
    const auto logs = rows(QStringLiteral("select data, historico, usuario from logs"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0][0].toString(), QStringLiteral("24/12/25 14:03:07"));
    EXPECT_EQ(logs[0][1].toString(), QStringLiteral("Alt/Cad Produto"));
    EXPECT_EQ(logs[0][2].toString(), QStringLiteral("MARIA"));
    // It has a ledger line, so no initial stock; the screen stays on the product.
    EXPECT_EQ(initialStockOpenings(), 0);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000001"));
    EXPECT_EQ(s->workingSet().text(QStringLiteral("CODIGO")), QStringLiteral("000001"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QString::fromUtf8("JOÃO D'ÁVILA"));
    EXPECT_FALSE(s->workingSet().hasPendingChanges());
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(ProductRegisterTest, ANewProductGetsItsInitialStockOnce)
{
    addShop();
    answerInitialStock(QStringLiteral("10,5"));
    auto s = openRegister();
    enterCode(*s, QStringLiteral("77"));
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("SUCO"));
    click(*s, "BitBtn8");
    EXPECT_EQ(initialStockOpenings(), 1);
    EXPECT_EQ(SelectedCode, QStringLiteral("000077"));
    const auto lines = rows(QStringLiteral("select entrada, historico from estfic where codigo = '000077'"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0][0].toDouble(), 10.5);
    EXPECT_EQ(label(*s, "LabelEstoque"), QStringLiteral("10,5"));
    EXPECT_EQ(s->createdFlag(), QStringLiteral("N"));
    EXPECT_EQ(column(QStringLiteral("000077"), QStringLiteral("nome")).toString(), QStringLiteral("SUCO"));
}

TEST_F(ProductRegisterTest, ARefusedInitialStockIsAskedOnceMore)
{
    addShop();
    modals.on(QStringLiteral("TFormEstIni"), [](QDialog &d) {
        vxtest::child<QLineEdit>(&d, "Edit1")->setText(QStringLiteral("x"));
        d.reject();
        return int(QDialog::Rejected);
    });
    modals.on(QStringLiteral("TFormEstIni"), [](QDialog &d) {
        vxtest::child<QLineEdit>(&d, "Edit1")->setText(QStringLiteral("3"));
        d.reject();
        return int(QDialog::Rejected);
    });
    auto s = openRegister();
    enterCode(*s, QStringLiteral("77"));
    click(*s, "BitBtn8");
    EXPECT_EQ(initialStockOpenings(), 2);
    EXPECT_TRUE(messages.contains(QStringLiteral("Valor tem que ser  numerico")));
    EXPECT_EQ(scalar(QStringLiteral("select sum(entrada) from estfic where codigo = '000077'")).toDouble(), 3.0);
}

TEST_F(ProductRegisterTest, AnExistingProductWithoutLedgerLinesGetsTheDialogOnce)
{
    addShop();
    answerInitialStock(QStringLiteral("0"));
    auto s = openRegister(QStringLiteral("2"));
    click(*s, "BitBtn8");
    EXPECT_EQ(initialStockOpenings(), 1);
    click(*s, "BitBtn8");
    EXPECT_EQ(initialStockOpenings(), 1);   // the zero line counts
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where codigo = '000002'")).toInt(), 1);
}

TEST_F(ProductRegisterTest, ConfirmWithoutACodeWritesNothing)
{
    auto s = openRegister();   // no products at all
    vxtest::child<QLineEdit>(s, "Edit1")->clear();
    child<QPushButton>(*s, "BitBtn8")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("|      Falta informar o codigo do produto.        |")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 0);
}

TEST_F(ProductRegisterTest, ARefusedWriteIsReportedAndTheTypedValuesKept)
{
    addShop();
    exec(QStringLiteral("alter table produtos add constraint ck_valor check (valor is null or valor >= 0)"));
    auto s = openRegister();
    typeInto(child<QLineEdit>(*s, "DBEdit18"), QStringLiteral("-5"));
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("ARROZ 1KG"));
    click(*s, "BitBtn8");
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Atenção"));
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("As alterações do produto 000001 não foram gravadas.")))
        << messages.calls[0].text.toStdString();
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("Um dos valores não é aceito")));
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit18")->text(), QStringLiteral("-5,00"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("ARROZ 1KG"));
    EXPECT_TRUE(s->workingSet().hasPendingChanges());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 0);
    EXPECT_EQ(initialStockOpenings(), 0);
    // Mended, the same confirm goes through.
    messages.clear();
    typeInto(child<QLineEdit>(*s, "DBEdit18"), QStringLiteral("5"));
    answerInitialStock(QStringLiteral("0"));
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), QStringLiteral("ARROZ 1KG"));
    EXPECT_DOUBLE_EQ(column(QStringLiteral("000001"), QStringLiteral("valor")).toDouble(), 5.0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 1);
}

TEST_F(ProductRegisterTest, ChangesToAProductDeletedElsewhereAreReportedNotLost)
{
    addShop();
    auto s = openRegister();
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("NOVO NOME"));
    exec(QStringLiteral("delete from produtos where codigo = '000001'"));
    click(*s, "BitBtn8");
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("O produto 000001 foi excluído em outra estação.")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 0);
    EXPECT_EQ(s->workingSet().count(), 2);
}

TEST_F(ProductRegisterTest, PendingEditsSurviveTheReReadAfterACreate)
{
    addShop();
    answerInitialStock(QStringLiteral("1"));
    auto s = openRegister();
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("ARROZ EDITADO"));
    exec(QStringLiteral("update produtos set garantia = 'OUTRA ESTACAO' where codigo = '000001'"));
    enterCode(*s, QStringLiteral("88"));
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("NOVO"));
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), QStringLiteral("ARROZ EDITADO"));
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("garantia")).toString(), QStringLiteral("OUTRA ESTACAO"));
    EXPECT_EQ(column(QStringLiteral("000088"), QStringLiteral("nome")).toString(), QStringLiteral("NOVO"));
}

TEST_F(ProductRegisterTest, PendingEditsStayWhenMovingAndGoWhenTheScreenCloses)
{
    addShop();
    auto s = openRegister();
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("MUDADO"));
    child<QToolButton>(*s, "NavNext")->click();
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000002"));
    child<QToolButton>(*s, "NavFirst")->click();
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("MUDADO"));
    click(*s, "BitBtn6");   // &Retornar
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), QStringLiteral("ARROZ 5KG"));
}

TEST_F(ProductRegisterTest, DeletingRemovesTheProductAndItsLedgerLinesOnly)
{
    addShop();
    addLine(QStringLiteral("000001"), 5.0, 0.0);
    addLine(QStringLiteral("000001"), 0.0, 1.0);
    addLine(QStringLiteral("000002"), 3.0, 0.0);
    exec(QStringLiteral("insert into kitprod (id, codigo, codprod, nome, quant) values (GEN_ID(KITPROD,1), 'K1', '000001', 'ARROZ', 1)"));
    auto s = openRegister();
    messages.answers = {QStringLiteral("N")};
    click(*s, "BitBtn5");
    EXPECT_EQ(productCount(QStringLiteral("000001")), 1);
    messages.clear();
    click(*s, "BitBtn5");
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Excluir"));
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("Deseja Excluir Este Registro ?"));
    EXPECT_EQ(productCount(QStringLiteral("000001")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where codigo = '000001'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where codigo = '000002'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitprod")).toInt(), 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000002"));
    EXPECT_EQ(label(*s, "LabelEstoque"), QStringLiteral("3,0"));
}

TEST_F(ProductRegisterTest, DeletingAProductGoneElsewhereDeletesNothingAndSaysSo)
{
    addShop();
    auto s = openRegister();
    // Another workstation deleted 000001 and, numbering automatically, gave its code to a new
    // product with a stock line of 7.
    exec(QStringLiteral("delete from produtos where codigo = '000001'"));
    addProduct(QStringLiteral("000001"), QStringLiteral("PRODUTO NOVO"));
    addLine(QStringLiteral("000001"), 7.0, 0.0);
    click(*s, "BitBtn5");
    ASSERT_EQ(messages.calls.size(), 2u);
    EXPECT_EQ(messages.calls[1].text, QString::fromUtf8("O produto 000001 já foi excluído em outra estação.\nNada foi excluído."));
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), QStringLiteral("PRODUTO NOVO"));
    EXPECT_EQ(ledgerLines(QStringLiteral("000001")), 1) << "the new product's stock line stays";
}

TEST_F(ProductRegisterTest, ARefusedCreateLeavesNoInitialStockForAProductThatIsNotThere)
{
    addShop();
    exec(QStringLiteral("create exception e_bloqueio 'Cadastro bloqueado'"));
    exec(QStringLiteral("create trigger t_bloqueio for produtos before insert as begin exception e_bloqueio; end"));
    auto s = openRegister();
    enterCode(*s, QStringLiteral("99"));
    EXPECT_TRUE(messages.contains(QStringLiteral("Produto nao Localizado, Cadastra?")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Cadastro bloqueado")));
    EXPECT_EQ(s->createdFlag(), QStringLiteral("N"));
    click(*s, "BitBtn8");
    EXPECT_EQ(initialStockOpenings(), 0);
    EXPECT_EQ(productCount(QStringLiteral("000099")), 0);
    EXPECT_EQ(ledgerLines(QStringLiteral("000099")), 0);
}

} // namespace
