// The goods receipt and goods issue screens and their printed orders, driven as a user does.
#include "core/Session.h"
#include "documents/StockDocumentScreen.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "purchasing/OrderListLookup.h"
#include "purchasing/PurchaseOrderRules.h"
#include "data/LedgerRules.h"
#include "support/ScreenDriver.h"
#include "DocumentsSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableView>

using namespace partiestest;
using vxtest::child;
using vxtest::pressKey;

namespace {

// Helpers that drive the stock screens by widget object name, so each test reaches boxes and
// buttons as a user would; messages, modals, settle, typeInto and buttonFor come from outside this
// class and are shared by every test.
class StockDocumentScreenTest : public documentstest::DocumentTest {
protected:
    template <class Screen>
    std::unique_ptr<Screen> open()
    {
        // The screen is built fresh for each call and owned by the returned pointer, so resetting
        // that pointer closes it before a test opens the next screen.
        auto s = std::make_unique<Screen>();
        vxtest::showAndActivate(s.get());
        // Settling after activation lets the events queued by showing the screen run, such as
        // loading and initial focus, before the test reads or types anything.
        settle();
        return s;
    }
    // Finds a QLineEdit among the screen's children by object name.
    static QLineEdit *box(QWidget &s, const char *name) { return child<QLineEdit>(&s, name); }
    static QString label(QWidget &s, const char *name) { return child<QLabel>(&s, name)->text(); }
    // Types into a box and leaves it with Enter, as the user moves along the screen.
    static void enter(QWidget &s, const char *name, const QString &text)
    {
        // Typing alone is not enough: the screens do their lookups when a box is left, as the
        // product code in Edit1 filling Label2, Label15, Edit5 and Edit4 in the first test shows,
        // and Return is what leaves it.
        typeInto(box(s, name), text);
        pressKey(box(s, name), Qt::Key_Return);
    }
    // Adds one line the way the user does: product code and quantity each left with Enter, then
    // the cost, then "&Confirme".
    static void addLine(QWidget &s, const QString &code, const QString &quantity, const QString &cost = {})
    {
        enter(s, "Edit1", code);
        enter(s, "Edit3", quantity);
        // The cost is typed without Enter and only when given; with no cost the value the screen
        // filled in from the product stays, e.g. 1,00 for 900001 in the issue test.
        if (!cost.isEmpty())
            typeInto(box(s, "Edit5"), cost);
        buttonFor(&s, QStringLiteral("&Confirme"))->click();
        settle();
    }
    // Catches the report preview instead of showing it: the handler copies the dialog's document
    // into doc and accepts it, so the test gets what would have been printed, or an empty document
    // if no preview opened.
    vx::report::Document printed(QWidget &s, const QString &caption)
    {
        vx::report::Document doc;
        modals.on(QStringLiteral("vx::report::ReportPreview"), [&](QDialog &d) {
            doc = static_cast<vx::report::ReportPreview &>(d).document();
            return int(QDialog::Accepted);
        });
        buttonFor(&s, caption)->click();
        // The handler captures doc by reference, so it is removed as soon as the click returns; a
        // preview opened later in the test would otherwise write into a dead local.
        modals.handlers.erase(QStringLiteral("vx::report::ReportPreview"));
        return doc;
    }
    // Writes the PDF only when VX_PDF_DIR is set, so a normal run leaves no files behind; the
    // directory and name are joined with '/'.
    static void savePdf(const vx::report::Document &doc, const QString &name)
    {
        if (qEnvironmentVariableIsSet("VX_PDF_DIR"))
            vx::report::writePdf(doc, qEnvironmentVariable("VX_PDF_DIR") + u'/' + name);
    }
};

// Walks the receipt screen in the user's order: document number, date, remark and supplier, with
// focus moving on by itself, then one product line and processing.
TEST_F(StockDocumentScreenTest, AReceiptTypedByHandPostsItsLinesAndClearsForTheNext)
{
    addProduct(QStringLiteral("900001"), 10, 4, QStringLiteral("FARINHA ESPECIAL"));
    auto s = open<TFormNFEntrada>();
    EXPECT_EQ(s->windowTitle(), QStringLiteral(".: Entrada N. Fiscais :."));
    EXPECT_EQ(label(*s, "LabelTotal").trimmed(), QStringLiteral("0,00"));
    // Leaving the document number in Edit7 puts focus on the date; leaving the supplier in Edit6
    // puts it on the product code.
    enter(*s, "Edit7", QStringLiteral("123"));
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "MaskEdit1"));
    // The date is typed as digits into the mask, dd mm yy: "201225" becomes 20/12/25 and is
    // written as 2025-12-20.
    vxtest::typeText(box(*s, "MaskEdit1"), QStringLiteral("201225"));
    pressKey(box(*s, "MaskEdit1"), Qt::Key_Return);
    enter(*s, "Edit2", QStringLiteral("conferido"));
    enter(*s, "Edit6", QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "Edit1"));
    typeInto(box(*s, "Edit9"), QStringLiteral("revenda"));
    typeInto(box(*s, "Edit10"), QStringLiteral("30 dias"));

    enter(*s, "Edit1", QStringLiteral("900001"));
    EXPECT_EQ(label(*s, "Label2"), QStringLiteral("FARINHA ESPECIAL"));
    EXPECT_EQ(label(*s, "Label15"), QStringLiteral("Estoque..: 10,0"));
    // After the lookup Edit5 shows 1,00 and Edit4 shows 2,00, values the screen fills in from the
    // product row.
    EXPECT_EQ(box(*s, "Edit5")->text(), QStringLiteral("1,00"));
    EXPECT_EQ(box(*s, "Edit4")->text(), QStringLiteral("2,00"));
    enter(*s, "Edit3", QStringLiteral("10"));
    // A cost typed with a dot is shown back with a decimal comma, "6.00" becoming "6,00".
    enter(*s, "Edit5", QStringLiteral("6.00"));
    EXPECT_EQ(box(*s, "Edit5")->text(), QStringLiteral("6,00"));
    enter(*s, "Edit4", QStringLiteral("9"));
    // Leaving the sale price puts focus on "&Confirme", so a second Return adds the line.
    EXPECT_EQ(QApplication::focusWidget(), buttonFor(s.get(), QStringLiteral("&Confirme")));
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    ASSERT_EQ(s->lines().count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "Edit1"));
    // The total is quantity times cost: 10 × 6,00 = 60,00.
    EXPECT_EQ(label(*s, "LabelTotal").trimmed(), QStringLiteral("60,00"));

    buttonFor(s.get(), QStringLiteral("&Processar entrada"))->click();
    settle();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'\n').toStdString();
    // The row written for the line: remark and the Edit9/Edit10 texts are stored in upper case,
    // and the history is built as "NF:" plus the document number and " OBS:" plus the remark.
    EXPECT_EQ(rows(QStringLiteral("select codigo, entrada, valor, nfiscal, fornecedor, pedido, historico, data, pagamento, aplicacao "
                                  "from estfic where nfiscal = 123")),
              (QList<QVariantList>{{QStringLiteral("900001"), 10.0, 6.0, 123, 2, 2, QStringLiteral("NF:123 OBS:CONFERIDO"),
                                    QDate(2025, 12, 20), QStringLiteral("REVENDA"), QStringLiteral("30 DIAS")}}));
    EXPECT_EQ(product(QStringLiteral("900001")), (QVariantList{5.0, 6.0, 9.0}));
    EXPECT_TRUE(s->lines().isEmpty());
    EXPECT_EQ(label(*s, "LabelTotal").trimmed(), QStringLiteral("0,00"));
    // Processing empties the header and line boxes for the next document, but Edit9 and Edit4 keep
    // what they held and Edit8 shows 0.
    for (const char *cleared : {"Edit1", "Edit2", "Edit3", "Edit5", "Edit6", "Edit7"})
        EXPECT_EQ(box(*s, cleared)->text(), QString()) << cleared;
    EXPECT_EQ(child<vx::MaskEdit>(s.get(), "MaskEdit1")->maskedText(), QStringLiteral("  /  /  "));
    EXPECT_EQ(box(*s, "Edit9")->text(), QStringLiteral("REVENDA"));
    EXPECT_EQ(box(*s, "Edit4")->text(), QStringLiteral("9"));
    EXPECT_EQ(box(*s, "Edit8")->text(), QStringLiteral("0"));
}

