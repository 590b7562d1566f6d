// The period reports' builders read as data: each case builds its rows from one small ledger
// and compares them with its file of expected rows (see ExpectedRows.h).
#include "reports/PeriodReportFixture.h"

#include "data/builders/ExpectedRows.h"
#include "data/builders/LedgerBuilders.h"

namespace {

// Every test starts from the same ledger: three products in two groups and two suppliers, and ten
// lines, of which three lie before the period, six inside it and one after it.
class BuilderRows : public vxtest::PeriodReportTest {
protected:
    void SetUp() override
    {
        PeriodReportTest::SetUp();
        group(1, u"FERRAGENS"_qs);
        group(2, u"TINTAS"_qs);
        supplier(7, u"DISTRIBUIDORA SUL"_qs);
        supplier(8, u"ATACADO NORTE"_qs);
        product(u"000010"_qs, u"PARAFUSO SEXTAVADO 1/4"_qs, 1, 7, 0.5, 0.9, 0.6, u"A1"_qs, u"REF-10"_qs);
        product(u"000011"_qs, u"PORCA 1/4"_qs, 1, 8, 0.1, 0.25, 0.12, u"A2"_qs);
        product(u"000020"_qs, u"TINTA ACRÍLICA BRANCA 18L"_qs, 2, 7, 210, 289.9, 205, u"B1"_qs);
        // Each call builds one ledger line: invoice goes to nfiscal, supplier to pedido, client to
        // cliente and centre to ccusto, and an empty {} passes a default QVariant for that field.
        const auto add = [this](const char *code, QDate d, double in, double out, QVariant invoice, QVariant supplier,
                                QVariant client, QVariant centre, const char *history) {
            vxtest::LedgerLine l(QString::fromLatin1(code), d, in, out);
            l.nfiscal = invoice;
            l.pedido = supplier;
            l.cliente = client;
            l.ccusto = centre;
            // Entries carry a valor of 0.5 and exits 0.9, whatever the product, so a row's value
            // tells which kind of line it came from.
            l.valor = in > 0 ? 0.5 : 0.9;
            l.historico = QString::fromLatin1(history);
            line(l);
        };
        // For 000010 the lines before the period add 100 and take 30, leaving 70 before 1 Nov;
        // inside the period 50 come in and 20 and 5 go out.
        add("000010", {2025, 9, 1}, 100, 0, 100, 7, {}, {}, "ESTOQUE INICIAL");
        add("000011", {2025, 9, 1}, 500, 0, 100, 8, {}, {}, "ESTOQUE INICIAL");
        add("000010", {2025, 10, 31}, 0, 30, {}, {}, 12, 3, "VENDA");
        add("000010", {2025, 11, 1}, 50, 0, 123, 8, {}, {}, "COMPRA");
        add("000020", {2025, 11, 3}, 10, 0, 123, 7, {}, {}, "COMPRA");
        add("000010", {2025, 11, 10}, 0, 20, 555, {}, 12, 3, "VENDA");
        add("000011", {2025, 11, 12}, 0, 40, 556, {}, 13, 4, "VENDA");
        add("000020", {2025, 11, 20}, 0, 2, 557, {}, 12, 3, "VENDA");
        add("000010", {2025, 11, 30}, 0, 5, 558, {}, 13, 3, "VENDA");
        // Lies one day past `to`, with a history no other line has, so any row that reaches beyond
        // the period shows it.
        add("000010", {2025, 12, 1}, 0, 99, 559, {}, 12, 3, "DEPOIS");
    }

    // The period every case reads: November 2025, from its first day to its last.
    const QDate from{2025, 11, 1}, to{2025, 11, 30};
};

} // namespace

TEST_F(BuilderRows, MovementCard)
{
    const struct {
        const char *name;
        int supplier, client;
    } cases[] = {{"card-all", 0, 0}, {"card-supplier-8", 8, 0}, {"card-client-12", 0, 12}};
    for (const auto &c : cases) {
        vx::MemTable tab;
        reports::BuildCardTable(tab, u"000010"_qs, from, to, c.supplier, c.client);
        // The opening balance is taken with the same supplier and client as the table and written
        // as the first row, so one file holds both.
        QStringList rows{u"saldo anterior: "_qs + vxtest::shown(reports::CardOpeningBalance(u"000010"_qs, from, c.supplier,
                                                                                     c.client))};
        rows += vxtest::dump(tab, {u"DATA"_qs, u"HISTORICO"_qs, u"ENTRADA"_qs, u"SAIDA"_qs, u"NFISCAL"_qs, u"FORNEC"_qs,
                           u"CLIENTE"_qs, u"CCUSTO"_qs, u"LOTE"_qs});
        vxtest::expectRows(QString::fromLatin1(c.name), rows);
    }
}

