// The purchase order screen, its item dialogs, the order list and the printed order, driven as
// a user does.
#include "core/Session.h"
#include "base/MemTable.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "purchasing/OrderItemScreen.h"
#include "purchasing/OrderListLookup.h"
#include "purchasing/PurchaseOrderRules.h"
#include "purchasing/PurchaseOrderScreen.h"
#include "support/ScreenDriver.h"

#include <QLabel>
#include <QTableView>

using namespace partiestest;
using vxtest::child;
using vxtest::pressKey;

namespace {

// Fills the item dialog and presses "Confirmar".
std::function<int(QDialog &)> typeItem(QString code, QString quant, QString cost, QString icm, QString ipi)
{
    // Returns a modal handler that types code, quantity, cost, ICM and IPI into Edit1, Edit3,
    // Edit2, Edit4 and Edit5, pressing Enter after each as a user would. The values are captured
    // by copy, so the handler can run after this function has returned.
    return [=](QDialog &d) {
        // Shown and activated first, so the key presses and focus checks reach the dialog.
        vxtest::showAndActivate(&d);
        typeInto(child<QLineEdit>(&d, "Edit1"), code);
        pressKey(child<QLineEdit>(&d, "Edit1"), Qt::Key_Return);
        typeInto(child<QLineEdit>(&d, "Edit3"), quant);
        pressKey(child<QLineEdit>(&d, "Edit3"), Qt::Key_Return);
        typeInto(child<QLineEdit>(&d, "Edit2"), cost);
        pressKey(child<QLineEdit>(&d, "Edit2"), Qt::Key_Return);
        typeInto(child<QLineEdit>(&d, "Edit4"), icm);
        pressKey(child<QLineEdit>(&d, "Edit4"), Qt::Key_Return);
        typeInto(child<QLineEdit>(&d, "Edit5"), ipi);
        pressKey(child<QLineEdit>(&d, "Edit5"), Qt::Key_Return);
        // Enter on the last field must have moved the focus to the confirm button.
        EXPECT_EQ(QApplication::focusWidget(), child(&d, "BitBtn1"));
        child<QAbstractButton>(&d, "BitBtn1")->click();
        // Whatever result the dialog holds after the click; it is Accepted only if the item was
        // taken.
        return d.result();
    };
}

class PurchaseOrderScreenTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
    // Shows and activates the purchase order screen and hands ownership of it to the caller.
    std::unique_ptr<TFormCompras> open()
    {
        auto s = std::make_unique<TFormCompras>();
        vxtest::showAndActivate(s.get());
        settle();
        return s;
    }
    // A label's text with its padding trimmed.
    static QString shown(TFormCompras &s, const char *label) { return child<QLabel>(&s, label)->text().trimmed(); }
    static QLineEdit *box(TFormCompras &s, const char *name) { return child<QLineEdit>(&s, name); }
    // Clicks the button with the given caption, ampersand included, and settles before returning
    // it.
    QAbstractButton *press(TFormCompras &s, const QString &caption)
    {
        QAbstractButton *b = buttonFor(&s, caption);
        b->click();
        settle();
        return b;
    }
};