// Imports a purchase order picked from the order list; the item's unit value is raised by 10 per
// cent, so 100 becomes 110 and 12 units give 1320,00.
TEST_F(StockDocumentScreenTest, AnOrderIsChosenAndImportedWithItsIpi)
{
    const int order = purchasing::TakeNewOrder();
    // The order is given supplier 3 and the application and payment texts, which the import copies
    // into Edit6, Edit9 and Edit10.
    exec(QStringLiteral("update compras set forne = 3, aplicacao = 'COZINHA', pagamento = 'BOLETO' where codigo = ?"), {order});
    purchasing::InsertItem(order, {QStringLiteral("000015"), 12, 100, 18, 10});
    auto s = open<TFormNFEntrada>();
    // Accepting the order list dialog is what puts the chosen order's number into Edit8.
    modals.on(QStringLiteral("TFormVerPedComp"), [](QDialog &d) { d.accept(); return d.result(); });
    buttonFor(s.get(), QStringLiteral("Ver Pedidos"))->click();
    EXPECT_EQ(box(*s, "Edit8")->text(), QString::number(order));

    buttonFor(s.get(), QStringLiteral("Importar Pedido"))->click();
    settle();
    ASSERT_EQ(s->lines().count(), 1);
    EXPECT_EQ(s->lines().text(QStringLiteral("NOME")), QStringLiteral("LEITE INTEGRAL 1L"));
    EXPECT_DOUBLE_EQ(s->lines().number(QStringLiteral("VALOR")), 110.0);
    EXPECT_EQ(box(*s, "Edit6")->text(), QStringLiteral("3"));
    // The remark is set to "Pedido n." followed by the order number, and focus is left on the
    // document number for the user to type.
    EXPECT_EQ(box(*s, "Edit2")->text(), QStringLiteral("Pedido n.") + QString::number(order));
    EXPECT_EQ(box(*s, "Edit9")->text(), QStringLiteral("COZINHA"));
    EXPECT_EQ(box(*s, "Edit10")->text(), QStringLiteral("BOLETO"));
    EXPECT_EQ(child<vx::MaskEdit>(s.get(), "MaskEdit1")->maskedText(), QStringLiteral("24/12/25"));
    EXPECT_EQ(label(*s, "LabelTotal").trimmed(), QStringLiteral("1320,00"));
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "Edit7"));

    // An order that does not exist changes nothing.
    typeInto(box(*s, "Edit8"), QStringLiteral("X"));
    buttonFor(s.get(), QStringLiteral("Importar Pedido"))->click();
    // A text that is no order number resets Edit8 to 0 and leaves the imported line alone.
    EXPECT_EQ(box(*s, "Edit8")->text(), QStringLiteral("0"));
    EXPECT_EQ(s->lines().count(), 1);

    const vx::report::Document doc = printed(*s, QStringLiteral("Imprimir Saida"));
    ASSERT_EQ(doc.pages.size(), 1);
    // The entry order's detail line shows code, name and quantity only, separated by " | ".
    EXPECT_EQ(doc.bandLines(vx::report::BandKind::Detail), QStringList{QStringLiteral("000015 | LEITE INTEGRAL 1L | 12")});
    const QStringList texts = doc.allTexts();
    for (const char *t : {"ORDEM DE ENTRADA DE MERCADORIA", "MERCEARIA BOA VISTA LTDA", "INSC ESTADUAL", "244.123.456.119",
                          "Codigo", "Produto", "Entrada", "Observação", "Encarregado"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    savePdf(doc, QStringLiteral("entrada.pdf"));
    // Document 0 has no written lines, so printing the order has not posted anything.
    EXPECT_EQ(documentLines(0), 0) << "printing writes nothing";
}

// With empresa.venda set to 1, leaving the cost copies it into the sale price; the setting is read
// again on each leave, so turning it off mid-screen stops the copy for the next cost.
TEST_F(StockDocumentScreenTest, TheSalePriceFollowsTheCostWhenTheCompanyAsks)
{
    exec(QStringLiteral("update empresa set venda = 1"));
    auto s = open<TFormNFEntrada>();
    enter(*s, "Edit1", QStringLiteral("1"));
    // Product codes are padded with zeros to six digits: "1" becomes "000001".
    EXPECT_EQ(box(*s, "Edit1")->text(), QStringLiteral("000001"));
    enter(*s, "Edit5", QStringLiteral("12,5"));
    EXPECT_EQ(box(*s, "Edit4")->text(), QStringLiteral("12,5"));
    exec(QStringLiteral("update empresa set venda = 0"));
    enter(*s, "Edit5", QStringLiteral("13"));
    EXPECT_EQ(box(*s, "Edit4")->text(), QStringLiteral("12,5"));
}

// Each screen tells an unknown product or party when its box is left, in that order; the receipt
// also refuses "&Confirme" for the incomplete line and adds nothing.
TEST_F(StockDocumentScreenTest, UnknownCodesAndBadLinesAreTold)
{
    auto entry = open<TFormNFEntrada>();
    enter(*entry, "Edit1", QStringLiteral("777"));
    enter(*entry, "Edit6", QStringLiteral("99"));
    buttonFor(entry.get(), QStringLiteral("&Confirme"))->click();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Produto não localizado"),
                                             QStringLiteral("Fornecedor não Localizado"),
                                             QStringLiteral("Erro no preenchimento")}));
    EXPECT_TRUE(entry->lines().isEmpty());
    // The receipt is closed before the issue screen opens, so only one screen holds focus and
    // writes messages.
    entry.reset();

    messages.clear();
    auto exit = open<TFormNFSaida>();
    enter(*exit, "Edit1", QStringLiteral("777"));
    enter(*exit, "Edit6", QStringLiteral("99"));
    // The two screens word these messages differently, and the texts are compared exactly.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Produto não Localizado"), QStringLiteral("Cliente não Localizado")}));
    // After an unknown client focus stays on Edit6 for the user to correct it.
    EXPECT_EQ(QApplication::focusWidget(), box(*exit, "Edit6"));
}

