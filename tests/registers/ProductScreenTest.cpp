// The product register driven as a user does: the code box, the commands, every box and its
// rules, the photo and the clone, against a real database.
#include "ProductsSupport.h"
#include "core/Session.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "base/Paths.h"
#include "registers/InitialStockScreen.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QTableView>

using productstest::ProductsTest;
using vxtest::pressKey;
using vxtest::typeText;

namespace {

// The question asked when a typed code matches no product. Some tests answer "N"; the tests that
// create queue no answer.
const QString kCreate = QStringLiteral("Produto nao Localizado, Cadastra?");

// Fixture for the register driven end to end. addShop is called only by the tests that need the
// shop data; the others start from an empty table or from their own rows.
class ProductRegisterTest : public ProductsTest {
protected:
    // Three products, two groups, two suppliers.
    void addShop()
    {
        // Groups 1 and 2 and suppliers 7 and 9. Only 000001 gets a group, a supplier, an average
        // cost and a colour.
        exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), 1, 'BEBIDAS')"));
        exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), 2, 'MERCEARIA')"));
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (GEN_ID(FORNE,1), 7, 'ATACADAO')"));
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (GEN_ID(FORNE,1), 9, 'CEASA')"));
        addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ 5KG"), 10, 12.5);
        // FEIJAO costs 0, which is the margin case tested later. CAFE has a fractional cost.
        addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO 1KG"), 0, 9.9);
        addProduct(QStringLiteral("000012"), QStringLiteral("CAFE 500G"), 14.9, 22.9);
        // The group is stored as text '2', and the supplier as the integer code 7.
        exec(QStringLiteral("update produtos set classe = '2', fornecedor = 7, medio = 5, cor = 'AZUL' where codigo = '000001'"));
    }
    // Counts how many times the initial-stock dialog was opened, from the modal recorder's log.
    int initialStockOpenings() const { return int(modals.opened.count(QStringLiteral("TFormEstIni"))); }
    QString label(QWidget &s, const char *name) { return child<QLabel>(s, name)->text(); }
};

// Opening with "12" runs the name lookup first, which is the only modal opened. The screen then
// lands on 000012.
TEST_F(ProductRegisterTest, OpensOnTheProductChosenInTheLookup)
{
    addShop();
    // 10.5 in and 3 out give the stock of 7,5. The margin is (22.9 - 14.9) / 14.9 = 0.5369...,
    // shown as 53,7%.
    addLine(QStringLiteral("000012"), 10.5, QVariant());
    addLine(QStringLiteral("000012"), 0.0, 3.0);
    auto s = openRegister(QStringLiteral("12"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral(".:  Cadastro de Produto  :."));
    EXPECT_EQ(modals.opened, QStringList{QStringLiteral("TFormLcPro")});
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("CAFE 500G"));
    EXPECT_EQ(label(*s, "LabelEstoque"), QStringLiteral("7,5"));
    EXPECT_EQ(label(*s, "LabelMargem"), QStringLiteral("53,7%"));
    // The product count is zero-padded to three digits.
    EXPECT_EQ(label(*s, "LabelCount"), QStringLiteral("Prod Cadastrado.:003"));
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(*s, "DBEdit1"));
    // Opening the register fills InitialStockDate as well.
    EXPECT_FALSE(InitialStockDate.isEmpty());
    // The grid lists code and name, in code order.
    EXPECT_EQ(s->workingSet().count(), 3);
    EXPECT_EQ(s->workingSet().value(0, QStringLiteral("CODIGO")).toString(), QStringLiteral("000001"));
    auto *grid = child<QTableView>(*s, "DBGrid1");
    int shown = 0;
    // Only two of the working set's columns are visible in the grid: code and name.
    for (int c = 0; c < s->workingSet().columnCount(); ++c)
        shown += grid->isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(shown, 2);
    // The working set is in code order, so 000012 is row 2 and the grid's current row follows it.
    EXPECT_EQ(grid->currentIndex().row(), 2);
}