TEST_F(PurchaseOrderScreenTest, ANewOrderGetsItsNumberHeaderAndItemsWithTheirTotals)
{
    auto s = open();
    EXPECT_EQ(s->windowTitle(), QStringLiteral(".: Controle de Compras :."));
    // The order number box is empty while no order is on screen.
    EXPECT_EQ(box(*s, "DBEdit5")->text(), QString()) << "no order yet";
    press(*s, QStringLiteral("&E-Inserir"));
    // With no order, the item dialog is not opened.
    EXPECT_TRUE(modals.opened.isEmpty()) << "no order, no item";

    // The screen asks for confirmation first; the new number below shows the question was taken as
    // yes.
    press(*s, QStringLiteral("&A-Novo Pedido"));
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Cadastrar"));
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("Cadastrar um novo pedido de Compras ?"));
    // The first number, also kept in SCL5. The focus moves on to the date box.
    EXPECT_EQ(box(*s, "DBEdit5")->text(), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select scl5 from empresa")).toInt(), 1);
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "DBEdit1"));

    // Header: date, delivery, term, supplier, notes by Enter, then "&D-Confirme".
    vxtest::typeText(box(*s, "DBEdit1"), QStringLiteral("201225"));
    pressKey(box(*s, "DBEdit1"), Qt::Key_Return);
    vxtest::typeText(box(*s, "DBEdit3"), QStringLiteral("050126"));
    pressKey(box(*s, "DBEdit3"), Qt::Key_Return);
    vxtest::typeText(box(*s, "DBEdit4"), QStringLiteral("28 dias"));
    pressKey(box(*s, "DBEdit4"), Qt::Key_Return);
    // Supplier code 2; leaving the box shows the supplier's name.
    vxtest::typeText(box(*s, "DBEdit2"), QStringLiteral("2"));
    pressKey(box(*s, "DBEdit2"), Qt::Key_Return);
    EXPECT_EQ(shown(*s, "LabelForne"), QStringLiteral("ATACADAO CENTRAL ALIMENTOS"));
    vxtest::typeText(box(*s, "DBEdit6"), QStringLiteral("entregar de manha"));
    pressKey(box(*s, "DBEdit6"), Qt::Key_Return);
    // Enter in the notes box moves to the confirm button. Enter there saves the header and moves
    // on to the insert button.
    EXPECT_EQ(QApplication::focusWidget(), buttonFor(s.get(), QStringLiteral("&D-Confirme")));
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), buttonFor(s.get(), QStringLiteral("&E-Inserir")));
    // The header is saved with its text upper-cased and the dates as typed.
    EXPECT_EQ(rows(QStringLiteral("select codigo, forne, data, entrega, prazo, obs from compras")),
              (QList<QVariantList>{{1, 2, QDate(2025, 12, 20), QDate(2026, 1, 5), QStringLiteral("28 DIAS"),
                                    QStringLiteral("ENTREGAR DE MANHA")}}));

    // The first item's code "1" is looked up and saved as "000001"; its cost is typed with a
    // point.
    modals.on(QStringLiteral("TFormInsItens"), typeItem(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2.00"),
                                                        QStringLiteral("18"), QStringLiteral("10")));
    press(*s, QStringLiteral("&E-Inserir"));
    // Handlers are cleared, so the next item dialog gets only the second handler.
    modals.handlers.clear();
    // An ICM typed as "x" is stored as 0.
    modals.on(QStringLiteral("TFormInsItens"), typeItem(QStringLiteral("000002"), QStringLiteral("5"), QStringLiteral("4"),
                                                        QStringLiteral("x"), QStringLiteral("0")));
    press(*s, QStringLiteral("&E-Inserir"));
    EXPECT_EQ(s->items().count(), 2);
    // 10 × 2,00 + 5 × 4,00 = 40,00. IPI is 10 % of the first item's 20,00, so 2,00, and the total
    // is 42,00.
    EXPECT_EQ(shown(*s, "LabelPedido"), QStringLiteral("40,00"));
    EXPECT_EQ(shown(*s, "LabelIPI"), QStringLiteral("2,00"));
    EXPECT_EQ(shown(*s, "LabelTotal"), QStringLiteral("42,00"));
    // Both items belong to order 1, in the order they were inserted.
    EXPECT_EQ(rows(QStringLiteral("select codped, codigo, quant, custo, icm, ipi from compped order by id")),
              (QList<QVariantList>{{1, QStringLiteral("000001"), 10.0, 2.0, 18, 10},
                                   {1, QStringLiteral("000002"), 5.0, 4.0, 0, 0}}));
    auto *grid = child<QTableView>(s.get(), "DBGrid1");
    // Column 1 of the grid shows the product name for code 000001.
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("REFRIGERANTE COLA 2L"));
}

