// "Sugestão de Compra" driven as a user does: filters, suggest, untick, edit a quantity and a
// supplier in the grid, one click on "Gerar Pedidos", the confirmation, and the first order opened
// for review on the order screen.
#include "data/ReorderFixture.h"

#include "platform/ScreenRegistry.h"
#include "purchasing/PurchaseOrderScreen.h"
#include "purchasing/ReorderScreen.h"
#include "support/ScreenDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace partiestest;
using vxtest::child;
using vxtest::pressKey;

namespace {

// Grid column indices the tests click or type into: the tick box is column 0, and the editable
// quantity and supplier are columns 8 and 9.
enum ReorderCol { Tick = 0, Code = 1, Quantity = 8, Supplier = 9 };

// Fixture with two suppliers and five items, so that a suggestion gives three orderable lines, one
// line kept apart for lacking a supplier, and one item left out with nothing to order.
class ReorderScreenTest : public reordertest::ReorderTest {
protected:
    void SetUp() override
    {
        reordertest::ReorderTest::SetUp();
        addSupplier(1, QStringLiteral("ATACADO UM"));
        addSupplier(2, QStringLiteral("DISTRIBUIDORA DOIS"));
        // Each trailing comment is the quantity the first test expects the suggestion to show for
        // that item; for example, the first grid row's "Sugerido" cell reads 10.
        addItem(QStringLiteral("800001"), 1, 10, 0, 2.5);   // 10
        addItem(QStringLiteral("800002"), 1, 5, 0, 3);      // 5
        addItem(QStringLiteral("800003"), 2, 0, 8, 7);      // 8
        addItem(QStringLiteral("800004"), 0, 3, 0, 1);      // no supplier: apart
        addItem(QStringLiteral("800005"), 1, 0, 0, 1);      // nothing to order
        // Registering the order screen by name lets "Gerar Pedidos" open it as a modal that the
        // tests intercept through modals.on.
        vx::registerScreen(QStringLiteral("TFormCompras"),
                           [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<TFormCompras>(parent); });
    }
    void TearDown() override
    {
        // The registry is cleared before the base teardown so that no factory from this fixture
        // reaches another test.
        vx::clearScreens();
        reordertest::ReorderTest::TearDown();
    }
    // Shows and activates the screen as a real window so focus and key events behave as for a
    // user, then clicks "&Sugerir" once; every test starts from a filled grid with the default
    // filters.
    std::unique_ptr<TFormSugCompra> open()
    {
        auto s = std::make_unique<TFormSugCompra>();
        vxtest::showAndActivate(s.get());
        settle();
        buttonFor(s.get(), QStringLiteral("&Sugerir"))->click();
        settle();
        return s;
    }
    // Reduces lines to their codes in grid order, so the grid's contents compare as one plain
    // list.
    static QStringList codes(const QVector<reorder::Line> &lines)
    {
        QStringList out;
        for (const reorder::Line &l : lines)
            out << l.code;
        return out;
    }
    // Selects a cell of the grid with the keyboard's current index, as clicking it does.
    static QTableView *cell(TFormSugCompra &s, int row, int column)
    {
        auto *grid = child<QTableView>(&s, "DBGrid1");
        // Mouse focus plus a current index places the next key press on that cell, as clicking it
        // would.
        grid->setFocus(Qt::MouseFocusReason);
        grid->setCurrentIndex(grid->model()->index(row, column));
        return grid;
    }
    // Types over a cell and presses Enter, as the user edits a grid.
    static void typeIntoCell(TFormSugCompra &s, int row, int column, const QString &text)
    {
        QTableView *grid = cell(s, row, column);
        // The first key opens the cell's editor with itself; the rest go to the editor.
        QTest::keyClick(grid, text.at(0).toLatin1());
        settle();
        // The widget that has focus after the first key is taken as the editor; if the grid kept
        // focus, the assertion ends this helper so the remaining keys never reach the grid itself.
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid) << "the cell did not open for editing";
        // For "12", the '1' opened the editor and only "2" is typed here; for a one-character text
        // nothing more is typed.
        QTest::keyClicks(editor, text.mid(1));
        // Return commits the edit, and settle lets the model update before the caller reads
        // lines().
        pressKey(editor, Qt::Key_Return);
        settle();
    }
    // Refusals of grid edits are reported in this label instead of in a message box.
    QString status(TFormSugCompra &s) { return child<QLabel>(&s, "LabelStatus")->text(); }
};

} // namespace