// A lookup that finds nothing leaves the screen on the first row. That row shows its stored
// average cost right-aligned in 12 characters and the names of its group and supplier.
TEST_F(ProductRegisterTest, ALookupReturningNothingLeavesTheFirstProduct)
{
    addShop();
    auto s = openRegister(QStringLiteral("NADA"));
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000001"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("ARROZ 5KG"));
    // 000001 has no ledger lines here, so its stock is 0,0. Its margin is (12.5 - 10) / 10 = 25%.
    EXPECT_EQ(label(*s, "LabelEstoque"), QStringLiteral("0,0"));
    EXPECT_EQ(label(*s, "LabelMargem"), QStringLiteral("25,0%"));
    EXPECT_EQ(label(*s, "LabelMedio"), QStringLiteral("        5,00"));
    EXPECT_EQ(child<QComboBox>(*s, "DBLookupComboBox1")->currentText(), QStringLiteral("MERCEARIA"));
    EXPECT_EQ(child<QComboBox>(*s, "DBLookupComboBox2")->currentText(), QStringLiteral("ATACADAO"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit5")->text(), QStringLiteral("AZUL"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit12")->text(), QStringLiteral("AZUL"));
}

// A numeric code is trimmed and zero-padded to six digits ("12" becomes 000012, " 2 " becomes
// 000002). A code with letters is upper-cased instead. Each code found moves focus to Referencia.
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
    // With a cost of 0 no margin is computed; the label shows this fixed text, with a point, after
    // FEIJAO.
    EXPECT_EQ(label(*s, "LabelMargem"), QStringLiteral("0.0%"));   // FEIJAO costs 0
    EXPECT_TRUE(messages.calls.empty());
}

// Answering "N" creates nothing and leaves the screen on the product it showed, margin included.
// The question uses the "Atenção" title and mode "2".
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

// Answering yes inserts a row that has only the code. The screen moves to it with the created flag
// "S", the clone enabled and empty fields.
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

// A code inserted by another workstation after the screen opened is found in the database. No
// question is asked and nothing is created.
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
    // This handler inserts the product while the question is open, then answers yes. The screen
    // has to notice that the row now exists and show it instead of inserting a second one.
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

// "&Novo" empties the code box and focuses it, while the working set stays on its last row. Enter
// on the empty box closes the screen as rejected.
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
    // Exactly one transaction must still be open after the screen closes.
    EXPECT_EQ(openTransactions(), 1);
}

// Automatic numbering takes the last code, 000123, adds one and puts 124 in the code box. Leaving
// the box pads it to 000124 and asks the creation question.
TEST_F(ProductRegisterTest, AutomaticNumberingProposesTheNextCode)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("A"));
    addProduct(QStringLiteral("000123"), QStringLiteral("B"));
    auto s = openRegister();
    messages.answers = {QStringLiteral("N")};
    // The first proposal is answered "N", so nothing is created. The second click asks again and
    // creates.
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

// Runs twice: with no products, and with a last code of ABC, which sorts after 000001. Both times
// numbering gives up with a mode "1" notice, leaves the code box empty and keeps the screen open.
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

// Confirm writes the pending edits with each box's rule applied, then adds one log line carrying
// the current user.
TEST_F(ProductRegisterTest, ConfirmWritesTheEditsAndTheAuditLine)
{
    addShop();
    addLine(QStringLiteral("000001"), 5.0, QVariant());
    CurrentUserName = QStringLiteral("MARIA");
    auto s = openRegister();
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QString::fromUtf8("joão d'ávila"));
    typeInto(child<QLineEdit>(*s, "DBEdit3"), QStringLiteral("caixa d'agua"));
    // The point becomes a comma in the money box, and the value is stored as 8.5.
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
    // After a successful confirm nothing is pending and the screen stays on the same row.
    EXPECT_FALSE(s->workingSet().hasPendingChanges());
    EXPECT_TRUE(messages.calls.empty());
}

// After a create and a confirm, the initial-stock dialog opens once. Its answer becomes the new
// product's only ledger line, and the created flag goes back to "N".
TEST_F(ProductRegisterTest, ANewProductGetsItsInitialStockOnce)
{
    addShop();
    answerInitialStock(QStringLiteral("10,5"));
    auto s = openRegister();
    enterCode(*s, QStringLiteral("77"));
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("SUCO"));
    click(*s, "BitBtn8");
    EXPECT_EQ(initialStockOpenings(), 1);
    // The new code is handed over through SelectedCode.
    EXPECT_EQ(SelectedCode, QStringLiteral("000077"));
    const auto lines = rows(QStringLiteral("select entrada, historico from estfic where codigo = '000077'"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0][0].toDouble(), 10.5);
    EXPECT_EQ(label(*s, "LabelEstoque"), QStringLiteral("10,5"));
    EXPECT_EQ(s->createdFlag(), QStringLiteral("N"));
    EXPECT_EQ(column(QStringLiteral("000077"), QStringLiteral("nome")).toString(), QStringLiteral("SUCO"));
}

// Two answers are queued in order. The first, "x", is refused with a message and the dialog is
// shown again. The second is stored as the single entry of 3, even though that dialog ends
// rejected.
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