TEST_F(PurchaseOrderScreenTest, ChangingAnItemMovesItToTheEndAndDeletingItAsksFirst)
{
    // Order and items are made through the rules before the screen opens, so the screen shows
    // them.
    const int order = purchasing::TakeNewOrder();
    purchasing::InsertItem(order, {QStringLiteral("000001"), 10, 2, 0, 10});
    purchasing::InsertItem(order, {QStringLiteral("000002"), 5, 4, 0, 0});
    auto s = open();
    ASSERT_EQ(s->items().count(), 2);
    // Row 0 is item 000001.
    child<QTableView>(s.get(), "DBGrid1")->selectRow(0);
    // The change dialog opens filled with the selected item, then gets new values typed over them.
    modals.on(QStringLiteral("TFormAltItens"), [](QDialog &d) {
        EXPECT_EQ(child<QLineEdit>(&d, "Edit1")->text(), QStringLiteral("000001"));
        EXPECT_EQ(child<QLineEdit>(&d, "Edit3")->text(), QStringLiteral("10"));
        EXPECT_EQ(child<QLineEdit>(&d, "Edit5")->text(), QStringLiteral("10"));
        return typeItem(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1,5"), QStringLiteral("0"),
                        QStringLiteral("0"))(d);
    });
    // A changed item is a new row, so it moves to the end of the list.
    press(*s, QStringLiteral("&F-Alterar"));
    ASSERT_EQ(s->items().count(), 2);
    EXPECT_EQ(s->items().value(1, QStringLiteral("CODIGO")).toString(), QStringLiteral("000003"));
    // 5 × 4 = 20 for the untouched item plus 2 × 1,5 = 3 for the changed one gives 23,00.
    EXPECT_EQ(shown(*s, "LabelPedido"), QStringLiteral("23,00"));

    // Row 0 is now item 000002.
    child<QTableView>(s.get(), "DBGrid1")->selectRow(0);
    // The first delete question is answered no. The second one, with no answer queued, goes ahead.
    messages.answers = {QStringLiteral("N")};
    press(*s, QStringLiteral("&G-Excluir"));
    EXPECT_EQ(s->items().count(), 2);
    press(*s, QStringLiteral("&G-Excluir"));
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Deseja Excluir Este Registro ?"),
                                             QStringLiteral("Deseja Excluir Este Registro ?")}));
    ASSERT_EQ(s->items().count(), 1);
    EXPECT_EQ(rows(QStringLiteral("select codigo from compped")), (QList<QVariantList>{{QStringLiteral("000003")}}));
    // Only 2 × 1,5 with no IPI is left: 3,00.
    EXPECT_EQ(shown(*s, "LabelTotal"), QStringLiteral("3,00"));
}

