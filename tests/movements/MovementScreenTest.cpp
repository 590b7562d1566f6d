// The movement screen driven as a user does: type the boxes, leave them, press the buttons,
// answer the notices; then the rows in the database.
#include "data/LedgerFixture.h"

#include "core/Session.h"
#include "movements/MovementScreen.h"
#include "platform/MaskEdit.h"
#include "platform/ScreenRegistry.h"
#include "support/ScreenDriver.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace partiestest;
using vxtest::child;

namespace {

// Fixture with user ADMIN, supplier 7, cost centres 3 and 12 in that order, client 5, and product
// 000012 with average 4, supplier 7 and location A1.
class MovementScreenTest : public stocktest::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        CurrentUserName = QStringLiteral("ADMIN");
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (1, 7, 'ATACADO BOM PRECO')"));
        exec(QStringLiteral("insert into genero (id, codigo, genero) values (1, 3, 'COZINHA')"));
        exec(QStringLiteral("insert into genero (id, codigo, genero) values (2, 12, 'BAR')"));
        exec(QStringLiteral("insert into clientes (id, codigo, nome) values (1, 5, 'JOAO DA SILVA')"));
        addProduct(QStringLiteral("000012"), QStringLiteral("ARROZ TIPO 1"), 4.0, 9.0);
        // Choosing the product shows these values in Edit4, Edit6 and Label5.
        exec(QStringLiteral("update produtos set medio = 4, fornecedor = 7, locacao = 'A1' where codigo = '000012'"));
    }

    void open()
    {
        // Each open builds a new screen, which replaces the previous one when open is called
        // again.
        screen = std::make_unique<TFormMovEst2>();
        vxtest::showAndActivate(screen.get());
    }
    QLineEdit *box(const char *name) { return child<QLineEdit>(screen, name); }
    QString label(const char *name) { return child<QLabel>(screen, name)->text(); }
    // isVisible is true only while the window is shown, which is why open shows the screen first.
    bool shown(const char *name) { return child<QWidget>(screen, name)->isVisible(); }
    // Types into a box and leaves it for the next one, as Enter does.
    void type(const char *name, const QString &text)
    {
        typeInto(box(name), text);
        vxtest::pressKey(box(name), Qt::Key_Return);
    }
    // Pressing Enter in Edit1 runs the product lookup when the box is left.
    void chooseProduct(const QString &code) { type("Edit1", code); }
    // The kind box takes 0 for an exit and 1 for an entry, as Label11 shows.
    void kind(const QString &k) { type("MaskEdit2", k); }
    void confirm() { buttonFor(screen.get(), QStringLiteral("Confirme"))->click(); }
    // The table name is appended straight into the query text.
    int count(const QString &table) { return scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

    std::unique_ptr<TFormMovEst2> screen;
};