// FEIJAO has no ledger lines, so the first confirm opens the dialog. The zero it stores is a line,
// so the second confirm does not open it again.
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

// With no products and an empty code box, confirm only reports the missing code and writes no log
// line.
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
    // This check constraint makes the database refuse a negative sale price, so the write is
    // rejected.
    exec(QStringLiteral("alter table produtos add constraint ck_valor check (valor is null or valor >= 0)"));
    auto s = openRegister();
    typeInto(child<QLineEdit>(*s, "DBEdit18"), QStringLiteral("-5"));
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("ARROZ 1KG"));
    // The refusal is reported once. The row keeps its old name, the boxes keep what was typed, the
    // edits stay pending, and neither a log line nor the initial-stock dialog follows.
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
    // 000001 has no ledger lines in this test, so the confirm that succeeds opens the dialog, and
    // its answer is queued first. A refused write did not open it.
    answerInitialStock(QStringLiteral("0"));
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), QStringLiteral("ARROZ 1KG"));
    EXPECT_DOUBLE_EQ(column(QStringLiteral("000001"), QStringLiteral("valor")).toDouble(), 5.0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 1);
}

// Editing a row that another workstation deleted is reported, not silently dropped. No log line is
// written, and the row leaves the working set, which goes from 3 rows to 2.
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

// The create re-reads the products, yet the name typed on 000001 stays pending. The final confirm
// writes it, and the garantia changed elsewhere is kept alongside it.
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

// Moving between rows keeps an edit pending. "&Retornar" closes without writing it.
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

// Delete asks first; "N" keeps the product. Yes removes the product and its own ledger lines only,
// so 000002's line and the kit row naming 000001 remain. The screen then moves to 000002, whose
// stock is 3,0.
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

// The product on screen was deleted elsewhere and its code was reused. The delete sees this and
// removes nothing. After its question, a second message says so, and the new product keeps its row
// and its stock line.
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

// A trigger refuses every insert. The failed create is recorded as an error naming the exception,
// and the created flag stays "N". So the confirm opens no initial-stock dialog, and no product or
// ledger line appears for 000099.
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

using productstest::ProductsTest;
using vxtest::pressKey;
using vxtest::typeText;

namespace {

// Fixture for the box tests. Every test starts with group 1, supplier 9 and products 000001 and
// 000002, each with one ledger line of 1 in.
class ProductBoxesTest : public ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), 1, 'BEBIDAS')"));
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (GEN_ID(FORNE,1), 9, 'CEASA')"));
        // Cost and sale price: 10 and 12.5 give a 25% margin, and 4 and 6 give 50%.
        addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 10, 12.5);
        addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO"), 4, 6);
        addLine(QStringLiteral("000001"), 1.0, QVariant());
        addLine(QStringLiteral("000002"), 1.0, QVariant());
    }
    // Finds a line edit by object name through child<>, which fails the test when the name is
    // missing.
    QLineEdit *box(TFormProd &s, const char *name) { return child<QLineEdit>(s, name); }
    vx::MaskEdit *dateBox(TFormProd &s) { return child<vx::MaskEdit>(s, "DBEdit15"); }
    // Clears the date box with select-all and Delete, returns to the first mask slot, types day,
    // month and two-digit year, and commits with Return. Empty digits leave the date blank.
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

// Each caption must be found by its exact text and have the named box as its buddy. Each command
// button must carry its caption, mnemonic included.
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
        // If two labels share a text, the last one found is kept.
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
    for (const auto &c : commands)
        EXPECT_EQ(child<QPushButton>(*s, c.button)->text(), QString::fromUtf8(c.caption)) << c.button;
    EXPECT_EQ(child<QLabel>(*s, "Panel1")->text(), QStringLiteral("Cadastro de Produtos"));
    EXPECT_EQ(child<QGroupBox>(*s, "GroupBox1")->title(), QStringLiteral("| Cadastro de Produtos |"));
    EXPECT_EQ(child<QGroupBox>(*s, "GroupBox2")->title(), QStringLiteral("Foto do Produto"));
}

