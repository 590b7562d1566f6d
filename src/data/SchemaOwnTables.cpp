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
    // A stock count: its header, one row per reading (two workstations never write the same row,
    // so none is lost), and the readings that named no product of the count.
    {"CONTAGEM",
     "NUMERO INTEGER NOT NULL PRIMARY KEY, DATA DATE NOT NULL, GRUPO VARCHAR(6), ESTADO CHAR(1) NOT NULL, "
     "ABERTA_POR VARCHAR(20), ABERTA_EM TIMESTAMP, LANCADA_POR VARCHAR(20), LANCADA_EM TIMESTAMP, ZERA_NAO_CONTADOS CHAR(1), "
     "LINHAS INTEGER"},
    {"CONTAGEM_ITEM",
     "ID INTEGER NOT NULL PRIMARY KEY, NUMERO INTEGER NOT NULL, PRODUTO VARCHAR(14) NOT NULL, LIDO VARCHAR(60), "
     "QUANTIDADE DOUBLE PRECISION NOT NULL, ESTACAO VARCHAR(40), USUARIO VARCHAR(20), MOMENTO TIMESTAMP"},
    {"CONTAGEM_DESCONHECIDO",
     "ID INTEGER NOT NULL PRIMARY KEY, NUMERO INTEGER NOT NULL, LIDO VARCHAR(60) NOT NULL, QUANTIDADE DOUBLE PRECISION, "
     "MOTIVO VARCHAR(60), ESTACAO VARCHAR(40), USUARIO VARCHAR(20), MOMENTO TIMESTAMP"},
    // A purchase order received through a receipt that imported it, by the header's row (its ID
    // is never given again, whereas a number can be, after a clean-up).
    {"PEDIDO_RECEBIDO",
     "PEDIDO_ID INTEGER NOT NULL PRIMARY KEY, CODPED INTEGER NOT NULL, NFISCAL INTEGER, RECEBIDO TIMESTAMP, "
     "USUARIO VARCHAR(20)"},
    // The shop's own settings, one value a name, the same for every workstation.
    {"CONFIGURACAO", "NOME VARCHAR(40) NOT NULL PRIMARY KEY, VALOR VARCHAR(100)"},
};

// Generators of those tables: count numbers and reading ids, unique between workstations.
const char *const kOwnGenerators[] = {"CONTAGEM_NUMERO", "CONTAGEM_LEITURA"};

// The running count of one product in one count is read at every scan.
struct OwnIndex {
    const char *name;
    const char *definition;
};
const OwnIndex kOwnIndexes[] = {
    {"CONTAGEM_ITEM_PRODUTO", "CONTAGEM_ITEM (NUMERO, PRODUTO)"},
    {"CONTAGEM_DESCONHECIDO_NUMERO", "CONTAGEM_DESCONHECIDO (NUMERO)"},
};

bool tableExists(const QString &name, fb::Connection *on)
{
    return Scalar(QStringLiteral("select first 1 1 from rdb$relations where rdb$relation_name = ?"), {name}, on).isValid();
}

bool generatorExists(const QString &name, fb::Connection *on)
{
    return Scalar(QStringLiteral("select first 1 1 from rdb$generators where rdb$generator_name = ?"), {name}, on).isValid();
}

bool indexExists(const QString &name, fb::Connection *on)
{
    return Scalar(QStringLiteral("select first 1 1 from rdb$indices where rdb$index_name = ?"), {name}, on).isValid();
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
    for (const char *g : kOwnGenerators) {
        const QString name = QString::fromLatin1(g);
        if (generatorExists(name, on))
            continue;
        try {
            Exec(QStringLiteral("CREATE GENERATOR ") + name, {}, on);
        } catch (const vx::DbError &) {
            if (!generatorExists(name, on))
                throw;
        }
    }
    for (const OwnIndex &i : kOwnIndexes) {
        const QString name = QString::fromLatin1(i.name);
        if (indexExists(name, on))
            continue;
        try {
            Exec(QStringLiteral("CREATE INDEX ") + name + QStringLiteral(" ON ") + QString::fromLatin1(i.definition), {}, on);
        } catch (const vx::DbError &) {
            if (!indexExists(name, on))
                throw;
        }
    }
}

} // namespace Schema