TEST_F(BuilderRows, EntryAndExitListings)
{
    // 123 is the nfiscal of two purchases inside the period, 999 is the nfiscal of no line, and
    // 12A is not a number.
    for (const char *invoice : {"0", "123", "999", "12A"}) {
        vx::MemTable tab;
        reports::BuildEntryTable(tab, QString::fromLatin1(invoice), from, to);
        vxtest::expectRows(u"entries-"_qs + QString::fromLatin1(invoice),
                   vxtest::dump(tab, {u"CODIGO"_qs, u"NOME"_qs, u"LOCACAO"_qs, u"DATA"_qs, u"ENTRADA"_qs, u"VALOR"_qs,
                              u"NFISCAL"_qs, u"HISTORICO"_qs}));
    }
    for (const char *invoice : {"0", "555"}) {
        // ReadExitLines gives structs rather than a table, so the header and the joined cells are
        // built here in dump's layout.
        QStringList rows{u"CODIGO | NOME | DATA | SAIDA | VALOR | VENDA"_qs};
        for (const reports::ExitLine &l : reports::ReadExitLines(QString::fromLatin1(invoice), from, to))
            rows << QStringList{l.codigo, l.nome, vxtest::shown(l.data), vxtest::shown(l.saida), vxtest::shown(l.valor), vxtest::shown(l.venda)}.join(
                        QStringLiteral(" | "));
        vxtest::expectRows(u"exits-"_qs + QString::fromLatin1(invoice), rows);
    }
}

TEST_F(BuilderRows, ExitsByCostCentreAndByClient)
{
    const QStringList centreColumns{u"GRUPO"_qs, u"CODIGO"_qs, u"NOME"_qs, u"SAIDA"_qs, u"CUSTO"_qs, u"CCUSTO"_qs};
    // The ledger stores centres as the numbers 3 and 4, while the cases pass six-digit strings;
    // inside the period centre 3 holds the exits of 20 and 5 of 000010 and 2 of 000020, and centre
    // 4 holds only the 40 of 000011.
    for (const auto &[centre, basis, name] :
         {std::tuple{"000000", reports::ValueBasis::Cost, "cost-centre-all-cost"},
          std::tuple{"000003", reports::ValueBasis::Sale, "cost-centre-3-sale"}}) {
        vx::MemTable tab;
        reports::BuildCostCentreTable(tab, from, to, QString::fromLatin1(centre), basis);
        vxtest::expectRows(QString::fromLatin1(name), vxtest::dump(tab, centreColumns));
    }
    // Inside the period client 12 is on the exits of 10 Nov (000010) and 20 Nov (000020); X
    // matches no stored client.
    for (const auto &[client, name] : {std::pair{"000012", "client-12-average"}, std::pair{"X", "client-none"}}) {
        vx::MemTable tab;
        reports::BuildClientTable(tab, QString::fromLatin1(client), from, to, reports::ValueBasis::Average);
        vxtest::expectRows(QString::fromLatin1(name),
                   vxtest::dump(tab, {u"DATA"_qs, u"CODIGO"_qs, u"NOME"_qs, u"SAIDA"_qs, u"CUSTO"_qs, u"UNIDADE"_qs,
                              u"LOCACAO"_qs, u"HISTORICO"_qs, u"CLASSE"_qs}));
    }
}