// Enter moves through the fields in this order, then the navigator and the grid, and ends in the
// code box.
TEST_F(ProductBoxesTest, EnterWalksTheFieldsThenTheNavigatorAndTheGrid)
{
    auto s = openRegister();
    const char *order[] = {"DBLookupComboBox1", "DBEdit2",  "DBEdit3",  "DBEdit4",  "DBEdit5",  "DBEdit6",
                           "DBEdit7",           "DBEdit8",  "DBLookupComboBox2", "DBEdit9", "DBEdit10", "DBEdit11",
                           "DBEdit12",          "DBEdit13", "DBEdit14", "DBEdit15", "DBEdit16", "DBEdit17",
                           "DBEdit18",          "DBNavigator1", "DBGrid1", "Edit1"};
    box(*s, "DBEdit1")->setFocus(Qt::MouseFocusReason);
    for (const char *next : order) {
        pressKey(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
    }
    // Enter in the code box leaves it, which shows the product and goes on to "Referencia".
    pressKey(vxtest::child<QLineEdit>(s, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "DBEdit1"));
    EXPECT_TRUE(messages.calls.empty());
}

// Fixed help texts. The code box's text explains both typing a code and the lookup.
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

// DBEdit3 and DBEdit10 keep the case as typed. DBEdit7 also turns "." into ",". The other boxes
// upper-case, accents included. The stored text equals the text shown.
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
    click(*s, "BitBtn8");
    for (const auto &c : cases)
        EXPECT_EQ(column(QStringLiteral("000001"), QString::fromLatin1(c.column)).toString(), QString::fromUtf8(c.shown)) << c.box;
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_TRUE(errors.isEmpty());
}

// Cut at the column width while typing: name at 40, code at 14, unit at 2. The cut code is new, so
// the creation question is asked.
TEST_F(ProductBoxesTest, TextLongerThanTheColumnIsCutWhereItCanBeSeen)
{
    auto s = openRegister();
    const QString longName = QStringLiteral("PARAFUSO SEXTAVADO ZINCADO 10MM X 50MM ROSCA TOTAL");
    typeInto(box(*s, "DBEdit2"), longName);
    EXPECT_EQ(box(*s, "DBEdit2")->text(), longName.left(40));
    enterCode(*s, QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(productCount(QStringLiteral("ABCDEFGHIJKLMN")), 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("ABCDEFGHIJKLMN"));
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Produto nao Localizado, Cadastra?")});
    messages.clear();
    // Back on 000001, the long name typed before the create is still pending and is written by
    // this confirm.
    enterCode(*s, QStringLiteral("1"));
    typeInto(box(*s, "DBEdit7"), QStringLiteral("UNI"));
    EXPECT_EQ(box(*s, "DBEdit7")->text(), QStringLiteral("UN"));
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), longName.left(40));
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("unidade")).toString(), QStringLiteral("UN"));
    EXPECT_TRUE(messages.calls.empty());
}

// Both boxes are bound to the cor column, so each mirrors the other and the last one typed wins.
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

// Letters are dropped in quantity boxes. Money boxes turn "." into "," and show two decimals. An
// empty box stores null.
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
        if (QString::fromLatin1(c.box) == QStringLiteral("DBEdit18"))
            continue;
        EXPECT_EQ(box(*s, c.box)->text(), QString::fromLatin1(c.shown)) << c.box;
    }
    // "1.234,5" in a money box reads "1,234,5": not a number. The user is told, stays in the
    // box, and nothing is written until it is mended.
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("O valor \"1,234,5\" digitado em Venda não é um número.")});
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "DBEdit18"));
    messages.clear();
    // The bad venda blocks the whole confirm: even custo stays 10.
    click(*s, "BitBtn8");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("O valor \"1,234,5\" digitado em Venda não é um número.")});
    EXPECT_DOUBLE_EQ(column(QStringLiteral("000001"), QStringLiteral("custo")).toDouble(), 10.0);
    typeInto(box(*s, "DBEdit18"), QStringLiteral("1234,5"));
    EXPECT_EQ(box(*s, "DBEdit18")->text(), QStringLiteral("1234,50"));
    // (1234.5 - 6.5) / 6.5 = 188.923..., shown as 18892,3%.
    EXPECT_EQ(child<QLabel>(*s, "LabelMargem")->text(), QStringLiteral("18892,3%"));
    messages.clear();
    click(*s, "BitBtn8");
    EXPECT_TRUE(messages.calls.empty());
    for (const auto &c : cases) {
        if (QString::fromLatin1(c.box) == QStringLiteral("DBEdit18"))
            continue;
        const QVariant v = column(QStringLiteral("000001"), QString::fromLatin1(c.column));
        EXPECT_EQ(v.isNull(), c.stored.isNull()) << c.box;
        if (!c.stored.isNull()) {
            EXPECT_DOUBLE_EQ(v.toDouble(), c.stored.toDouble()) << c.box;
        }
    }
    EXPECT_DOUBLE_EQ(column(QStringLiteral("000001"), QStringLiteral("valor")).toDouble(), 1234.5);
}