TEST_F(ReorderScreenTest, TickEditAndGenerateOneOrderPerSupplier)
{
    auto s = open();
    // 800005 is absent because it has nothing to order, and 800004 sits in its own list because it
    // has no supplier.
    EXPECT_EQ(codes(s->lines()), (QStringList{QStringLiteral("800001"), QStringLiteral("800002"), QStringLiteral("800003")}));
    EXPECT_EQ(codes(s->linesWithoutSupplier()), QStringList{QStringLiteral("800004")});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(s->isTicked(i)) << i;
    auto *grid = child<QTableView>(s.get(), "DBGrid1");
    // Column 8 is headed "Sugerido", and column 10 shows the supplier's name for the third row.
    EXPECT_EQ(grid->model()->headerData(Quantity, Qt::Horizontal).toString(), QStringLiteral("Sugerido"));
    EXPECT_EQ(grid->model()->index(0, Quantity).data().toString(), QStringLiteral("10"));
    EXPECT_EQ(grid->model()->index(2, 10).data().toString(), QStringLiteral("DISTRIBUIDORA DOIS"));

    // 800002 unticked with the space bar; 800001 to 12; 800003 to supplier 1 and back to 2; a
    // supplier nobody has is refused in the status line, with no window.
    cell(*s, 1, Tick);
    // Space on the tick column toggles the current line.
    pressKey(grid, Qt::Key_Space);
    EXPECT_FALSE(s->isTicked(1));
    typeIntoCell(*s, 0, Quantity, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(s->lines()[0].suggested, 12);
    // No supplier 99 exists, so the line keeps supplier 2, the status line names 99, and the empty
    // message list shows that no window was raised.
    typeIntoCell(*s, 2, Supplier, QStringLiteral("99"));
    EXPECT_EQ(s->lines()[2].supplier, 2);
    EXPECT_TRUE(status(*s).contains(QStringLiteral("99"))) << status(*s).toStdString();
    EXPECT_TRUE(messages.calls.empty());
    // A quantity of 0 unticks the line, and Space on it leaves it unticked; after "9,5" (decimal
    // comma, 9.5) Space ticks it again.
    typeIntoCell(*s, 2, Quantity, QStringLiteral("0"));
    EXPECT_FALSE(s->isTicked(2)) << "a line of 0 is never ordered";
    cell(*s, 2, Tick);
    pressKey(grid, Qt::Key_Space);
    EXPECT_FALSE(s->isTicked(2));
    typeIntoCell(*s, 2, Quantity, QStringLiteral("9,5"));
    cell(*s, 2, Tick);
    pressKey(grid, Qt::Key_Space);
    EXPECT_TRUE(s->isTicked(2));

    // Stands in for the order screen: it reads the order number shown in DBEdit5 and accepts, so
    // no real modal blocks the test.
    int shown = 0;
    modals.on(QStringLiteral("TFormCompras"), [&shown](QDialog &d) {
        shown = child<QLineEdit>(&d, "DBEdit5")->text().toInt();
        return int(QDialog::Accepted);
    });
    // With no answer queued, the confirmation lets generation go on: 800001 (supplier 1) and
    // 800003 (supplier 2) are ticked and 800002 is not, which gives 2 orders with 2 products.
    buttonFor(s.get(), QStringLiteral("Gerar &Pedidos"))->click();
    settle();
    ASSERT_GE(messages.calls.size(), 2u);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Gerar Pedidos"));
    EXPECT_EQ(messages.calls[0].text, QStringLiteral("Gerar 2 pedido(s) de compra, um por fornecedor, com 2 produto(s)?"));
    EXPECT_EQ(messages.calls[0].mode, QStringLiteral("2"));
    // Orders are sorted by code, so the first belongs to supplier 1 and the second to supplier 2.
    const auto orders = rows(QStringLiteral("select codigo, forne from compras order by codigo"));
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0][1].toInt(), 1);
    EXPECT_EQ(orders[1][1].toInt(), 2);
    // Each item carries the edited quantity and the item's cost: 12 at 2.5 and 9.5 at 7.
    EXPECT_EQ(rows(QStringLiteral("select codped, codigo, quant, custo from compped order by codped")),
              (QList<QVariantList>{{orders[0][0], QStringLiteral("800001"), 12.0, 2.5},
                                   {orders[1][0], QStringLiteral("800003"), 9.5, 7.0}}));
    EXPECT_EQ(shown, orders[0][0].toInt()) << "the first order opens for review";
    // The second message lists the generated order numbers in order.
    EXPECT_TRUE(messages.calls[1].text.contains(QStringLiteral("Pedido(s) gerado(s): %1, %2.")
                                                    .arg(orders[0][0].toInt())
                                                    .arg(orders[1][0].toInt())))
        << messages.calls[1].text.toStdString();
    // Suggested again: what is on order is no longer there; the unticked line still is.
    EXPECT_EQ(codes(s->lines()), QStringList{QStringLiteral("800002")});
}