TEST_F(MovementScreenTest, OpensReadyForAProduct)
{
    open();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral(".: Movimenta Estoque :."));
    EXPECT_EQ(label("Panel1"), QStringLiteral("Movimenta Estoque"));
    // The date box starts on the session's current day. A later test treats the following day as
    // tomorrow.
    EXPECT_EQ(box("MaskEdit1")->text(), QStringLiteral("24/12/25"));
    // The cost-centre box starts at 0, meaning none.
    EXPECT_EQ(box("Edit7")->text(), QStringLiteral("0"));
    EXPECT_EQ(label("Label11"), QStringLiteral("(0) Saida / (1) Entrada"));
    auto *centres = child<QComboBox>(screen, "ComboBox1");
    ASSERT_EQ(centres->count(), 2);
    // Each item is the code right-aligned in ten characters, then " - " and the name. The first is
    // centre 3, the lower code.
    EXPECT_EQ(centres->itemText(0), QStringLiteral("         3 - COZINHA"));
    EXPECT_EQ(centres->currentIndex(), 0);
    // Each row holds an object name, its caption and its tooltip. The last two buttons have no
    // tooltip.
    const char *buttons[][3] = {{"BitBtn1", "Confirme", "Confirmar a movimentação"},
                                {"BitBtn3", "Nao Confirmar", "Não confirmar a movimentação"},
                                {"BitBtn2", "Retornar", "Retornar ao menu principal"},
                                {"BitBtn4", "Entrada Varios Itens", ""},
                                {"BitBtn5", "Saida Varios Itens", ""}};
    for (const auto &b : buttons) {
        auto *button = child<QPushButton>(screen, b[0]);
        EXPECT_EQ(button->text(), QString::fromUtf8(b[1]));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b[2]));
    }
    EXPECT_EQ(QApplication::focusWidget(), box("Edit1"));
    // The boxes that belong only to an entry or only to an exit stay hidden until a kind is given.
    for (const char *hidden : {"Edit8", "Edit9", "Edit10", "Edit6", "Edit7", "ComboBox1", "SpeedButton2", "SpeedButton3"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(shown("Edit5"));
    // The history box takes at most 30 characters.
    EXPECT_EQ(box("Edit2")->maxLength(), 30);
}

TEST_F(MovementScreenTest, LeavingTheProductShowsItAndTidiesTheLots)
{
    addLine(QStringLiteral("000012"), 10.0, QVariant());
    addLine(QStringLiteral("000012"), QVariant(), 2.5);
    // One line is given an empty sdata. Choosing the product sets sdata to '0' on every line, as
    // the distinct check below shows.
    exec(QStringLiteral("update estfic set sdata = '' where saida = 2.5"));
    open();
    // "12" is padded with zeros to the six-character code 000012.
    chooseProduct(QStringLiteral("12"));
    EXPECT_EQ(box("Edit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(label("Label2"), QStringLiteral("ARROZ TIPO 1"));
    // The balance is 10 - 2.5 = 7.5, shown with a decimal comma.
    EXPECT_EQ(label("Label13"), QStringLiteral("7,5"));
    // The average cost is shown with four decimals.
    EXPECT_EQ(box("Edit4")->text(), QStringLiteral("4,0000"));
    EXPECT_EQ(box("Edit6")->text(), QStringLiteral("7"));
    EXPECT_EQ(label("Label23"), QStringLiteral("ATACADO BOM PRECO"));
    EXPECT_EQ(label("Label5"), QStringLiteral("A1"));
    EXPECT_EQ(rows(QStringLiteral("select distinct sdata from estfic")), (QList<QVariantList>{{QStringLiteral("0")}}));
    EXPECT_TRUE(messages.calls.empty());

    // A code with letters is only trimmed; unknown, it is told and the box keeps the focus.
    chooseProduct(QStringLiteral(" ab1 "));
    EXPECT_EQ(box("Edit1")->text(), QStringLiteral("AB1"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Produto não localizado")});
    EXPECT_EQ(QApplication::focusWidget(), box("Edit1"));

    // Left empty, the focus goes to "Retornar" without a word.
    messages.clear();
    // An empty product code moves the focus to "Retornar" and raises no notice.
    chooseProduct(QString());
    EXPECT_EQ(QApplication::focusWidget(), buttonFor(screen.get(), QStringLiteral("Retornar")));
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(MovementScreenTest, TheKindDecidesTheBoxes)
{
    open();
    chooseProduct(QStringLiteral("12"));
    type("Edit2", QStringLiteral("COMPRA"));
    // Kind 1 shows the cost, supplier and the two entry boxes, Edit9 and Edit10.
    kind(QStringLiteral("1"));
    EXPECT_EQ(label("Label11"), QStringLiteral("Entrada"));
    for (const char *name : {"Edit4", "Edit6", "SpeedButton2", "Edit9", "Edit10"})
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("Edit7"));
    EXPECT_FALSE(shown("ComboBox1"));

    // Kind 0 swaps the entry boxes for the cost-centre box and list, and disables the cost box.
    kind(QStringLiteral("0"));
    EXPECT_EQ(label("Label11"), QStringLiteral("Saida"));
    for (const char *name : {"Edit7", "ComboBox1", "Edit6", "SpeedButton2"})
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("Edit9"));
    EXPECT_FALSE(shown("Edit10"));
    EXPECT_FALSE(box("Edit4")->isEnabled());

    // Neither: the focus stays in the kind.
    typeInto(box("MaskEdit2"), QString());
    vxtest::pressKey(box("MaskEdit2"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box("MaskEdit2"));
    EXPECT_EQ(label("Label11"), QStringLiteral("Saida"));
}

TEST_F(MovementScreenTest, TheCostCentreIsChosenFromTheList)
{
    open();
    chooseProduct(QStringLiteral("12"));
    kind(QStringLiteral("0"));
    auto *list = child<QComboBox>(screen, "ComboBox1");
    list->setFocus(Qt::MouseFocusReason);
    // The list widens to at least 240 while it has the focus.
    EXPECT_EQ(list->minimumWidth(), 240);
    list->setCurrentIndex(1);
    // Enter copies the chosen centre's code, 12, into Edit7 and moves the focus there.
    vxtest::pressKey(list, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box("Edit7"));
    EXPECT_EQ(box("Edit7")->text(), QStringLiteral("12"));
    vxtest::pressKey(box("Edit7"), Qt::Key_Return);
    EXPECT_EQ(label("Label16"), QStringLiteral("BAR"));
    // Once the focus leaves, the list narrows back to 31.
    EXPECT_EQ(list->maximumWidth(), 31);
    // An unknown code becomes 0 silently.
    type("Edit7", QStringLiteral("99"));
    EXPECT_EQ(box("Edit7")->text(), QStringLiteral("0"));
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(MovementScreenTest, SupplierAndClientAreChecked)
{
    open();
    chooseProduct(QStringLiteral("12"));
    kind(QStringLiteral("1"));
    // The unknown supplier 99 is told, the box goes back to the product's supplier 7, and the
    // focus stays in it.
    type("Edit6", QStringLiteral("99"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Fornecedor não localizado")});
    EXPECT_EQ(box("Edit6")->text(), QStringLiteral("7"));
    EXPECT_EQ(QApplication::focusWidget(), box("Edit6"));

    // An unknown client opens the lookup until a known one is chosen.
    messages.clear();
    // The lookup answers 77 first, which is unknown too, and then 5. So 8 and 77 each raise a
    // notice, and the lookup opens twice.
    QStringList offered = {QStringLiteral("77"), QStringLiteral("5")};
    modals.on(QStringLiteral("TFormBusca"), [&](QDialog &) {
        SelectedCode = offered.takeFirst();
        return int(QDialog::Accepted);
    });
    type("Edit5", QStringLiteral("8"));
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("cliente não localizado"), QStringLiteral("cliente não localizado")}));
    EXPECT_EQ(modals.opened, (QStringList{QStringLiteral("TFormBusca"), QStringLiteral("TFormBusca")}));
    EXPECT_EQ(box("Edit5")->text(), QStringLiteral("5"));
    EXPECT_EQ(label("Label15"), QStringLiteral("JOAO DA SILVA"));

    // No client at all is no unknown client.
    messages.clear();
    // An empty client becomes 0 with no notice and no lookup.
    type("Edit5", QString());
    EXPECT_EQ(box("Edit5")->text(), QStringLiteral("0"));
    EXPECT_TRUE(messages.calls.empty());
}

// Leaving supplier or client empty is choosing none: asking again would hold the user in the box,
// and with no client registered the lookup could never give a known one.
TEST_F(MovementScreenTest, NoSupplierOrClientIsNotAnUnknownOne)
{
    exec(QStringLiteral("update produtos set fornecedor = null"));
    exec(QStringLiteral("delete from clientes"));
    open();
    chooseProduct(QStringLiteral("12"));
    // A product with no supplier leaves the supplier label empty.
    EXPECT_EQ(label("Label23"), QString());
    kind(QStringLiteral("1"));
    type("Edit6", QString());
    EXPECT_EQ(box("Edit6")->text(), QStringLiteral("0"));
    // An empty supplier becomes 0, and the focus moves on.
    EXPECT_NE(QApplication::focusWidget(), box("Edit6"));

    modals.on(QStringLiteral("TFormBusca"), [](QDialog &) {
        SelectedCode.clear();   // an empty list: nothing to choose
        return int(QDialog::Accepted);
    });
    // Client 8 is told once. The lookup returns no code, so the box becomes 0 and the lookup is
    // not opened again.
    type("Edit5", QStringLiteral("8"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("cliente não localizado")});
    EXPECT_EQ(modals.opened, QStringList{QStringLiteral("TFormBusca")});
    EXPECT_EQ(box("Edit5")->text(), QStringLiteral("0"));
}

// With SCL1 on, the dated stock bounds an exit: all of it may go, not more.
TEST_F(MovementScreenTest, TheNegativeStockSwitchAtItsBoundary)
{
    // scl1 = 1 turns on the check that bounds an exit by the stock.
    exec(QStringLiteral("update empresa set scl1 = 1"));
    addLine(QStringLiteral("000012"), 3.0, QVariant(), QDate(2001, 1, 1));
    addLine(QStringLiteral("000012"), 50.0, QVariant(), QDate(2025, 12, 25));   // tomorrow: not counted
    open();
    // The first pass asks for 3,5, more than the stock of 3, and is refused with the notice. The
    // second asks for exactly 3 and is posted.
    for (const char *quantity : {"3,5", "3"}) {
        chooseProduct(QStringLiteral("12"));
        type("Edit2", QStringLiteral("CONSUMO"));
        kind(QStringLiteral("0"));
        type("Edit3", QString::fromLatin1(quantity));
        confirm();
    }
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Erro... saida superior ao estoque")});
    // Only the accepted exit of 3 is written.
    EXPECT_EQ(rows(QStringLiteral("select saida, historico from estfic where saida > 0")),
              (QList<QVariantList>{{3.0, QStringLiteral("CONSUMO")}}));
    // Only the accepted exit is written to the audit log.
    EXPECT_EQ(count(QStringLiteral("logs")), 1);
}

TEST_F(MovementScreenTest, AnExitBelowTheMinimumIsToldAndPosted)
{
    // Stock 4 less an exit of 1 leaves 3, below the minimum of 10. The warning is shown and the
    // exit is still posted.
    exec(QStringLiteral("update produtos set minimo = 10"));
    addLine(QStringLiteral("000012"), 4.0, QVariant());
    open();
    chooseProduct(QStringLiteral("12"));
    type("Edit2", QStringLiteral("CONSUMO"));
    kind(QStringLiteral("0"));
    type("Edit3", QStringLiteral("1"));
    // Cost centre 3 is written to the line's ccusto.
    type("Edit7", QStringLiteral("3"));
    confirm();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("Produto com estoque inferior ao minimo. \rminimo: 10   Estoque atual: 3"));
    // The line's valor is 4.0, the average shown in the cost box, and pedido is 0.
    EXPECT_EQ(rows(QStringLiteral("select saida, entrada, ccusto, valor, pedido from estfic where saida > 0")),
              (QList<QVariantList>{{1.0, 0.0, 3, 4.0, 0}}));
    // A product exit's audit keeps two characters of the quantity.
    EXPECT_EQ(scalar(QStringLiteral("select historico from logs")).toString(), QStringLiteral("Movimentou Produdo Saida Qt 1 "));
    // Ready for the next movement: the date and the cost centre carry over.
    EXPECT_EQ(box("Edit1")->text(), QString());
    // Only the product and quantity boxes are cleared, and the focus goes back to the product box.
    EXPECT_EQ(box("Edit3")->text(), QString());
    EXPECT_EQ(box("MaskEdit1")->text(), QStringLiteral("24/12/25"));
    EXPECT_EQ(box("Edit7")->text(), QStringLiteral("3"));
    EXPECT_EQ(QApplication::focusWidget(), box("Edit1"));
}

TEST_F(MovementScreenTest, AnEntryUpdatesTheAverageCostAndTheSupplier)
{
    // Existing stock is 10 at the average of 4. An entry of 10 at 6 gives (10 * 4 + 10 * 6) / 20 =
    // 5 as the new average, and 6 as the last cost.
    addLine(QStringLiteral("000012"), 10.0, QVariant());
    exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (2, 8, 'DISTRIBUIDORA')"));
    open();
    chooseProduct(QStringLiteral("12"));
    type("Edit2", QStringLiteral("NF 123"));
    kind(QStringLiteral("1"));
    type("Edit3", QStringLiteral("10"));
    // "6.00" is shown as "6,00" once the box is left.
    type("Edit4", QStringLiteral("6.00"));
    EXPECT_EQ(box("Edit4")->text(), QStringLiteral("6,00"));
    type("Edit9", QStringLiteral("REVENDA"));
    type("Edit10", QStringLiteral("A VISTA"));
    // Supplier 8 is written to the line's pedido and, for kind 1, to the product's supplier.
    type("Edit6", QStringLiteral("8"));
    confirm();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'|').toStdString();
    // An entry writes sdata as an empty string.
    EXPECT_EQ(rows(QStringLiteral("select entrada, saida, valor, ccusto, pedido, pagamento, aplicacao, historico, sdata "
                                  "from estfic where valor = 6")),
              (QList<QVariantList>{{10.0, 0.0, 6.0, 0, 8, QStringLiteral("REVENDA"), QStringLiteral("A VISTA"),
                                    QStringLiteral("NF 123"), QString()}}));
    EXPECT_EQ(rows(QStringLiteral("select medio, custo, fornecedor from produtos where codigo = '000012'")),
              (QList<QVariantList>{{5.0, 6.0, 8}}));
    // The log text for an entry carries no quantity characters.
    EXPECT_EQ(scalar(QStringLiteral("select historico from logs")).toString(), QStringLiteral("Movimentou Produdo Entrada Qt "));
}

TEST_F(MovementScreenTest, ABlankKindIsAnEntryThatLeavesTheSupplier)
{
    open();
    chooseProduct(QStringLiteral("12"));
    type("Edit3", QStringLiteral("2"));
    // An emptied cost box counts as 0, so two units at 0 on no earlier stock make the average 0.
    box("Edit4")->clear();
    confirm();
    // The line names the product's supplier shown in its box.
    EXPECT_EQ(rows(QStringLiteral("select entrada, saida, valor, pedido from estfic")), (QList<QVariantList>{{2.0, 0.0, 0.0, 7}}));
    // An empty cost is a cost of 0 for the average and the last cost too.
    EXPECT_EQ(rows(QStringLiteral("select medio, custo, fornecedor from produtos")), (QList<QVariantList>{{0.0, 0.0, 7}}));
    exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (2, 8, 'DISTRIBUIDORA')"));
    chooseProduct(QStringLiteral("12"));
    type("Edit3", QStringLiteral("1"));
    // Edit6 stays hidden while the kind is blank, so the test shows it by hand before typing the
    // supplier.
    box("Edit6")->show();
    type("Edit6", QStringLiteral("8"));
    confirm();
    EXPECT_EQ(scalar(QStringLiteral("select fornecedor from produtos")).toInt(), 7) << "only kind 1 sets the supplier";
}

// Any kind but "0" is an entry; only "1" sets the product's supplier. A "2" can be left in the
// box when "Confirme" is pressed with the mouse.
TEST_F(MovementScreenTest, AKindTwoIsAnEntryThatLeavesTheSupplier)
{
    exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (2, 8, 'DISTRIBUIDORA')"));
    open();
    chooseProduct(QStringLiteral("12"));
    type("Edit3", QStringLiteral("3"));
    type("Edit4", QStringLiteral("6"));
    box("Edit6")->show();
    type("Edit6", QStringLiteral("8"));
    // typeInto without Enter leaves "2" in the box, so the kind box's leave check never runs
    // before the confirm.
    typeInto(box("MaskEdit2"), QStringLiteral("2"));
    confirm();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select entrada, saida, valor, ccusto, pedido from estfic")),
              (QList<QVariantList>{{3.0, 0.0, 6.0, 0, 8}}));
    // With no earlier stock, 3 units at 6 give an average of 6. The supplier stays 7 because only
    // kind 1 changes it.
    EXPECT_EQ(rows(QStringLiteral("select medio, custo, fornecedor from produtos")), (QList<QVariantList>{{6.0, 6.0, 7}}));
    EXPECT_EQ(scalar(QStringLiteral("select historico from logs")).toString(), QStringLiteral("Movimentou Produdo Entrada Qt "));
}

// A quantity or cost that is no number would be written as 0: a ledger row of nothing, or a cost
// that drags the average down. It is refused before anything is written; the boxes keep it.
TEST_F(MovementScreenTest, AQuantityOrCostThatIsNoNumberIsRefusedAndNothingIsWritten)
{
    // Each case gives the kind, the quantity, the cost and the phrase expected in the notice.
    struct Case {
        const char *kind, *quantity, *cost, *told;
    } cases[] = {
        {"1", "12a,5", "2", "A quantidade \"12a,5\" não é um número válido."},
        {"1", "10", "1e308", "O custo \"1e308\" não é um número válido."},
        {"0", "1e308", "2", "A quantidade \"1e308\" não é um número válido."},
        {"1", "5", "2,0,1", "O custo \"2,0,1\" não é um número válido."},
    };
    open();
    for (const Case &c : cases) {
        messages.clear();
        chooseProduct(QStringLiteral("12"));
        kind(QString::fromUtf8(c.kind));
        // setText fills the boxes directly, so the boxes' leave handlers do not run before the
        // confirm.
        box("Edit3")->setText(QString::fromUtf8(c.quantity));
        box("Edit4")->setText(QString::fromUtf8(c.cost));
        confirm();
        ASSERT_EQ(messages.calls.size(), 1u) << c.quantity << " " << c.cost;
        EXPECT_EQ(messages.calls[0].text,
                  QStringLiteral("Erro no preenchimento\n") + QString::fromUtf8(c.told) + QStringLiteral(" Nada foi gravado."));
        EXPECT_EQ(box("Edit3")->text(), QString::fromUtf8(c.quantity));
        // The focus goes to the box named in the notice: the quantity box for quantity cases and
        // the cost box otherwise.
        EXPECT_EQ(QApplication::focusWidget(), box(std::string_view(c.told).starts_with("A quantidade") ? "Edit3" : "Edit4"));
    }
    EXPECT_EQ(count(QStringLiteral("estfic")), 0);
    EXPECT_EQ(count(QStringLiteral("logs")), 0);
    // The product's average and last cost keep their fixture values of 4.
    EXPECT_EQ(rows(QStringLiteral("select medio, custo from produtos")), (QList<QVariantList>{{4.0, 4.0}}));
}

// An empty GERAID leaves no number for the ledger row: told in Portuguese, nothing written.
TEST_F(MovementScreenTest, AnEmptyGeraIdIsToldInPortugueseAndNothingIsWritten)
{
    // With geraid empty, no ledger row can be given an id.
    exec(QStringLiteral("delete from geraid"));
    open();
    chooseProduct(QStringLiteral("12"));
    kind(QStringLiteral("1"));
    type("Edit3", QStringLiteral("10"));
    type("Edit4", QStringLiteral("6"));
    confirm();
    // The failure is reported as a notice and is not logged as an error.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text,
              QStringLiteral("As linhas da movimentação não foram gravadas.\nA tabela GERAID do banco de dados está vazia: "
                             "sem a linha dela nenhum lançamento pode ser numerado. Nada foi gravado."));
    EXPECT_EQ(count(QStringLiteral("estfic")), 0);
    EXPECT_EQ(count(QStringLiteral("logs")), 0);
}

TEST_F(MovementScreenTest, AKitOfTwoComponentsMovesEach)
{
    addProduct(QStringLiteral("000020"), QStringLiteral("FEIJAO"), 3.0);
    // Kit 000007 costs 18.5 and is made of 2 of 000012 and 0.5 of 000020.
    exec(QStringLiteral("insert into kitmaster (id, codigo, nome, valot) values (1, '000007', 'PRATO FEITO', 18.5)"));
    exec(QStringLiteral("insert into kitprod (id, codigo, codprod, quant) values (1, '000007', '000012', 2)"));
    exec(QStringLiteral("insert into kitprod (id, codigo, codprod, quant) values (2, '000007', '000020', 0.5)"));
    open();
    // A leading "/" picks a kit instead of a product, and 7 is padded to 000007.
    chooseProduct(QStringLiteral("/7"));
    EXPECT_EQ(label("Label2"), QStringLiteral("[KIT] PRATO FEITO"));
    EXPECT_EQ(box("Edit4")->text(), QStringLiteral("18,5000"));
    EXPECT_EQ(box("Edit6")->text(), QString());
    type("Edit2", QStringLiteral("ALMOCO"));
    kind(QStringLiteral("0"));
    // Four kits move 4 * 2 = 8 of 000012 at its cost of 4, and 4 * 0.5 = 2 of 000020 at its cost
    // of 3. Each component gets its own ledger line and log entry.
    type("Edit3", QStringLiteral("4"));
    confirm();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select codigo, saida, entrada, valor, historico from estfic order by id")),
              (QList<QVariantList>{{QStringLiteral("000012"), 8.0, 0.0, 4.0, QStringLiteral("ALMOCO")},
                                   {QStringLiteral("000020"), 2.0, 0.0, 3.0, QStringLiteral("ALMOCO")}}));
    EXPECT_EQ(rows(QStringLiteral("select historico from logs order by id")),
              (QList<QVariantList>{{QStringLiteral("Movimentou Produdo Saida Qt 8,")}, {QStringLiteral("Movimentou Produdo Saida Qt 2,")}}));
    // The kit moves no product's costs.
    EXPECT_EQ(rows(QStringLiteral("select medio, custo from produtos order by codigo")),
              (QList<QVariantList>{{4.0, 4.0}, {QVariant(), 3.0}}));
}

