#pragma once
// A database with products and ledger lines written straight to it, for the tests of every
// layer that reads or writes the ledger.
#include "support/TestSupport.h"

#include <QDate>

namespace stocktest {

class LedgerTest : public vxtest::DbTest {
protected:
    void addProduct(const QString &code, const QString &name = QString(), double cost = 0, double price = 0)
    {
        exec(QStringLiteral("insert into produtos (id, codigo, nome, custo, valor) values (GEN_ID(PRODUTO,1), ?, ?, ?, ?)"),
             {code, name.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(name), cost, price});
    }
    // A null QVariant leaves the quantity null, as some writers do.
    void addLine(const QString &code, QVariant in, QVariant out, const QDate &date = QDate(2025, 12, 1))
    {
        exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida) "
                            "values (GEN_ID(ESTFIC,1), ?, ?, 'TESTE', ?, ?)"),
             {code, date, in.isValid() ? in : QVariant(QMetaType(QMetaType::Double)),
              out.isValid() ? out : QVariant(QMetaType(QMetaType::Double))});
    }
    int ledgerLines(const QString &code)
    {
        return scalar(QStringLiteral("select count(*) from estfic where codigo = ?"), {code}).toInt();
    }
};

} // namespace stocktest