TEST_F(StockDocumentScreenTest, AnIssueOfThreeLinesPrintsItsOrderAndWritesThreeExits)
{
    addProduct(QStringLiteral("900001"), 1, 4, QStringLiteral("PRODUTO RARO"));
    auto s = open<TFormNFSaida>();
    EXPECT_EQ(s->windowTitle(), QStringLiteral(".: Saida de Diversos Itens :."));
    // The cost-centre combo lists five entries, each shown as a right-aligned code, " - " and the
    // name.
    auto *centres = child<QComboBox>(s.get(), "ComboBox1");
    ASSERT_EQ(centres->count(), 5);
    EXPECT_EQ(centres->itemText(1), QStringLiteral("         2 - BAR"));
    EXPECT_EQ(box(*s, "Edit9")->text(), QStringLiteral("0"));

    enter(*s, "Edit7", QStringLiteral("45"));
    vxtest::typeText(box(*s, "MaskEdit1"), QStringLiteral("221225"));
    pressKey(box(*s, "MaskEdit1"), Qt::Key_Return);
    enter(*s, "Edit2", QStringLiteral("obra"));
    enter(*s, "Edit9", QStringLiteral("9"));
    // A code no cost centre has is replaced by 0 when Edit9 is left.
    EXPECT_EQ(box(*s, "Edit9")->text(), QStringLiteral("0")) << "an unknown cost centre becomes 0";
    centres->setFocus(Qt::MouseFocusReason);
    // The combo is 210 wide while it has focus and shrinks to 31 once a centre is chosen with
    // Return, which also copies its code into Edit9 and its name into Label16.
    EXPECT_EQ(centres->width(), 210);
    centres->setCurrentIndex(1);
    pressKey(centres, Qt::Key_Return);
    EXPECT_EQ(centres->width(), 31);
    EXPECT_EQ(box(*s, "Edit9")->text(), QStringLiteral("2"));
    EXPECT_EQ(label(*s, "Label16"), QStringLiteral("BAR"));
    pressKey(box(*s, "Edit9"), Qt::Key_Return);
    enter(*s, "Edit6", QStringLiteral("4"));
    EXPECT_EQ(label(*s, "Label4"), QStringLiteral("BAR DO ZE"));
    typeInto(box(*s, "Edit8"), QStringLiteral("77"));

    addLine(*s, QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(label(*s, "Label15"), QString());   // cleared with the product box for the next line
    // The second line's cost is typed as "5.8" and prints as 5,80; the other two keep the cost the
    // screen filled in.
    addLine(*s, QStringLiteral("2"), QStringLiteral("1,5"), QStringLiteral("5.8"));
    addLine(*s, QStringLiteral("900001"), QStringLiteral("5"));
    ASSERT_EQ(s->lines().count(), 3);
    EXPECT_EQ(s->lines().value(2, QStringLiteral("NOME")).toString(), QStringLiteral("PRODUTO RARO"));
    EXPECT_EQ(label(*s, "LabelTotal").trimmed(), QStringLiteral("26,10"));   // 12,40 + 8,70 + 5,00

    const vx::report::Document doc = printed(*s, QStringLiteral("&Imprimir"));
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(doc.bandLines(vx::report::BandKind::Detail),
              (QStringList{QStringLiteral("000001 | REFRIGERANTE COLA 2L | 2 | 6,20 | 12,40"),
                           QStringLiteral("000002 | REFRIGERANTE GUARANA 2L | 1,5 | 5,80 | 8,70"),
                           QStringLiteral("900001 | PRODUTO RARO | 5 | 1,00 | 5,00")}));
    const QStringList texts = doc.allTexts();
    // The header texts pin the layout: cost centre and client as code plus name, the date and time
    // of printing, and the remark with document and order numbers.
    for (const char *t : {"ORDEM DE SAIDA DE MERCADORIA", "C CUSTO: 2 BAR", "CLIENTE: 4 BAR DO ZE", "DATA:24/12/25 Hora:14:03:07",
                          "OBRA  Doc:45 Pedido:77", "26,10", "Almoxarife", "BAR DO ZE", "Saida", "Custo", "Total"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    savePdf(doc, QStringLiteral("saida.pdf"));
    // Printed twice, the running total starts again.
    EXPECT_TRUE(printed(*s, QStringLiteral("&Imprimir")).allTexts().contains(QStringLiteral("26,10")));

    buttonFor(s.get(), QStringLiteral("&Processar Saida"))->click();
    settle();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'\n').toStdString();
    // One exit row per line in list order, each with the same history, cost centre 2, client 4 and
    // the typed date 22/12/25.
    EXPECT_EQ(rows(QStringLiteral("select codigo, saida, valor, historico, ccusto, cliente, data from estfic "
                                  "where nfiscal = 45 order by id")),
              (QList<QVariantList>{
                  {QStringLiteral("000001"), 2.0, 6.2, QStringLiteral("NF:45 OBS:OBRA"), 2, 4, QDate(2025, 12, 22)},
                  {QStringLiteral("000002"), 1.5, 5.8, QStringLiteral("NF:45 OBS:OBRA"), 2, 4, QDate(2025, 12, 22)},
                  {QStringLiteral("900001"), 5.0, 1.0, QStringLiteral("NF:45 OBS:OBRA"), 2, 4, QDate(2025, 12, 22)}}));
    // The product had 1 in stock and 5 were issued, leaving a balance of -4; an issue larger than
    // the stock is written anyway.
    EXPECT_EQ(ledger::AllTimeBalance(QStringLiteral("900001")), -4.0);
    // After processing the issue keeps the cost centre and order number but clears the client.
    EXPECT_EQ(box(*s, "Edit9")->text(), QStringLiteral("2")) << "the cost centre stays";
    EXPECT_EQ(box(*s, "Edit6")->text(), QString());
    EXPECT_EQ(box(*s, "Edit8")->text(), QStringLiteral("77"));

    // An empty list prints the header and a total of zero.
    const vx::report::Document empty = printed(*s, QStringLiteral("&Imprimir"));
    EXPECT_TRUE(empty.bandLines(vx::report::BandKind::Detail).isEmpty());
    EXPECT_TRUE(empty.allTexts().contains(QStringLiteral("0,00")));
    // Either the client shown as "CLIENTE: 0" or a bare "CLIENTE" label is accepted here.
    EXPECT_TRUE(empty.allTexts().contains(QStringLiteral("CLIENTE: 0")) || empty.allTexts().contains(QStringLiteral("CLIENTE")));
}

// The 0 the screens write for "none chosen" (an order without a supplier, printing without a
// client) is no unknown supplier or client: leaving the box says nothing and lets the user on.
TEST_F(StockDocumentScreenTest, ZeroIsNoPartyChosenAndLeavingItSaysNothing)
{
    // An order inserted without a supplier, so the import writes 0 into Edit6.
    const int order = purchasing::TakeNewOrder();
    purchasing::InsertItem(order, {QStringLiteral("000015"), 2, 100, 0, 0});
    auto receipt = open<TFormNFEntrada>();
    typeInto(box(*receipt, "Edit8"), QString::number(order));
    buttonFor(receipt.get(), QStringLiteral("Importar Pedido"))->click();
    settle();
    ASSERT_EQ(box(*receipt, "Edit6")->text(), QStringLiteral("0"));
    box(*receipt, "Edit6")->setFocus(Qt::TabFocusReason);
    // Return on 0 gives no message and moves on to the product code, unlike an unknown code.
    pressKey(box(*receipt, "Edit6"), Qt::Key_Return);
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), box(*receipt, "Edit1"));
    receipt.reset();

    auto issue = open<TFormNFSaida>();
    // Printing with no client chosen is what puts 0 into the issue screen's Edit6.
    printed(*issue, QStringLiteral("&Imprimir"));
    ASSERT_EQ(box(*issue, "Edit6")->text(), QStringLiteral("0"));
    box(*issue, "Edit6")->setFocus(Qt::TabFocusReason);
    pressKey(box(*issue, "Edit6"), Qt::Key_Return);
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'|').toStdString();
    // Focus leaves Edit6 and the client name label stays empty for 0.
    EXPECT_NE(QApplication::focusWidget(), box(*issue, "Edit6"));
    EXPECT_EQ(label(*issue, "Label4"), QString());
    // Another code no client has is still told.
    enter(*issue, "Edit6", QStringLiteral("999"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Cliente não Localizado")});
}

// An issue processed with the cost-centre box left empty writes 0 there; a document number that is
// no whole number is 0 in the history as in NFISCAL; no audit line.
TEST_F(StockDocumentScreenTest, AnIssueWithNoCostCentreOrDocumentNumberWritesZeros)
{
    auto s = open<TFormNFSaida>();
    // "12a" is no whole number, so both NFISCAL and the history's document number become 0.
    enter(*s, "Edit7", QStringLiteral("12a"));
    enter(*s, "Edit2", QStringLiteral("obra"));
    addLine(*s, QStringLiteral("1"), QStringLiteral("2"));
    // Cleared after the line is added, so the processing reads an empty cost centre and writes 0.
    box(*s, "Edit9")->clear();
    buttonFor(s.get(), QStringLiteral("&Processar Saida"))->click();
    settle();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select codigo, saida, ccusto, nfiscal, historico from estfic where historico starting with 'NF:'")),
              (QList<QVariantList>{{QStringLiteral("000001"), 2.0, 0, 0, QStringLiteral("NF:0 OBS:OBRA")}}));
    // Processing an issue writes no line to logs.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs where historico starting with 'Saida'")).toInt(), 0);
}