// A point in a quantity box is refused, not converted; a comma is the decimal mark.
TEST_F(ProductBoxesTest, APointInAQuantityIsRefusedNotMisread)
{
    auto s = openRegister();
    typeInto(box(*s, "DBEdit8"), QStringLiteral("1.5"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("O valor \"1.5\" digitado em Est.Min não é um número.")});
    typeInto(box(*s, "DBEdit8"), QStringLiteral("1,5"));
    click(*s, "BitBtn8");
    EXPECT_DOUBLE_EQ(column(QStringLiteral("000001"), QStringLiteral("minimo")).toDouble(), 1.5);
}

// An impossible date keeps the focus and the text for mending. A valid date is stored as a date,
// and a blank box stores null.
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

// An invalid date stops both navigator and grid from leaving row 0, and each attempt brings one
// message.
TEST_F(ProductBoxesTest, AnInvalidValueHoldsTheCurrentRow)
{
    auto s = openRegister();
    typeDate(*s, QStringLiteral("991399"));
    messages.clear();
    child<QToolButton>(*s, "NavNext")->click();
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000001"));
    auto *grid = child<QTableView>(*s, "DBGrid1");
    grid->setCurrentIndex(s->workingSet().index(1, s->workingSet().columnIndex(QStringLiteral("CODIGO"))));
    EXPECT_EQ(s->workingSet().currentRow(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(messages.calls.size(), 2u);   // once per attempt
}

// The group is stored as its code text and the supplier as its integer code. Each product shows
// its own choices, or none.
TEST_F(ProductBoxesTest, GroupAndSupplierLists)
{
    auto s = openRegister();
    auto *groups = child<QComboBox>(*s, "DBLookupComboBox1");
    auto *suppliers = child<QComboBox>(*s, "DBLookupComboBox2");
    EXPECT_EQ(groups->currentIndex(), -1);
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("BEBIDAS"));
    groups->setCurrentIndex(0);
    suppliers->setCurrentIndex(0);
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("classe")).toString(), QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("fornecedor")).toInt(), 9);
    child<QToolButton>(*s, "NavNext")->click();
    EXPECT_EQ(groups->currentIndex(), -1);
    child<QToolButton>(*s, "NavPrior")->click();
    EXPECT_EQ(groups->currentText(), QStringLiteral("BEBIDAS"));
    EXPECT_EQ(suppliers->currentText(), QStringLiteral("CEASA"));
}

// The stored classe is matched to a group by its number. "2", "000002", " 2 " and "0002" all show
// MERCEARIA. An unknown code or an empty text shows nothing.
TEST_F(ProductBoxesTest, TheGroupListShowsTheGroupInEitherStoredForm)
{
    exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), 2, 'MERCEARIA')"));
    const struct {
        const char *stored;
        const char *shown;
    } cases[] = {{"2", "MERCEARIA"}, {"000002", "MERCEARIA"}, {" 2 ", "MERCEARIA"}, {"000001", "BEBIDAS"},
                 {"0002", "MERCEARIA"}, {"7", ""}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case rewrites 000001's classe and opens a fresh screen, so no case depends on the
        // one before.
        exec(QStringLiteral("update produtos set classe = ? where codigo = '000001'"), {QString::fromLatin1(c.stored)});
        auto s = openRegister();
        EXPECT_EQ(child<QComboBox>(*s, "DBLookupComboBox1")->currentText(), QString::fromLatin1(c.shown));
        // Showing the group is no change: confirming keeps the form the product was stored in.
        click(*s, "BitBtn8");
        // The stored text stays exactly as written, padding and spaces included.
        EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("classe")).toString(), QString::fromLatin1(c.stored));
        EXPECT_FALSE(s->workingSet().hasPendingChanges());
    }
}

TEST_F(ProductBoxesTest, ClickingARowShowsThatProduct)
{
    // With this line, 000002 has 1 + 4 in and 0.5 out, so 4.5.
    addLine(QStringLiteral("000002"), 4.0, 0.5);
    auto s = openRegister();
    auto *grid = child<QTableView>(*s, "DBGrid1");
    const QModelIndex second = s->workingSet().index(1, s->workingSet().columnIndex(QStringLiteral("NOME")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000002"));
    EXPECT_EQ(box(*s, "DBEdit2")->text(), QStringLiteral("FEIJAO"));
    EXPECT_EQ(child<QLabel>(*s, "LabelEstoque")->text(), QStringLiteral("4,5"));
    // (6 - 4) / 4 = 50%.
    EXPECT_EQ(child<QLabel>(*s, "LabelMargem")->text(), QStringLiteral("50,0%"));
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "DBEdit1"));
}

