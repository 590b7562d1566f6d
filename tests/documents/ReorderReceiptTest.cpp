// A purchase order made by the purchase suggestion stays on order until a receipt that imported it
// ("Importar Pedido") is processed; then the product is suggested again.
#include "data/ReorderFixture.h"

#include "data/OrderStore.h"
#include "data/ReorderRules.h"
#include "documents/StockDocumentScreen.h"
#include "support/ScreenDriver.h"

using namespace partiestest;
using reordertest::kToday;

namespace {

// Adds two helpers to the reorder fixture: reading one product's suggested quantity, and pressing
// the receipt screen's process button.
class ReorderReceiptTest : public reordertest::ReorderTest {
protected:
    // Runs the whole suggestion with no filter and returns the line for the code. A missing line
    // records a failure and returns -1, which matches none of the quantities expected here, so the
    // calling check fails too.
    double suggested(const QString &code)
    {
        for (const reorder::Line &l : reorder::Suggest({}).lines)
            if (l.code == code)
                return l.suggested;
        ADD_FAILURE() << "no line for " << code.toStdString();
        return -1;
    }
    void process(TFormNFEntrada &s)
    {
        // settle() follows the click so that the screen's lines and messages are up to date before
        // the test reads them.
        buttonFor(&s, QStringLiteral("&Processar entrada"))->click();
        settle();
    }
};

} // namespace

TEST_F(ReorderReceiptTest, OnlyAReceiptThatImportedTheOrderEndsIt)
{
    addSupplier(1, QStringLiteral("ATACADO UM"));
    addItem(QStringLiteral("700001"), 1, 0, 20, 4);
    addItem(QStringLiteral("700002"), 1, 0, 0, 4);
    // Before any order, the 20 of this product are suggested.
    EXPECT_DOUBLE_EQ(suggested(QStringLiteral("700001")), 20);
    // One order for the 20 at the supplier. From here the suggestion is 0, because the 20 count as
    // on order.
    const reorder::Generated made = reorder::GenerateOrders({{QStringLiteral("700001"), 1, 20, 4}});
    ASSERT_EQ(made.orders.size(), 1);
    const int order = made.orders.first();
    EXPECT_DOUBLE_EQ(suggested(QStringLiteral("700001")), 0);

    TFormNFEntrada s;
    vxtest::showAndActivate(&s);
    settle();
    // A receipt of other goods, typed by hand, receives no order.
    typeInto(child<QLineEdit>(&s, "Edit1"), QStringLiteral("700002"));
    typeInto(child<QLineEdit>(&s, "Edit3"), QStringLiteral("1"));
    buttonFor(&s, QStringLiteral("&Confirme"))->click();
    settle();
    ASSERT_EQ(s.lines().count(), 1);
    process(s);
    // An empty list after processing means every line was written. The joined messages explain a
    // failure.
    ASSERT_TRUE(s.lines().isEmpty()) << messages.texts().join(u'\n').toStdString();
    // Processing a receipt that never imported the order leaves the order unreceived.
    EXPECT_FALSE(purchasing::IsReceived(order));

    // The order imported and processed: received. 5 of the 20 sold: suggested again.
    typeInto(child<QLineEdit>(&s, "Edit8"), QString::number(order));
    buttonFor(&s, QStringLiteral("Importar Pedido"))->click();
    settle();
    ASSERT_EQ(s.lines().count(), 1);
    // 4321 is the document number that later shows as NFISCAL in pedido_recebido.
    typeInto(child<QLineEdit>(&s, "Edit7"), QStringLiteral("4321"));
    process(s);
    ASSERT_TRUE(s.lines().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(purchasing::IsReceived(order));
    // The receipt records exactly one pairing: the order with document 4321.
    EXPECT_EQ(rows(QStringLiteral("select codped, nfiscal from pedido_recebido")), (QList<QVariantList>{{order, 4321}}));
    // Once received, the order no longer counts as on order, yet nothing is suggested until stock
    // moves.
    EXPECT_DOUBLE_EQ(suggested(QStringLiteral("700001")), 0);
    // A movement of 5 on kToday makes 5 suggested again.
    addLine(QStringLiteral("700001"), 0.0, 5.0, kToday);
    EXPECT_DOUBLE_EQ(suggested(QStringLiteral("700001")), 5);
}

// Every line refused: nothing was received, the order stays on order.
TEST_F(ReorderReceiptTest, AReceiptWithNothingWrittenReceivesNothing)
{
    addSupplier(1, QStringLiteral("ATACADO UM"));
    addItem(QStringLiteral("700003"), 1, 10, 0, 4);
    const int order = reorder::GenerateOrders({{QStringLiteral("700003"), 1, 10, 4}}).orders.value(0);
    ASSERT_GT(order, 0);
    // An exception and a before-insert trigger on ESTFIC refuse every ledger row, so the imported
    // line can never be written.
    exec(QStringLiteral("create exception e_linha 'Linha recusada'"));
    exec(QStringLiteral("create trigger t_linha for estfic before insert as begin exception e_linha; end"));
    TFormNFEntrada s;
    vxtest::showAndActivate(&s);
    settle();
    typeInto(child<QLineEdit>(&s, "Edit8"), QString::number(order));
    buttonFor(&s, QStringLiteral("Importar Pedido"))->click();
    settle();
    process(s);
    // The refused line stays on the screen and the order stays open, since nothing was received.
    EXPECT_EQ(s.lines().count(), 1);
    EXPECT_FALSE(purchasing::IsReceived(order));
}
