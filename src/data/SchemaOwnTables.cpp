#include "data/SchemaOwnTables.h"

#include "core/DataScope.h"

namespace Schema {

namespace {
struct OwnTable {
    const char *name;
    const char *definition;
};

// Keys of their own (these tables are new, so nothing old can hold a duplicate): a barcode names
// one product; a supplier's code names one product of this shop; a key is processed once; an
// order is received once; a setting has one value.
const OwnTable kOwnTables[] = {
    {"PRODUTO_CODBARRAS",
     "CODBARRAS VARCHAR(20) NOT NULL PRIMARY KEY, PRODUTO VARCHAR(14) NOT NULL, FATOR DOUBLE PRECISION NOT NULL"},
    {"FORNECEDOR_CODIGO",
     "FORNECEDOR INTEGER NOT NULL, CODIGO VARCHAR(60) NOT NULL, PRODUTO VARCHAR(14) NOT NULL, "
     "FATOR DOUBLE PRECISION NOT NULL, ALTERADO TIMESTAMP, PRIMARY KEY (FORNECEDOR, CODIGO)"},
    {"NFE_PROCESSADA",
     "CHAVE VARCHAR(44) NOT NULL PRIMARY KEY, NFISCAL VARCHAR(9), FORNECEDOR INTEGER, PROCESSADA TIMESTAMP, "
     "USUARIO VARCHAR(20)"},
    // A purchase order received through a receipt that imported it, by the header's row (its ID
    // is never given again, whereas a number can be, after a clean-up).
    {"PEDIDO_RECEBIDO",
     "PEDIDO_ID INTEGER NOT NULL PRIMARY KEY, CODPED INTEGER NOT NULL, NFISCAL INTEGER, RECEBIDO TIMESTAMP, "
     "USUARIO VARCHAR(20)"},
    // The shop's own settings, one value a name, the same for every workstation.
    {"CONFIGURACAO", "NOME VARCHAR(40) NOT NULL PRIMARY KEY, VALOR VARCHAR(100)"},
};

bool tableExists(const QString &name, fb::Connection *on)
{
    return Scalar(QStringLiteral("select first 1 1 from rdb$relations where rdb$relation_name = ?"), {name}, on).isValid();
}
} // namespace

void CreateOwnTables(fb::Connection *on)
{
    for (const OwnTable &t : kOwnTables) {
        const QString name = QString::fromLatin1(t.name);
        if (tableExists(name, on))
            continue;
        try {
            // Names and columns from the table above, never typed: DDL takes no parameters.
            Exec(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") + QString::fromLatin1(t.definition) + u')', {}, on);
        } catch (const vx::DbError &) {
            if (!tableExists(name, on))
                throw;
        }
    }
}

} // namespace Schema