// The apostrophe survives upper-casing, the create and the zero initial-stock line.
TEST_F(ProductBoxesTest, ACodeWithAQuoteIsStoredAsTyped)
{
    answerInitialStock(QStringLiteral("0"));
    auto s = openRegister();
    enterCode(*s, QStringLiteral("d'agua"));
    EXPECT_EQ(productCount(QStringLiteral("D'AGUA")), 1);
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("D'AGUA"));
    EXPECT_EQ(child<QLabel>(*s, "LabelEstoque")->text(), QStringLiteral("0,0"));
    click(*s, "BitBtn8");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where codigo = ?"), {QStringLiteral("D'AGUA")}).toInt(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace

using productstest::ProductsTest;

namespace {

// Fixture for the photo, clone and lookup tests, with a temporary folder for the source pictures.
class ProductPhotoTest : public ProductsTest {
protected:
    void SetUp() override
    {
        ProductsTest::SetUp();
        addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 10, 12.5);
        addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO"), 4, 6);
        addLine(QStringLiteral("000001"), 1.0, QVariant());
        addLine(QStringLiteral("000002"), 1.0, QVariant());
        ASSERT_TRUE(m_pictures.isValid());
    }
    // Saves a solid picture of the given size into m_pictures and returns its path.
    QString picture(int w, int h, const char *format = "JPG")
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString path = m_pictures.filePath(QStringLiteral("foto_%1x%2.jpg").arg(w).arg(h));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // The next file dialog must offer only the JPEG filters. It then accepts the given path.
    void chooseFile(const QString &path)
    {
        answerModal(QStringLiteral("QFileDialog"), [path](QDialog &d) {
            auto &f = static_cast<QFileDialog &>(d);
            EXPECT_EQ(f.nameFilters(), (QStringList{QStringLiteral("All (*.jpg *.jpeg)"), QStringLiteral("JPEG Image File (*.jpg)")}));
            f.selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    // A missing photo gives an invalid size.
    QSize storedSize(const QString &code) { return QImage(vx::Paths::productPhoto(code)).size(); }
    bool photoShown(TFormProd &s)
    {
        const QPixmap p = child<QLabel>(s, "Image1")->pixmap();
        return !p.isNull();
    }

    // Removed with the fixture, so the source pictures never outlive a test.
    QTemporaryDir m_pictures;
};

// Each picture replaces the stored photo at the expected size. The 100x50 picture is enlarged to
// 268x134.
TEST_F(ProductPhotoTest, PicturesAreScaledToTheStoredSize)
{
    const struct {
        int w, h, ew, eh;
    } cases[] = {{1000, 750, 268, 188}, {800, 1200, 133, 198}, {100, 50, 268, 134}, {60, 200, 59, 198}};
    auto s = openRegister();
    for (const auto &c : cases) {
        chooseFile(picture(c.w, c.h));
        click(*s, "BitBtn7");
        EXPECT_EQ(storedSize(QStringLiteral("000001")), QSize(c.ew, c.eh)) << c.w << "x" << c.h;
        EXPECT_TRUE(photoShown(*s));
    }
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ProductPhotoTest, ThePhotoFollowsTheCurrentProduct)
{
    // Only 000002 has a photo, so the picture follows the navigator.
    QImage(300, 200, QImage::Format_RGB32).save(vx::Paths::productPhoto(QStringLiteral("000002")), "JPG");
    auto s = openRegister();
    EXPECT_FALSE(photoShown(*s));
    child<QToolButton>(*s, "NavNext")->click();
    EXPECT_TRUE(photoShown(*s));
    child<QToolButton>(*s, "NavPrior")->click();
    EXPECT_FALSE(photoShown(*s));
}

// An unreadable image gives one message and leaves the stored photo's bytes unchanged.
TEST_F(ProductPhotoTest, AFileThatIsNoPictureLeavesTheOldPhoto)
{
    chooseFile(picture(1000, 750));
    auto s = openRegister();
    click(*s, "BitBtn7");
    const QString stored = vx::Paths::productPhoto(QStringLiteral("000001"));
    QFile f(stored);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    const QString notAPicture = m_pictures.filePath(QStringLiteral("texto.jpg"));
    QFile t(notAPicture);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("isto nao e uma foto");
    t.close();
    chooseFile(notAPicture);
    click(*s, "BitBtn7");
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("Não foi possível abrir a imagem")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A cancelled choice writes no file and shows no message.
TEST_F(ProductPhotoTest, CancellingTheChoiceChangesNothing)
{
    modals.on(QStringLiteral("QFileDialog"), [](QDialog &) { return int(QDialog::Rejected); });
    auto s = openRegister();
    click(*s, "BitBtn7");
    EXPECT_FALSE(QFile::exists(vx::Paths::productPhoto(QStringLiteral("000001"))));
    EXPECT_TRUE(messages.calls.empty());
}

// The missing folder is reported and is not created.
TEST_F(ProductPhotoTest, AMissingImagesFolderIsReported)
{
    QDir(vx::Paths::imagesDir()).removeRecursively();
    chooseFile(picture(400, 300));
    auto s = openRegister();
    click(*s, "BitBtn7");
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("Não foi possível gravar a foto")));
    EXPECT_FALSE(QDir(vx::Paths::imagesDir()).exists());   // the screen creates no folder
}

// A code with "../" is refused as a photo file name, and nothing is written outside the photo
// folder.
TEST_F(ProductPhotoTest, ACodeThatCannotNameAFileStoresNoPhoto)
{
    addProduct(QStringLiteral("../X"), QStringLiteral("FORA"));
    chooseFile(picture(400, 300));
    auto s = openRegister(QStringLiteral("../X"));
    ASSERT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("../X"));
    click(*s, "BitBtn7");
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("O codigo \"../X\" não pode ser usado como nome de arquivo da foto."));
    EXPECT_FALSE(QFile::exists(vx::Paths::estoqueDir() + QStringLiteral("/X.jpg")));
}