// One line of three is refused by the database while processing; the two others are written, the
// refused one stays on the list, and a second run writes only that one.
TEST_F(StockDocumentScreenTest, ARefusedLineStaysOnTheListAndIsWrittenOnceWhenProcessedAgain)
{
    addProduct(QStringLiteral("900002"), 10, 4, QStringLiteral("BLOQUEADO"));
    auto s = open<TFormNFEntrada>();
    enter(*s, "Edit7", QStringLiteral("500"));
    addLine(*s, QStringLiteral("1"), QStringLiteral("3"));
    addLine(*s, QStringLiteral("900002"), QStringLiteral("4"));
    addLine(*s, QStringLiteral("2"), QStringLiteral("5"));
    child<QTableView>(s.get(), "DBGrid1")->selectRow(0);
    // Answering "N" to the confirmation leaves all three lines on the list.
    messages.answers = {QStringLiteral("N")};
    buttonFor(s.get(), QStringLiteral("&Estornar"))->click();
    EXPECT_EQ(s->lines().count(), 3);
    // From here the ledger refuses rows for 900002, through the t_linha trigger dropped further
    // down.
    refuseLedgerRowsOf(QStringLiteral("900002"));
    messages.clear();

    buttonFor(s.get(), QStringLiteral("&Processar entrada"))->click();
    settle();
    // A single message names the refused line by code and name; the lines written before and after
    // it are not reported.
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("A linha do produto 900002 BLOQUEADO não foi gravada.")))
        << messages.calls[0].text.toStdString();
    ASSERT_EQ(s->lines().count(), 1);
    EXPECT_EQ(s->lines().text(QStringLiteral("CODIGO")), QStringLiteral("900002"));
    EXPECT_EQ(box(*s, "Edit7")->text(), QStringLiteral("500")) << "the header stays for the line left";
    EXPECT_EQ(documentLines(500), 2);

    exec(QStringLiteral("drop trigger t_linha"));
    messages.clear();
    buttonFor(s.get(), QStringLiteral("&Processar entrada"))->click();
    settle();
    EXPECT_TRUE(messages.calls.empty());
    // 3 and not 5: the second run writes only the line still on the list, so nothing is written
    // twice.
    EXPECT_EQ(documentLines(500), 3);
    EXPECT_TRUE(s->lines().isEmpty());
}

