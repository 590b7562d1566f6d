// The printed purchase order's builder read as data: a saved order's header and lines compared
// with a file of expected rows (see ExpectedRows.h), on both shapes.
#include "data/builders/ExpectedRows.h"
#include "data/builders/PurchaseOrderBuilder.h"
#include "data/OrderStore.h"
#include "support/TestSupport.h"

namespace {

class PrintedOrderRows : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
};

} // namespace

// The header lines, then the lines filled to 24; an item of a product no longer registered prints
// without a name, and one without quantity or cost with none.
TEST_F(PrintedOrderRows, ASavedOrderAsItPrints)
{
    const int order = purchasing::TakeNewOrder();
    exec(QStringLiteral("update compras set forne = 1, data = '12/20/2025', entrega = '01/05/2026', prazo = '30 DIAS', "
                        "obs = 'URGENTE' where codigo = ?"),
         {order});
    purchasing::WriteItem(order, QStringLiteral("000001"), 10, 2, 18, 10);
    purchasing::WriteItem(order, QStringLiteral("000002"), 5, 4, 18, 0);
    purchasing::WriteItem(order, QStringLiteral("000004"), 48, 2.9, 12, 0);
    purchasing::WriteItem(order, QStringLiteral("999999"), 1, 7.5, 0, 5);
    exec(QStringLiteral("insert into compped (id, codped, codigo) values (gen_id(compras, 1), ?, '000003')"), {order});

    vx::MemTable rows;
    const auto head = purchasing::BuildPrintedOrderRows(rows, order);
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->pedido, QString::number(order));
    QStringList out{QStringLiteral("DATA | ") + vxtest::shown(head->data),
                    QStringLiteral("ENTREGA | ") + vxtest::shown(head->entrega),
                    QStringLiteral("PRAZO | ") + head->prazo,
                    QStringLiteral("OBS | ") + head->obs,
                    QStringLiteral("FORNE | ") + QString::number(head->supplier),
                    QStringLiteral("PEDIDO | ") + vxtest::shown(head->totals.pedido),
                    QStringLiteral("IPI | ") + vxtest::shown(head->totals.ipi),
                    QStringLiteral("TOTAL | ") + vxtest::shown(head->totals.total())};
    out += vxtest::dump(rows, {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CLASSE"),
                               QStringLiteral("ENTRADA"), QStringLiteral("CUSTO"), QStringLiteral("ENT"),
                               QStringLiteral("SAI")});
    vxtest::expectRows(QStringLiteral("printed-order"), out);
}

// No order by that number: nothing to print.
TEST_F(PrintedOrderRows, NoOrderGivesNothing)
{
    vx::MemTable rows;
    EXPECT_FALSE(purchasing::BuildPrintedOrderRows(rows, 987654).has_value());
}