// The clone copies every listed column from 000001 into the new 000030. It does not copy medio,
// and it uses the command only once.
TEST_F(ProductPhotoTest, CloneCopiesEveryFieldButTheCode)
{
    exec(QStringLiteral("update produtos set referencia = 'R1', classe = '3', extendida = 'longa', memo = 'OBS', cor = 'AZUL', "
                        "ncm = '1006', unidade = 'KG', minimo = 2, fornecedor = 9, maximo = 20, impfiscal = 'T1', "
                        "locacao = 'A-001', ipi = 5, garantia = 'CAMIL', validade = '2026-01-31', numero = '5', "
                        "medio = 9.5 where codigo = '000001'"));
    answerInitialStock(QStringLiteral("0"));
    auto s = openRegister();
    enterCode(*s, QStringLiteral("30"));
    ASSERT_TRUE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    modals.on(QStringLiteral("QInputDialog"), [](QDialog &d) {
        auto &ask = static_cast<QInputDialog &>(d);
        EXPECT_EQ(ask.windowTitle(), QStringLiteral("Clonar Codigo"));
        EXPECT_EQ(ask.labelText(), QStringLiteral("Digiteo Codigo a ser clonado.."));
        EXPECT_TRUE(ask.textValue().isEmpty());
        ask.setTextValue(QStringLiteral("1"));
        return int(QDialog::Accepted);
    });
    click(*s, "BitBtn3");
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000030"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("ARROZ"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit12")->text(), QStringLiteral("AZUL"));
    // Used once: leaving the command's area disables it.
    EXPECT_FALSE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    click(*s, "BitBtn8");
    const char *same[] = {"referencia", "classe", "nome",    "extendida", "memo",     "cor",    "ncm",
                          "unidade",    "minimo", "fornecedor", "maximo", "impfiscal", "locacao", "ipi",
                          "garantia",   "validade", "numero", "custo",    "valor"};
    for (const char *c : same)
        EXPECT_EQ(column(QStringLiteral("000030"), QString::fromLatin1(c)), column(QStringLiteral("000001"), QString::fromLatin1(c))) << c;
    EXPECT_TRUE(column(QStringLiteral("000030"), QStringLiteral("medio")).isNull());
    EXPECT_EQ(productCount(QStringLiteral("000001")), 1);
}

// An unknown source code brings one message and leaves the new product empty.
TEST_F(ProductPhotoTest, CloningFromAnUnknownCodeSaysSo)
{
    answerInitialStock(QStringLiteral("0"));
    auto s = openRegister();
    enterCode(*s, QStringLiteral("30"));
    modals.on(QStringLiteral("QInputDialog"), [](QDialog &d) {
        static_cast<QInputDialog &>(d).setTextValue(QStringLiteral("999"));
        return int(QDialog::Accepted);
    });
    messages.clear();
    click(*s, "BitBtn3");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Produto não Localizado")});
    EXPECT_TRUE(child<QLineEdit>(*s, "DBEdit2")->text().isEmpty());
}

