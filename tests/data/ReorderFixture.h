#pragma once
// A shop for the purchase suggestion: suppliers, products with a minimum and a maximum, ledger
// lines dated around the tests' fixed day (24/12/2025), and orders written as the order screen
// writes them.
#include "data/LedgerFixture.h"
#include "data/Schema.h"

#include <QDate>

namespace reordertest {

// The tests' fixed today, and the first day of the default 90-day window.
inline const QDate kToday(2025, 12, 24);
inline const QDate kWindowStart = kToday.addDays(-89);

class ReorderTest : public stocktest::LedgerTest {
protected:
    void SetUp() override
    {
        stocktest::LedgerTest::SetUp();
        // The program's own tables, as every start makes them.
        UpgradeSchema();
    }
    void addSupplier(int code, const QString &name)
    {
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (GEN_ID(FORNE,1), ?, ?)"), {code, name});
    }
    // A null supplier when `supplier` is 0.
    void addItem(const QString &code, int supplier, double minimum, double maximum, double cost = 1)
    {
        exec(QStringLiteral("insert into produtos (id, codigo, nome, fornecedor, minimo, maximo, custo) "
                            "values (GEN_ID(PRODUTO,1), ?, ?, ?, ?, ?, ?)"),
             {code, QStringLiteral("PRODUTO ") + code, supplier > 0 ? QVariant(supplier) : QVariant(QMetaType(QMetaType::Int)),
              minimum, maximum, cost});
    }
    // `quantity` out on each of `days` days from `from`.
    void exitsDaily(const QString &code, const QDate &from, int days, double quantity)
    {
        for (int d = 0; d < days; ++d)
            addLine(code, 0.0, quantity, from.addDays(d));
    }
    // An order dated `date` with one item, as the order screen writes one.
    void addOrder(int number, int supplier, const QDate &date, const QString &code, double quantity)
    {
        exec(QStringLiteral("insert into compras (id, codigo, forne, data) values (GEN_ID(COMPRAS,1), ?, ?, ?)"),
             {number, supplier, date});
        exec(QStringLiteral("insert into compped (id, codped, codigo, quant, custo, icm, ipi) "
                            "values (GEN_ID(COMPRAS,1), ?, ?, ?, 1, 0, 0)"),
             {number, code, quantity});
    }
    int orderCount() { return scalar(QStringLiteral("select count(*) from compras")).toInt(); }
};

} // namespace reordertest
