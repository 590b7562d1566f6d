#pragma once
// A demo shop with one product of known stock and average cost, for the receipt and issue tests.
#include "support/TestSupport.h"

#include <QDate>

namespace documentstest {

class DocumentTest : public vxtest::DbTest {
protected:
    bool demoData() const override { return true; }
    // A product of its own: stock `stock` (one ledger line), average `average`.
    void addProduct(const QString &code, double stock, double average, const QString &name = QStringLiteral("PRODUTO TESTE"))
    {
        exec(QStringLiteral("insert into produtos (id, codigo, nome, custo, valor, medio, fornecedor) "
                            "values (GEN_ID(PRODUTO,1), ?, ?, 1, 2, ?, 1)"),
             {code, name, average});
        if (stock != 0)
            exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida) "
                                "values (GEN_ID(ESTFIC,1), ?, '12/01/2025', 'TESTE', ?, ?)"),
                 {code, stock > 0 ? stock : 0.0, stock < 0 ? -stock : 0.0});
    }
    QVariantList product(const QString &code)
    {
        return rows(QStringLiteral("select medio, custo, valor from produtos where codigo = ?"), {code}).value(0);
    }
    int documentLines(int document)
    {
        return scalar(QStringLiteral("select count(*) from estfic where nfiscal = ?"), {document}).toInt();
    }
    // Every statement touching the product's ledger rows is refused while it is in place.
    void refuseLedgerRowsOf(const QString &code)
    {
        exec(QStringLiteral("create exception e_linha 'Linha recusada'"));
        exec(QStringLiteral("create trigger t_linha for estfic before insert as begin "
                            "if (new.codigo = '%1') then exception e_linha; end").arg(code));
    }
};

} // namespace documentstest