TEST_F(PurchaseOrderScreenTest, TheItemDialogTellsAnUnknownProductAndARefusedItemAndStaysOpen)
{
    const int order = purchasing::TakeNewOrder();
    // The item dialog opened on its own for an order.
    TFormInsItens d(order);
    vxtest::showAndActivate(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral(".: Inserir Itens :."));
    // Confirming without a product code is refused, and the dialog stays open.
    child<QAbstractButton>(&d, "BitBtn1")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Erro no preenchimento")}) << "an item names its product";
    EXPECT_TRUE(d.isVisible());
    messages.clear();
    // The code is padded to six digits before the lookup. When no product has it, the message is
    // shown and the focus goes back to the code box.
    typeInto(child<QLineEdit>(&d, "Edit1"), QStringLiteral("999"));
    pressKey(child<QLineEdit>(&d, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Produto não Localizado")});
    EXPECT_EQ(QApplication::focusWidget(), child(&d, "Edit1"));
    EXPECT_EQ(child<QLineEdit>(&d, "Edit1")->text(), QStringLiteral("000999"));

    // A known code fills the labels with the product's name, price and supplier.
    typeInto(child<QLineEdit>(&d, "Edit1"), QStringLiteral("6"));
    pressKey(child<QLineEdit>(&d, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(child<QLabel>(&d, "Label4")->text(), QStringLiteral("CAFE TORRADO 500G"));
    EXPECT_EQ(child<QLabel>(&d, "Label12")->text(), QStringLiteral("14,90"));
    EXPECT_EQ(child<QLabel>(&d, "Label13")->text(), QStringLiteral("ATACADAO CENTRAL ALIMENTOS"));
    // A fraction is no whole quantity: it becomes 0, as the hint warns.
    typeInto(child<QLineEdit>(&d, "Edit3"), QStringLiteral("2,5"));
    pressKey(child<QLineEdit>(&d, "Edit3"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(&d, "Edit3")->text(), QStringLiteral("0"));
    // A point typed in the cost shows as a decimal comma while typing.
    typeInto(child<QLineEdit>(&d, "Edit2"), QStringLiteral("12.5"));
    EXPECT_EQ(child<QLineEdit>(&d, "Edit2")->text(), QStringLiteral("12,5"));

    exec(QStringLiteral("create exception e_item 'Item recusado'"));
    // Refuses every item insert.
    exec(QStringLiteral("create trigger t_item for compped before insert as begin exception e_item; end"));
    messages.clear();
    // The database's refusal is told with the same message as a missing product. The dialog stays
    // open and the focus returns to the code box.
    child<QAbstractButton>(&d, "BitBtn1")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Erro no preenchimento")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), child(&d, "Edit1"));
    exec(QStringLiteral("drop trigger t_item"));
    child<QAbstractButton>(&d, "BitBtn1")->click();
    // Once the trigger is gone, the same values are saved and the dialog accepts.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Stored with quantity 0 from the fraction and cost 12.5.
    EXPECT_EQ(rows(QStringLiteral("select codigo, quant, custo from compped")),
              (QList<QVariantList>{{QStringLiteral("000006"), 0.0, 12.5}}));
}

TEST_F(PurchaseOrderScreenTest, TheListShowsSupplierNamesAndOpensTheChosenOrder)
{
    const int first = purchasing::TakeNewOrder();
    const int second = purchasing::TakeNewOrder();
    // Supplier 3 with notes. Its one item totals 4 × 4,10 = 16,40.
    exec(QStringLiteral("update compras set forne = 3, obs = 'LEITE' where codigo = ?"), {first});
    purchasing::InsertItem(first, {QStringLiteral("000015"), 4, 4.1, 0, 0});
    // Supplier 99 has no record, so its name is left empty.
    exec(QStringLiteral("update compras set forne = 99 where codigo = ?"), {second});
    auto s = open();
    // Checks the list, then picks the older order at row 1 by pressing Enter on the grid.
    modals.on(QStringLiteral("TFormVerPedComp"), [&](QDialog &d) {
        auto &list = static_cast<TFormVerPedComp &>(d);
        EXPECT_EQ(list.rows().count(), 2);
        // Newest first: the second order, with the higher number, is at row 0.
        EXPECT_EQ(list.rows().value(0, QStringLiteral("CODIGO")).toInt(), second) << "newest first";
        EXPECT_EQ(list.rows().value(0, QStringLiteral("NOME")).toString(), QString()) << "unknown supplier";
        EXPECT_EQ(list.rows().value(1, QStringLiteral("NOME")).toString(), QStringLiteral("LATICINIOS SERRA AZUL"));
        auto *grid = child<QTableView>(&d, "DBGrid1");
        grid->setFocus();
        grid->setCurrentIndex(list.rows().index(1, 0));
        pressKey(grid, Qt::Key_Return);
        return d.result();
    });
    press(*s, QStringLiteral("&B-Ver Pedidos"));
    // The chosen number is left in SelectedCode, and the screen loads that order.
    EXPECT_EQ(SelectedCode, QString::number(first));
    EXPECT_EQ(box(*s, "DBEdit5")->text(), QString::number(first));
    EXPECT_EQ(box(*s, "DBEdit6")->text(), QStringLiteral("LEITE"));
    EXPECT_EQ(shown(*s, "LabelForne"), QStringLiteral("LATICINIOS SERRA AZUL"));
    EXPECT_EQ(shown(*s, "LabelPedido"), QStringLiteral("16,40"));
}

TEST_F(PurchaseOrderScreenTest, DeletingAnOrderOrNotShowsTheFirstOrder)
{
    const int first = purchasing::TakeNewOrder();
    const int second = purchasing::TakeNewOrder();
    purchasing::InsertItem(second, {QStringLiteral("000001"), 1, 1, 0, 0});
    auto s = open();
    // Picks row 0, the newest order, which is the second one.
    modals.on(QStringLiteral("TFormVerPedComp"), [](QDialog &d) {
        child<QTableView>(&d, "DBGrid1")->setCurrentIndex(static_cast<TFormVerPedComp &>(d).rows().index(0, 0));
        d.accept();
        return d.result();
    });
    press(*s, QStringLiteral("&B-Ver Pedidos"));
    ASSERT_EQ(box(*s, "DBEdit5")->text(), QString::number(second));
    // Edits the term before the delete question.
    typeInto(box(*s, "DBEdit4"), QStringLiteral("a vista"));
    // Answering no keeps the order, but the screen still moves to the first order.
    messages.answers = {QStringLiteral("N")};
    press(*s, QStringLiteral("&C-Excluir Pedido"));
    EXPECT_EQ(box(*s, "DBEdit5")->text(), QString::number(first)) << "\"Não\" still moves to the first order";
    // The typed term is saved, upper-cased.
    EXPECT_EQ(scalar(QStringLiteral("select prazo from compras where codigo = ?"), {second}).toString(), QStringLiteral("A VISTA"))
        << "what was typed into the order kept is saved";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from compras")).toInt(), 2);

    // Picks the second order again. The next delete question, with no answer queued, deletes it
    // along with its item.
    press(*s, QStringLiteral("&B-Ver Pedidos"));
    press(*s, QStringLiteral("&C-Excluir Pedido"));
    EXPECT_EQ(rows(QStringLiteral("select codigo from compras")), (QList<QVariantList>{{first}}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from compped")).toInt(), 0);
    EXPECT_EQ(box(*s, "DBEdit5")->text(), QString::number(first));
}

// What the database refuses is told in Portuguese, saying what was not done, with the engine's
// own words only after "Mensagem do banco de dados"; nothing reaches the general error box.
TEST_F(PurchaseOrderScreenTest, ARefusedNewOrderOrItemDeleteIsToldInPortuguese)
{
    // One order with one item to start from.
    const int order = purchasing::TakeNewOrder();
    purchasing::InsertItem(order, {QStringLiteral("000001"), 10, 2, 0, 0});
    exec(QStringLiteral("create exception e_recusa 'Blocked by the office'"));
    exec(QStringLiteral("create trigger t_compras for compras before insert as begin exception e_recusa; end"));
    // Triggers refuse any new order and any item delete, with an English engine message.
    exec(QStringLiteral("create trigger t_compped for compped before delete as begin exception e_recusa; end"));
    auto s = open();
    struct Case {
        // The button to press and the Portuguese sentence the refusal must start with.
        const char *button, *told;
    } cases[] = {
        {"&A-Novo Pedido", "O novo pedido não foi criado.\n"},
        {"&G-Excluir", "O item não foi excluído do pedido.\n"},
    };
    for (const Case &c : cases) {
        messages.clear();
        // Row 0 is selected so the item delete has an item to act on.
        child<QTableView>(s.get(), "DBGrid1")->selectRow(0);
        press(*s, QString::fromUtf8(c.button));
        // Nothing reached the general error box.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
        // Two messages: the confirmation question, then the refusal.
        ASSERT_EQ(messages.calls.size(), 2u) << messages.texts().join(u'|').toStdString();
        const QString told = messages.calls[1].text;
        EXPECT_TRUE(told.startsWith(QString::fromUtf8(c.told))) << told.toStdString();
        // The engine's own message follows this marker on a new line, and its English text must
        // not appear before it.
        const qsizetype engine = told.indexOf(QStringLiteral("\nMensagem do banco de dados: "));
        EXPECT_GT(engine, 0) << told.toStdString();
        EXPECT_FALSE(told.left(engine).contains(QStringLiteral("Blocked"))) << told.toStdString();
    }
    // Nothing was created or deleted, and the screen still shows the order and its item.
    EXPECT_EQ(rows(QStringLiteral("select codigo from compras")), (QList<QVariantList>{{order}}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from compped")).toInt(), 1);
    EXPECT_EQ(box(*s, "DBEdit5")->text(), QString::number(order));
    EXPECT_EQ(s->items().count(), 1);
}

TEST_F(PurchaseOrderScreenTest, AnUnknownSupplierIsToldAndTheFocusStays)
{
    purchasing::TakeNewOrder();
    auto s = open();
    // 77 is a supplier code with no record.
    typeInto(box(*s, "DBEdit2"), QStringLiteral("77"));
    pressKey(box(*s, "DBEdit2"), Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Fornecedor não Localizado")});
    EXPECT_EQ(QApplication::focusWidget(), box(*s, "DBEdit2"));
    EXPECT_EQ(shown(*s, "LabelForne"), QString());
}

TEST_F(PurchaseOrderScreenTest, ReturningKeepsTheTypedHeader)
{
    const int order = purchasing::TakeNewOrder();
    auto s = open();
    typeInto(box(*s, "DBEdit6"), QStringLiteral("ligar antes"));
    // Leaving hides the screen and saves what was typed in the header, upper-cased.
    press(*s, QStringLiteral("&R-Retornar"));
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select obs from compras where codigo = ?"), {order}).toString(), QStringLiteral("LIGAR ANTES"));
}

// The printed order: the order's header, its supplier, its lines filled to 24 and the totals.
TEST_F(PurchaseOrderScreenTest, ThePrintedOrderShowsTheOrderAndFillsThePage)
{
    const int order = purchasing::TakeNewOrder();
    // Supplier 1, a date written month first, a term and notes.
    exec(QStringLiteral("update compras set forne = 1, data = '12/20/2025', prazo = '30 DIAS', obs = 'URGENTE' where codigo = ?"),
         {order});
    // 10 × 2 = 20 with 10 % IPI (2,00), 5 × 4 = 20, and 48 × 2,90 = 139,20. The sub-total is
    // 179,20 and the total 181,20.
    purchasing::InsertItem(order, {QStringLiteral("000001"), 10, 2, 18, 10});
    purchasing::InsertItem(order, {QStringLiteral("000002"), 5, 4, 18, 0});
    purchasing::InsertItem(order, {QStringLiteral("000004"), 48, 2.9, 12, 0});
    auto s = open();
    vx::report::Document doc;
    // Captures the previewed document and accepts, instead of showing the preview.
    modals.on(QStringLiteral("vx::report::ReportPreview"), [&](QDialog &d) {
        doc = static_cast<vx::report::ReportPreview &>(d).document();
        return int(QDialog::Accepted);
    });
    press(*s, QStringLiteral("&P-Imprimir"));
    // Three items fit on one page.
    ASSERT_EQ(doc.pages.size(), 1);
    const QStringList lines = doc.bandLines(vx::report::BandKind::Detail);
    // Padded to 24 detail lines.
    ASSERT_EQ(lines.size(), 24);
    // Fields joined by " | ": code, name, quantity, cost, ICM and IPI, with a decimal comma in the
    // cost.
    EXPECT_EQ(lines[0], QStringLiteral("000001 | REFRIGERANTE COLA 2L | 10 | 2,00 | 18 | 10"));
    EXPECT_EQ(lines[2], QStringLiteral("000004 | CERVEJA LATA 350ML | 48 | 2,90 | 12 | 0"));
    // A line that holds only separators and spaces is blank.
    const auto blank = [](const QStringList &l) {
        return std::count_if(l.begin(), l.end(), [](QString t) { return t.remove(u'|').trimmed().isEmpty(); });
    };
    // 24 − 3 = 21 blank lines.
    EXPECT_EQ(blank(lines), 21);
    const QStringList texts = doc.allTexts();
    // Header, company and supplier data, the printed date, term and notes, the three totals and
    // the texts Compras and Gerência.
    for (const char *t : {"PEDIDO DE COMPRAS", "MERCEARIA BOA VISTA LTDA", "244.123.456.119", "INSC ESTADUAL",
                          "DISTRIBUIDORA PAULISTA DE BEBIDAS", "ROD. ANHANGUERA KM 98", "20/12/25", "30 DIAS", "URGENTE",
                          "SUB-TOTAL", "179,20", "2,00", "181,20", "Compras", "Gerência"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // The first title line carries the order number after "PEDIDO N. | ".
    EXPECT_TRUE(doc.bandLines(vx::report::BandKind::Title).value(0).contains(QStringLiteral("PEDIDO N. | ") + QString::number(order)));
    // When VX_PDF_DIR is set, a pedido.pdf of this order is kept in that directory.
    if (qEnvironmentVariableIsSet("VX_PDF_DIR"))
        vx::report::writePdf(doc, qEnvironmentVariable("VX_PDF_DIR") + QStringLiteral("/pedido.pdf"));

    // Thirty items: thirty lines and no blank one.
    for (int i = 3; i < 30; ++i)
        purchasing::InsertItem(order, {QString::number(i + 1), 1, 1, 0, 0});
    // The loop above adds items 4 to 30 straight to the database, making 30. Accepting the list
    // reopens the order on screen before printing, and the preview handler, still registered,
    // replaces doc.
    modals.on(QStringLiteral("TFormVerPedComp"), [](QDialog &d) { d.accept(); return d.result(); });
    press(*s, QStringLiteral("&B-Ver Pedidos"));
    press(*s, QStringLiteral("&P-Imprimir"));
    const QStringList full = doc.bandLines(vx::report::BandKind::Detail);
    // More than 24 items print one line each, with no padding.
    EXPECT_EQ(full.size(), 30);
    EXPECT_EQ(blank(full), 0);
}

// A saved order prints as the database holds it: an item another workstation changed after the
// order was shown prints with its new quantity and counts in the totals.
TEST_F(PurchaseOrderScreenTest, ASavedOrderPrintsWhatTheDatabaseHolds)
{
    const int order = purchasing::TakeNewOrder();
    // Shown on screen with quantity 10.
    purchasing::InsertItem(order, {QStringLiteral("000001"), 10, 2, 18, 0});
    auto s = open();
    // A change made after the screen loaded the order, as another workstation would make it.
    exec(QStringLiteral("update compped set quant = 20 where codped = ?"), {order});
    vx::report::Document doc;
    modals.on(QStringLiteral("vx::report::ReportPreview"), [&](QDialog &d) {
        doc = static_cast<vx::report::ReportPreview &>(d).document();
        return int(QDialog::Accepted);
    });
    press(*s, QStringLiteral("&P-Imprimir"));
    // The print reads the item again and shows quantity 20.
    EXPECT_EQ(doc.bandLines(vx::report::BandKind::Detail).value(0), QStringLiteral("000001 | REFRIGERANTE COLA 2L | 20 | 2,00 | 18 | 0"));
    // 20 × 2,00 = 40,00 in the totals.
    EXPECT_TRUE(doc.allTexts().contains(QStringLiteral("40,00")));
}

} // namespace
