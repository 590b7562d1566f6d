/*
 * Fills a newly created database with sample data for a small shop: the company row, six groups,
 * five cost centres, six clients, five suppliers and thirty products, each product with stock
 * movement rows. Every statement goes through Exec on the given connection, with ids from
 * generators and codes counted from 1. Dates are relative to the first day of the current month,
 * so the sample looks current whenever it is made. Product group and supplier numbers refer to the
 * codes given in the loops above them, so the order of those lists matters.
 */
#include "core/DataScope.h"
#include "data/Schema.h"
#include "base/Errors.h"
#include "base/Seams.h"

#include <QDate>
#include <QVariantList>

namespace {

void put(fb::Connection &db, const QString &sql, const QVariantList &values = {})
{
    // Values are bound as parameters, and the connection is passed to Exec explicitly.
    Exec(sql, values, &db);
}

// group is a group code 1–6 and supplier a supplier code 1–5, matching the list positions below.
// minimum and maximum are stock levels, and brand is stored in the garantia column.
struct DemoProduct {
    const char *name;
    int group;
    int supplier;
    const char *unit;
    double cost, price, minimum, maximum;
    const char *brand;
};

} // namespace

namespace Schema {

void insertDemoData(fb::Connection &db)
{
    // The update has no where clause: it changes every row of empresa, and none when the table is
    // empty.
    put(db, QStringLiteral("update empresa set empresa = ?, endereco = ?, cidade = ?, estado = ?, cnpj = ?, iestadual = ?"),
        {QStringLiteral("MERCEARIA BOA VISTA LTDA"), QStringLiteral("RUA DAS PALMEIRAS, 215"), QStringLiteral("CAMPINAS"),
         QStringLiteral("SP"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("244.123.456.119")});

    const char *groups[] = {"BEBIDAS", "MERCEARIA", "LATICINIOS", "LIMPEZA", "HIGIENE", "HORTIFRUTI"};
    // Codes follow list order, so BEBIDAS gets code 1, which the products' group 1 refers to.
    for (int i = 0; i < 6; ++i)
        put(db, QStringLiteral("insert into tipos (id, codigo, nome) values (GEN_ID(TIPO,1), ?, ?)"),
            {i + 1, QString::fromUtf8(groups[i])});

    const char *centres[] = {"COZINHA", "BAR", "LOJA", "ADMINISTRACAO", "PERDAS E QUEBRAS"};
    for (int i = 0; i < 5; ++i)
        put(db, QStringLiteral("insert into genero (id, codigo, genero) values (GEN_ID(GENERO,1), ?, ?)"),
            {i + 1, QString::fromUtf8(centres[i])});

    struct Party { const char *name, *address, *district, *city, *uf, *cep, *phone, *cnpj; };
    const Party clients[] = {
        {"VENDA CONSUMIDOR", "", "", "CAMPINAS", "SP", "", "", ""},
        {"RESTAURANTE SABOR DA TERRA", "AV. BRASIL, 1020", "CENTRO", "CAMPINAS", "SP", "13010-000", "(19) 3232-1100", "23.456.789/0001-01"},
        {"JOAO D'AVILA", "RUA CONCEICAO, 45", "CAMBUI", "CAMPINAS", "SP", "13024-001", "(19) 99876-5432", "123.456.789-09"},
        {"BAR DO ZE", "RUA SETE DE SETEMBRO, 88", "VILA INDUSTRIAL", "CAMPINAS", "SP", "13035-350", "(19) 3241-7788", "34.567.890/0001-12"},
        {"PADARIA PAO QUENTE", "AV. ANDRADE NEVES, 500", "BOTAFOGO", "CAMPINAS", "SP", "13013-160", "(19) 3236-4455", "45.678.901/0001-23"},
        {"MARIA APARECIDA SILVA", "RUA DAS FLORES, 12", "TAQUARAL", "CAMPINAS", "SP", "13076-010", "(19) 98123-4567", "987.654.321-00"},
    };
    // Clients get codes 1–6 in list order; the sales below pick among these six.
    int code = 1;
    for (const Party &c : clients)
        put(db, QStringLiteral("insert into clientes (id, codigo, nome, endereco, cendereco, cidade, estado, cep, fax, cnpj, operador) "
                               "values (GEN_ID(CLIENTE,1), ?, ?, ?, ?, ?, ?, ?, ?, ?, 'ADMIN')"),
            {code++, QString::fromUtf8(c.name), QString::fromUtf8(c.address), QString::fromUtf8(c.district),
             QString::fromUtf8(c.city), QString::fromUtf8(c.uf), QString::fromUtf8(c.cep), QString::fromUtf8(c.phone),
             QString::fromUtf8(c.cnpj)});

    const Party suppliers[] = {
        {"DISTRIBUIDORA PAULISTA DE BEBIDAS", "ROD. ANHANGUERA KM 98", "", "SUMARE", "SP", "13170-000", "(19) 3873-2000", "56.789.012/0001-34"},
        {"ATACADAO CENTRAL ALIMENTOS", "AV. JOHN BOYD DUNLOP, 3300", "", "CAMPINAS", "SP", "13059-900", "(19) 3269-9000", "67.890.123/0001-45"},
        {"LATICINIOS SERRA AZUL", "ESTRADA MUNICIPAL, 7", "", "AMPARO", "SP", "13900-000", "(19) 3807-1234", "78.901.234/0001-56"},
        {"HIGIENE & LIMPEZA BRASIL", "RUA DO COMERCIO, 300", "", "JUNDIAI", "SP", "13201-000", "(11) 4521-3300", "89.012.345/0001-67"},
        {"CEASA HORTIFRUTI", "RODOVIA D. PEDRO I KM 140", "", "CAMPINAS", "SP", "13082-000", "(19) 3746-1000", "90.123.456/0001-78"},
    };
    // Reset so suppliers also start at 1, matching DemoProduct::supplier.
    code = 1;
    for (const Party &s : suppliers)
        put(db, QStringLiteral("insert into fornecedor (id, codigo, nome, endereco, cidade, estado, cep, fone, cnpj, contato) "
                               "values (GEN_ID(FORNE,1), ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {code++, QString::fromUtf8(s.name), QString::fromUtf8(s.address), QString::fromUtf8(s.city),
             QString::fromUtf8(s.uf), QString::fromUtf8(s.cep), QString::fromUtf8(s.phone), QString::fromUtf8(s.cnpj),
             QStringLiteral("COMPRAS")});

    const DemoProduct products[] = {
        {"REFRIGERANTE COLA 2L", 1, 1, "UN", 6.20, 9.90, 24, 120, "GUARANA"},
        {"REFRIGERANTE GUARANA 2L", 1, 1, "UN", 5.80, 8.90, 24, 120, "GUARANA"},
        {"AGUA MINERAL 500ML", 1, 1, "UN", 0.95, 2.50, 48, 240, "FONTE"},
        {"CERVEJA LATA 350ML", 1, 1, "UN", 2.90, 4.99, 96, 480, "PURO MALTE"},
        {"SUCO DE LARANJA 1L", 1, 1, "UN", 5.40, 8.50, 12, 60, "NATURAL"},
        {"CAFE TORRADO 500G", 2, 2, "PC", 14.90, 22.90, 10, 50, "TRES MARIAS"},
        {"ARROZ TIPO 1 5KG", 2, 2, "PC", 21.50, 29.90, 10, 60, "CAMIL"},
        {"FEIJAO CARIOCA 1KG", 2, 2, "PC", 6.80, 9.90, 20, 80, "KICALDO"},
        {"ACUCAR REFINADO 1KG", 2, 2, "PC", 3.90, 5.49, 20, 80, "UNIAO"},
        {"OLEO DE SOJA 900ML", 2, 2, "UN", 6.20, 8.99, 12, 60, "LIZA"},
        {"MACARRAO ESPAGUETE 500G", 2, 2, "PC", 3.10, 4.99, 20, 100, "RENATA"},
        {"FARINHA DE TRIGO 1KG", 2, 2, "PC", 4.20, 6.29, 10, 50, "DONA BENTA"},
        {"SAL REFINADO 1KG", 2, 2, "PC", 1.60, 2.79, 10, 40, "CISNE"},
        {"MOLHO DE TOMATE 340G", 2, 2, "UN", 1.90, 3.29, 24, 100, "POMAROLA"},
        {"LEITE INTEGRAL 1L", 3, 3, "UN", 4.10, 5.99, 48, 240, "SERRA AZUL"},
        {"QUEIJO MUSSARELA KG", 3, 3, "KG", 32.00, 49.90, 5, 30, "SERRA AZUL"},
        {"MANTEIGA 200G", 3, 3, "UN", 8.90, 13.90, 10, 40, "SERRA AZUL"},
        {"IOGURTE NATURAL 170G", 3, 3, "UN", 1.80, 3.20, 24, 96, "SERRA AZUL"},
        {"REQUEIJAO CREMOSO 200G", 3, 3, "UN", 5.60, 8.90, 12, 48, "SERRA AZUL"},
        {"DETERGENTE 500ML", 4, 4, "UN", 1.70, 2.99, 24, 120, "YPE"},
        {"AGUA SANITARIA 1L", 4, 4, "UN", 2.40, 4.29, 12, 60, "QBOA"},
        {"SABAO EM PO 1KG", 4, 4, "CX", 9.80, 15.90, 10, 50, "OMO"},
        {"ESPONJA DUPLA FACE", 4, 4, "UN", 0.90, 1.99, 24, 120, "SCOTCH"},
        {"PAPEL HIGIENICO 12 ROLOS", 5, 4, "PC", 14.20, 21.90, 10, 40, "NEVE"},
        {"SABONETE 90G", 5, 4, "UN", 1.40, 2.49, 24, 120, "LUX"},
        {"CREME DENTAL 90G", 5, 4, "UN", 2.70, 4.59, 12, 72, "COLGATE"},
        {"TOMATE KG", 6, 5, "KG", 4.50, 7.99, 10, 40, "CEASA"},
        {"CEBOLA KG", 6, 5, "KG", 3.20, 5.49, 10, 40, "CEASA"},
        {"BATATA KG", 6, 5, "KG", 3.80, 6.49, 10, 50, "CEASA"},
        {"BANANA PRATA KG", 6, 5, "KG", 4.90, 7.49, 8, 30, "CEASA"},
    };
    // The first day of today's month; on the 17th this is the 1st of the same month.
    const QDate start(vx::today().year(), vx::today().month(), 1);
    int n = 0;
    for (const DemoProduct &p : products) {
        ++n;
        // Six-digit zero-padded product code: n = 7 gives "000007".
        const QString code6 = QStringLiteral("%1").arg(n, 6, 10, QChar(u'0'));
        // Groups 3 and 6 expire 20 + n days after start (n = 15 gives start + 35 days). All other
        // groups expire twelve months after start.
        QDate validity = p.group == 3 || p.group == 6 ? start.addDays(20 + n) : start.addMonths(12);
        // classe takes the group code as text. medio is seeded with the cost, and estgeral and ipi
        // with 0.
        put(db, QStringLiteral("insert into produtos (id, codigo, nome, classe, unidade, fornecedor, garantia, validade, "
                               "minimo, maximo, valor, custo, medio, estgeral, ipi) "
                               "values (GEN_ID(PRODUTO,1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
            {code6, QString::fromUtf8(p.name), QString::number(p.group), QString::fromUtf8(p.unit), p.supplier,
             QString::fromUtf8(p.brand), validity, p.minimum, p.maximum, p.price, p.cost, p.cost});
        // Opening stock, a purchase and a few exits: every balance is a sum of these rows.
        const double opening = p.maximum / 2;
        put(db, QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida, valor, sdata, fornecedor, pedido) "
                               "values (GEN_ID(ESTFIC,1), ?, ?, 'ESTOQUE INICIAL', ?, 0, ?, '0', ?, ?)"),
            {code6, start.addMonths(-1), opening, p.cost, p.supplier, p.supplier});
        // A purchase of the minimum quantity on the 3rd of the month, with invoice number 1000 +
        // n.
        put(db, QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida, valor, sdata, nfiscal, fornecedor, pedido) "
                               "values (GEN_ID(ESTFIC,1), ?, ?, 'COMPRA', ?, 0, ?, '0', ?, ?, ?)"),
            {code6, start.addDays(2), p.minimum, p.cost, 1000 + n, p.supplier, p.supplier});
        // Three sales on days 6, 12 and 18. Quantity is ((n+k)%5+1)·(minimum/8+1): n = 1, k = 0,
        // minimum 24 gives 2·4 = 8. The client stays in 1–6 and the cost centre in 1–5.
        for (int k = 0; k < 3; ++k)
            put(db, QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida, valor, sdata, cliente, ccusto) "
                                   "values (GEN_ID(ESTFIC,1), ?, ?, 'VENDA', 0, ?, ?, '0', ?, ?)"),
                {code6, start.addDays(5 + 6 * k), double((n + k) % 5 + 1) * (p.minimum / 8 + 1), p.price,
                 (n + k) % 6 + 1, (n + k) % 5 + 1});
    }
}

} // namespace Schema