// Answering "N" to the confirmation leaves exactly one message, no orders, and an order screen
// that never opened.
TEST_F(ReorderScreenTest, NothingIsWrittenWithoutTheConfirmation)
{
    auto s = open();
    messages.answers = {QStringLiteral("N")};
    buttonFor(s.get(), QStringLiteral("Gerar &Pedidos"))->click();
    settle();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].title, QStringLiteral("Gerar Pedidos"));
    EXPECT_EQ(orderCount(), 0);
    EXPECT_TRUE(modals.opened.isEmpty());
}

TEST_F(ReorderScreenTest, FiltersAndBadDays)
{
    auto s = open();
    // With CheckBox1 ticked and only supplier 2 selected, nothing is suggested; the assertion's
    // message attributes this to 800003 having a maximum but no minimum.
    child<QCheckBox>(s.get(), "CheckBox1")->setChecked(true);
    auto *suppliers = child<QComboBox>(s.get(), "ComboBox2");
    ASSERT_GE(suppliers->count(), 3);
    EXPECT_EQ(suppliers->itemText(0), QStringLiteral("00000 - Todos"));
    suppliers->setCurrentIndex(suppliers->findText(QStringLiteral("00002 - DISTRIBUIDORA DOIS")));
    buttonFor(s.get(), QStringLiteral("&Sugerir"))->click();
    settle();
    EXPECT_TRUE(s->lines().isEmpty()) << "800003 has a maximum but no minimum: not below it";
    child<QCheckBox>(s.get(), "CheckBox1")->setChecked(false);
    buttonFor(s.get(), QStringLiteral("&Sugerir"))->click();
    EXPECT_EQ(codes(s->lines()), QStringList{QStringLiteral("800003")});

    // Edit1 holds the days to cover; 0 falls outside 1 to 3650, so it is refused in a message box
    // and the previous suggestion stays in the grid.
    auto *days = child<QLineEdit>(s.get(), "Edit1");
    days->clear();
    typeInto(days, QStringLiteral("0"));
    buttonFor(s.get(), QStringLiteral("&Sugerir"))->click();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Informe os dias a cobrir: um número inteiro de 1 a 3650.")});
    EXPECT_EQ(codes(s->lines()), QStringList{QStringLiteral("800003")}) << "the grid stays as it was";
}