// The database refusing the ledger line: nothing of the movement stays, the boxes keep it.
TEST_F(MovementScreenTest, ARefusedLineIsToldAndNothingStays)
{
    exec(QStringLiteral("create exception e_recusa 'Estoque bloqueado'"));
    // The trigger makes the database refuse every insert into estfic.
    exec(QStringLiteral("create trigger t_recusa for estfic before insert as begin exception e_recusa; end"));
    open();
    chooseProduct(QStringLiteral("12"));
    kind(QStringLiteral("1"));
    type("Edit3", QStringLiteral("10"));
    type("Edit4", QStringLiteral("6"));
    confirm();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("As linhas da movimentação não foram gravadas.")))
        << messages.calls[0].text.toStdString();
    // No log is written and the costs stay at 4, so nothing of the movement is kept, the average
    // update included.
    EXPECT_EQ(count(QStringLiteral("logs")), 0);
    EXPECT_EQ(rows(QStringLiteral("select medio, custo from produtos")), (QList<QVariantList>{{4.0, 4.0}}));
    EXPECT_EQ(box("Edit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(box("Edit3")->text(), QStringLiteral("10"));
}

TEST_F(MovementScreenTest, TheOtherCommands)
{
    open();
    chooseProduct(QStringLiteral("12"));
    type("Edit3", QStringLiteral("5"));
    // "Nao Confirmar" empties the boxes and leaves the date mask with only its separators.
    buttonFor(screen.get(), QStringLiteral("Nao Confirmar"))->click();
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "MaskEdit2"})
        EXPECT_EQ(box(name)->text(), QString()) << name;
    EXPECT_EQ(child<vx::MaskEdit>(screen, "MaskEdit1")->maskedText(), QStringLiteral("  /  /  "));

    // The product lookup fills the box and the name.
    modals.on(QStringLiteral("TFormLcPro"), [](QDialog &) {
        SelectedCode = QStringLiteral("000012");
        return int(QDialog::Accepted);
    });
    child<QToolButton>(screen, "SpeedButton1")->click();
    EXPECT_EQ(box("Edit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(label("Label2"), QStringLiteral("ARROZ TIPO 1"));

    // Receipt and issue open by their class names.
    QStringList asked;
    for (const char *cls : {"TFormNFEntrada", "TFormNFSaida"}) {
        const QString name = QString::fromLatin1(cls);
        // Each factory records the class name it was asked for, so the test can check that the
        // buttons open screens by name.
        vx::registerScreen(name, [&asked, name](QWidget *parent) {
            asked << name;
            return std::make_unique<QDialog>(parent);
        });
    }
    modals.on(QStringLiteral("QDialog"), [](QDialog &) { return int(QDialog::Accepted); });
    buttonFor(screen.get(), QStringLiteral("Entrada Varios Itens"))->click();
    buttonFor(screen.get(), QStringLiteral("Saida Varios Itens"))->click();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("TFormNFEntrada"), QStringLiteral("TFormNFSaida")}));
    // The registrations are removed so that they do not reach later tests.
    vx::clearScreens();

    buttonFor(screen.get(), QStringLiteral("Retornar"))->click();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(openTransactions(), 1);
}

} // namespace