TEST_F(BuilderRows, BalancesByGroupAndBySupplier)
{
    const QStringList columns{u"INDEX"_qs,   u"CODIGO"_qs,  u"NOME"_qs,     u"ESTOQUE"_qs,   u"ENTRADA"_qs,
                              u"SAIDA"_qs,   u"CONTROLE"_qs, u"CUSTO"_qs,   u"VALOR"_qs,     u"NOMEFORNE"_qs,
                              u"REFERENCIA"_qs};
    // Group 2 holds only 000020, while supplier 7 holds 000010 and 000020, so the supplier case
    // spans both groups.
    for (const auto &[by, code, name] : {std::tuple{reports::BalanceBy::Group, 0, "balance-group-all"},
                                         std::tuple{reports::BalanceBy::Group, 2, "balance-group-2"},
                                         std::tuple{reports::BalanceBy::Supplier, 7, "balance-supplier-7"}}) {
        vx::MemTable tab;
        reports::BuildBalanceTable(tab, by, code, from, to);
        vxtest::expectRows(QString::fromLatin1(name), vxtest::dump(tab, columns));
    }
}

// A database without keys may hold a second product under a code already used: the balances
// print that code once, with the period's sums on the first product that has it, and count it
// once in the totals.
TEST_F(BuilderRows, BalancesPrintACodeHeldByTwoProductsOnce)
{
    // A second product under 000010, in group 1 with supplier 8; the group-all case below compares
    // with the same file as the test above, so the twin must leave that listing unchanged.
    product(u"000010"_qs, u"PARAFUSO REPETIDO"_qs, 1, 8, 9, 9.5);
    const QStringList columns{u"INDEX"_qs,   u"CODIGO"_qs,  u"NOME"_qs,     u"ESTOQUE"_qs,   u"ENTRADA"_qs,
                              u"SAIDA"_qs,   u"CONTROLE"_qs, u"CUSTO"_qs,   u"VALOR"_qs,     u"NOMEFORNE"_qs,
                              u"REFERENCIA"_qs};
    // Group 1 holds the twin, the first 000010 and 000011; supplier 8 holds the twin and 000011.
    for (const auto &[by, code, name] : {std::tuple{reports::BalanceBy::Group, 0, "balance-group-all"},
                                         std::tuple{reports::BalanceBy::Group, 1, "balance-twin-group-1"},
                                         std::tuple{reports::BalanceBy::Supplier, 8, "balance-twin-supplier-8"}}) {
        vx::MemTable tab;
        reports::BuildBalanceTable(tab, by, code, from, to);
        vxtest::expectRows(QString::fromLatin1(name), vxtest::dump(tab, columns));
    }
}

// The purchase summary: the period's entries with supplier and group names, nulls as read; a
// group stored as "000002" finds its name, a line of a product no longer registered stays.
TEST_F(BuilderRows, PurchaseSummary)
{
    product(u"000030"_qs, u"ROLO DE PINTURA"_qs, 2, 8, 12, 19.9);
    // The product is added in group 2, then its classe is rewritten as the padded string 000002,
    // which is the form this case reads.
    exec(u"update produtos set classe = '000002' where codigo = '000030'"_qs);
    // Each call appends a line, then sets valor on the estfic row with the largest id, so it
    // relies on line() having just inserted that row.
    const auto entry = [this](const char *code, QDate d, double in, QVariant value, QVariant supplier, QVariant payment,
                              QVariant use) {
        vxtest::LedgerLine l(QString::fromLatin1(code), d, in);
        l.fornecedor = supplier;
        l.pagamento = payment;
        l.aplicacao = use;
        l.historico = u"NF:77 OBS:"_qs;
        line(l);
        exec(u"update estfic set valor = ? where id = (select max(id) from estfic)"_qs, {value});
    };
    entry("000030", {2025, 11, 15}, 6, 11.5, 8, u"A PRAZO"_qs, u"15/12/25"_qs);
    // 000099 was never registered, so no product stands behind this line.
    entry("000099", {2025, 11, 15}, 2, QVariant(), 7, QVariant(), QVariant());   // product gone, no value
    // Dated 2 Nov, inside the period, with a null supplier.
    entry("000020", {2025, 11, 2}, 4, 199.99, QVariant(), u"A VISTA"_qs, QVariant());
    vx::MemTable tab;
    reports::BuildPurchaseSummaryRows(tab, from, to);
    vxtest::expectRows(u"purchase-summary"_qs,
                       vxtest::dump(tab, {u"DATA"_qs, u"CODIGO"_qs, u"NOME"_qs, u"ENTRADA"_qs, u"VALOR"_qs, u"NOMEFORNE"_qs,
                                          u"NOMETIPO"_qs, u"PAGAMENTO"_qs, u"APLICACAO"_qs}));
}