// The clone is enabled only after a create. Finding a code or opening the lookup turns it off.
TEST_F(ProductPhotoTest, TheCloneIsOfferedOnlyRightAfterACreate)
{
    auto s = openRegister();
    EXPECT_FALSE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    enterCode(*s, QStringLiteral("2"));
    EXPECT_FALSE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    enterCode(*s, QStringLiteral("31"));
    EXPECT_TRUE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
    answerModal(QStringLiteral("TFormLcPro"), [](QDialog &d) { d.reject(); return int(QDialog::Rejected); });
    click(*s, "BitBtn4");
    EXPECT_FALSE(child<QPushButton>(*s, "BitBtn3")->isEnabled());
}

// The lookup posts nothing from the product on screen. The name and group typed on 000002 are
// dropped. The name posted earlier on 000001, by moving away, stays pending and is written by the
// later confirm.
TEST_F(ProductPhotoTest, LocByNameAbandonsWhatWasTypedAndNotPosted)
{
    // What was typed in the product on screen is dropped; what was posted earlier (by moving
    // to another product) stays pending until confirmed.
    exec(QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), 1, 'BEBIDAS')"));
    auto s = openRegister();
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("POSTADO"));
    child<QToolButton>(*s, "NavNext")->click();
    typeInto(child<QLineEdit>(*s, "DBEdit2"), QStringLiteral("ABANDONADO"));
    child<QComboBox>(*s, "DBLookupComboBox1")->setCurrentIndex(0);
    answerModal(QStringLiteral("TFormLcPro"), [](QDialog &d) {
        // The lookup's answer is given through SelectedCode and an accepted dialog.
        SelectedCode = QStringLiteral("000001");
        d.accept();
        return int(QDialog::Accepted);
    });
    click(*s, "BitBtn4");
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000001"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("POSTADO"));
    child<QToolButton>(*s, "NavNext")->click();
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("FEIJAO"));
    // The dropped group choice leaves 000002 without a group, so classe stays null once confirmed.
    EXPECT_EQ(child<QComboBox>(*s, "DBLookupComboBox1")->currentIndex(), -1);
    click(*s, "BitBtn8");
    EXPECT_EQ(column(QStringLiteral("000001"), QStringLiteral("nome")).toString(), QStringLiteral("POSTADO"));
    EXPECT_EQ(column(QStringLiteral("000002"), QStringLiteral("nome")).toString(), QStringLiteral("FEIJAO"));
    EXPECT_TRUE(column(QStringLiteral("000002"), QStringLiteral("classe")).isNull());
}

TEST_F(ProductPhotoTest, LocByNameMovesToTheChosenProduct)
{
    auto s = openRegister();
    vx::MaskEdit *date = child<vx::MaskEdit>(*s, "DBEdit15");
    date->setFocus(Qt::MouseFocusReason);
    // An unfinished date is dropped silently when the lookup opens.
    vxtest::typeText(date, QStringLiteral("99"));   // an unfinished date is cancelled, not reported
    answerModal(QStringLiteral("TFormLcPro"), [](QDialog &d) {
        auto &lookup = static_cast<TFormLcPro &>(d);
        vxtest::typeText(vxtest::child<QLineEdit>(&lookup, "Edit1"), QStringLiteral("feij"));
        lookup.accept();
        return int(QDialog::Accepted);
    });
    // Alt+L runs "&Loc p/Nome"; the lookup picks FEIJAO from "feij" and nothing is left pending.
    QTest::keyClick(s.get(), Qt::Key_L, Qt::AltModifier);
    QTest::qWait(250);   // a mnemonic presses its button as an animated click
    EXPECT_EQ(SelectedCode, QStringLiteral("000002"));
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000002"));
    EXPECT_EQ(child<QLineEdit>(*s, "DBEdit2")->text(), QStringLiteral("FEIJAO"));
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_FALSE(s->workingSet().hasPendingChanges());
    // Nothing chosen: the screen stays where it was.
    answerModal(QStringLiteral("TFormLcPro"), [](QDialog &d) {
        vxtest::typeText(vxtest::child<QLineEdit>(&d, "Edit1"), QStringLiteral("XYZ"));
        d.reject();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(s.get(), Qt::Key_L, Qt::AltModifier);
    QTest::qWait(250);   // a mnemonic presses its button as an animated click
    EXPECT_EQ(vxtest::child<QLineEdit>(s, "Edit1")->text(), QStringLiteral("000002"));
}

} // namespace