namespace {

// A server of this test's own, so stopping it leaves the other tests' server alone.
class PrivateServer {
public:
    // A start succeeds only if the script exits with 0 and leaves a non-empty address file in the
    // temporary directory.
    bool start()
    {
        return run(QStringLiteral("start")) && readAddress();
    }
    bool stop() { return run(QStringLiteral("stop")); }
    // The destructor body runs before m_dir is destroyed, so the stop script still finds the
    // directory.
    ~PrivateServer() { stop(); }
    QString address;

private:
    // The script gets the command and the directory's path. It has 120 s to finish and succeeds
    // only with exit code 0.
    bool run(const QString &command)
    {
        QProcess p;
        p.start(QStringLiteral(VX_SOURCE_DIR "/scripts/fbserver"), {command, m_dir.path()});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }
    bool readAddress()
    {
        QFile f(m_dir.filePath(QStringLiteral("address")));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // Surrounding whitespace is trimmed from the address. An empty file counts as a failed
        // start.
        address = QString::fromLatin1(f.readAll()).trimmed();
        return !address.isEmpty();
    }
    // QTemporaryDir removes the directory when the server object is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(MovementScreenTest, AServerLostBeforeConfirmLeavesThePostingAbsentAndTheTypingOnScreen)
{
    PrivateServer server;
    ASSERT_TRUE(server.start());
    // The fixture's connection is closed and reopened on the private server as address:path to the
    // same database file.
    dm().close();
    ASSERT_TRUE(dm().open(server.address + u':' + databasePath())) << dm().lastError().toStdString();
    open();
    chooseProduct(QStringLiteral("12"));
    kind(QStringLiteral("1"));
    type("Edit3", QStringLiteral("10"));
    type("Edit4", QStringLiteral("6"));

    // The server is stopped after the typing and before the confirm, so the confirm meets a lost
    // connection.
    ASSERT_TRUE(server.stop());
    QElapsedTimer clock;
    clock.start();
    confirm();
    // The confirm must return within 60 s of its start.
    EXPECT_LT(clock.elapsed(), 60000) << "no hang";
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_TRUE(messages.calls[0].text.startsWith(QStringLiteral("As linhas da movimentação não foram gravadas.")))
        << messages.calls[0].text.toStdString();
    EXPECT_TRUE(messages.calls[0].text.contains(QStringLiteral("A conexão com o banco de dados falhou.")))
        << messages.calls[0].text.toStdString();
    EXPECT_EQ(box("Edit1")->text(), QStringLiteral("000012"));
    EXPECT_EQ(box("Edit3")->text(), QStringLiteral("10"));
    EXPECT_EQ(box("Edit4")->text(), QStringLiteral("6"));

    // The file, opened here again: nothing of the posting.
    screen.reset();
    // After the reconnect, the same database file shows no log, no ledger line and unchanged
    // costs.
    reconnect();
    EXPECT_EQ(count(QStringLiteral("logs")), 0);
    EXPECT_EQ(count(QStringLiteral("estfic")), 0);
    EXPECT_EQ(rows(QStringLiteral("select medio, custo from produtos")), (QList<QVariantList>{{4.0, 4.0}}));
}

} // namespace