// The journal of an unfinished receipt holds exactly the lines on the list: a line removed by
// "&Estornar" or added is removed or added there too, and closing the screen, which discards the
// list, takes the journal with it, so nothing removed comes back at the next opening.
TEST_F(StockDocumentScreenTest, TheJournalHoldsWhatTheListHolds)
{
    // Path of the receipt journal; the issue screen has its own, used further down.
    const QString journal = documents::JournalPath(documents::Direction::Entry);
    // Reads the journal back into a fresh table and returns its codes in order; when LoadJournal
    // fails, as with no file, the list is empty.
    const auto journalCodes = [&] {
        documents::Pending p;
        vx::MemTable kept;
        documents::DefineLines(kept);
        QStringList codes;
        if (documents::LoadJournal(journal, p, kept))
            for (int row = 0; row < kept.count(); ++row)
                codes << kept.value(row, QStringLiteral("CODIGO")).toString();
        return codes;
    };
    // One, two and three lines left pending, each with the wording the opening message uses for
    // that count.
    const struct {
        QStringList codes;
        const char *told;
    } cases[] = {
        {{QStringLiteral("000001")}, "A linha que faltava voltou para a lista"},
        {{QStringLiteral("000001"), QStringLiteral("000002")}, "As 2 linhas que faltavam voltaram para a lista"},
        {{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}, "As 3 linhas que faltavam voltaram para a lista"},
    };
    for (const auto &c : cases) {
        vx::MemTable left;
        documents::DefineLines(left);
        for (const QString &code : c.codes)
            documents::AppendLine(left, code, {}, 1, 2, 3);
        // A journal as an interrupted processing of document 500 leaves it, written straight to
        // disk before the screen opens.
        documents::Pending pending;
        pending.header.document = 500;
        pending.header.date = QDate(2025, 12, 20);
        pending.documentText = QStringLiteral("500");
        documents::SaveJournal(journal, pending, left);

        messages.clear();
        auto s = open<TFormNFEntrada>();
        // Opening the receipt screen finds the journal, reports it once and puts its lines back on
        // the list.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("O processamento da nota 500 foi interrompido.\n") + QString::fromUtf8(c.told)
                                                + QStringLiteral(": confira e clique em \"Processar entrada\".")});
        ASSERT_EQ(s->lines().count(), c.codes.size());
        // The first line removed, a line added: the journal follows.
        child<QTableView>(s.get(), "DBGrid1")->selectRow(0);
        buttonFor(s.get(), QStringLiteral("&Estornar"))->click();
        EXPECT_EQ(journalCodes(), c.codes.mid(1)) << c.told;
        // Removing the only line deletes the journal file instead of leaving an empty one.
        EXPECT_EQ(QFile::exists(journal), c.codes.size() > 1) << "a journal of no line is none";
        // Emptied, the list is a new one: nothing of it is pending until it is processed.
        addLine(*s, QStringLiteral("5"), QStringLiteral("2"));
        // After the last line is removed the list counts as new, so the added line reaches the
        // journal only when earlier pending lines were still there.
        EXPECT_EQ(journalCodes(), c.codes.size() > 1 ? c.codes.mid(1) + QStringList{QStringLiteral("000005")} : QStringList())
            << c.told;

        // "&Retornar" closes the screen and deletes the journal, so the reopened screen has no
        // message and no lines.
        buttonFor(s.get(), QStringLiteral("&Retornar"))->click();
        settle();
        EXPECT_FALSE(QFile::exists(journal)) << c.told;
        s.reset();
        messages.clear();
        s = open<TFormNFEntrada>();
        EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'|').toStdString();
        EXPECT_TRUE(s->lines().isEmpty());
    }

    // A line refused while processing is the journal's one line until the screen closes.
    addProduct(QStringLiteral("900002"), 10, 4, QStringLiteral("BLOQUEADO"));
    refuseLedgerRowsOf(QStringLiteral("900002"));
    messages.clear();
    // The issue screen writes no journal while lines are only being added; one appears when
    // processing leaves the refused line.
    auto s = open<TFormNFSaida>();
    addLine(*s, QStringLiteral("1"), QStringLiteral("3"));
    addLine(*s, QStringLiteral("900002"), QStringLiteral("4"));
    EXPECT_FALSE(QFile::exists(documents::JournalPath(documents::Direction::Exit))) << "no journal before processing";
    buttonFor(s.get(), QStringLiteral("&Processar Saida"))->click();
    settle();
    ASSERT_EQ(s->lines().count(), 1);
    const QString issueJournal = documents::JournalPath(documents::Direction::Exit);
    EXPECT_TRUE(QFile::exists(issueJournal));
    child<QTableView>(s.get(), "DBGrid1")->selectRow(0);
    buttonFor(s.get(), QStringLiteral("&Estornar"))->click();
    // Removing that line empties the list, and the journal goes with it, so reopening the screen
    // restores nothing.
    EXPECT_FALSE(QFile::exists(issueJournal)) << "the refused line removed, nothing is pending";
    s->close();
    s.reset();
    messages.clear();
    s = open<TFormNFSaida>();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(s->lines().isEmpty());
}

} // namespace
