/*
 * Gives kit tests a database seeded through plain SQL inserts made with the inherited exec. Each
 * row's id comes from its table's generator through GEN_ID, so tests read ids back rather than
 * assuming them.
 */
#pragma once
// A database with products and kits for the kit screens' tests.
#include "support/ScreenDriver.h"
#include "support/TestSupport.h"

namespace kitstest {

class KitsTest : public vxtest::DbTest {
protected:
    void addProduct(const QString &code, const QString &name, double cost)
    {
        // valor is stored as twice the cost, so a cost of 2 gives a valor of 4.
        exec(QStringLiteral("insert into produtos (id, codigo, nome, custo, valor) values (GEN_ID(PRODUTO,1), ?, ?, ?, ?)"),
             {code, name, cost, cost * 2});
    }
    void addKit(const QString &code, const QString &name, double value)
    {
        exec(QStringLiteral("insert into kitmaster (id, codigo, nome, valot) values (GEN_ID(KITMASTER,1), ?, ?, ?)"),
             {code, name, value});
    }
    void addLine(const QString &kit, const QString &product, const QString &name, double quantity)
    {
        // The kitprod row is inserted exactly as given, with no check that the kit or product
        // exists.
        exec(QStringLiteral("insert into kitprod (id, codigo, codprod, nome, quant) values (GEN_ID(KITPROD,1), ?, ?, ?, ?)"),
             {kit, product, name, quantity});
    }
};

} // namespace kitstest
