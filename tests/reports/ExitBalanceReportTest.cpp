// Exits to a cost centre (summed per product, grouped by product group) and to a client (line by
// line, grouped by date): what each takes from the ledger, totals, value basis, and that both
// screens stay open for another run.
#include "reports/PeriodReportFixture.h"

#include "reports/ExitBalanceReport.h"

#include <QComboBox>
#include <QRadioButton>

using namespace vx::report;

namespace {

// Cost centres 3 and 4 are rows of genero, and the clients are 12 and 13. As the reports show,
// PARAFUSO costs 0,50 and sells at 0,90, and ARRUELA costs 0,10 and sells at 0,20. CABO is in
// group 8, which has no name row.
class ExitBalance : public vxtest::PeriodReportTest {
protected:
    void SetUp() override
    {
        PeriodReportTest::SetUp();
        group(1, QStringLiteral("FERRAGENS"));
        exec(QStringLiteral("insert into genero (id, codigo, genero) values (1, 3, 'OBRA CENTRO')"));
        exec(QStringLiteral("insert into genero (id, codigo, genero) values (2, 4, 'MANUTENCAO')"));
        exec(QStringLiteral("insert into clientes (id, codigo, nome) values (1, 12, 'CONSTRUTORA HORIZONTE')"));
        exec(QStringLiteral("insert into clientes (id, codigo, nome) values (2, 13, 'OUTRO CLIENTE')"));
        product(u"000010"_qs, u"PARAFUSO SEXTAVADO 1/4"_qs, 1, 7, 0.5, 0.9, 0.55, u"A-01"_qs);
        product(u"000011"_qs, u"ARRUELA LISA 1/4"_qs, 1, 7, 0.1, 0.2, 0.12, u"A-02"_qs);
        product(u"000050"_qs, u"CABO FLEXÍVEL 2,5MM"_qs, 8, 7, 2, 3.5, 2.2, u"C-07"_qs); // group 8 has no name
    }

    // Writes a ledger line with no entry and `quantity` as the exit, tagged with a cost centre, a
    // client and the history REQUISICAO.
    void exitTo(const char *code, QDate d, double quantity, int costCentre, int client)
    {
        vxtest::LedgerLine l(QString::fromLatin1(code), d, 0, quantity);
        l.ccusto = costCentre;
        l.cliente = client;
        l.historico = QStringLiteral("REQUISICAO");
        line(l);
    }
};

} // namespace

TEST_F(ExitBalance, CostCentreSumsRepeatedExitsPerGroup)
{
    exitTo("000010", {2025, 11, 3}, 10, 3, 12);
    exitTo("000010", {2025, 11, 20}, 5, 3, 12); // the same product again: one line, summed
    exitTo("000011", {2025, 11, 4}, 100, 3, 12);
    exitTo("000050", {2025, 11, 30}, 7, 3, 12);
    exitTo("000010", {2025, 11, 5}, 40, 4, 12);  // another cost centre
    exitTo("000010", {2025, 12, 1}, 99, 3, 12);  // after the period
    line({u"000010"_qs, {2025, 11, 6}, 500, 0}); // an entry

    TFormBalCen screen;
    EXPECT_EQ(screen.windowTitle(), u"Relatorio por Centro de Custo (Saida)"_qs);
    auto *list = vxtest::child<QComboBox>(screen, "ComboBox1");
    // The list has no "all" entry, so the first cost centre is already chosen, shown with its code
    // padded to six digits.
    EXPECT_EQ(list->currentText(), u"000003  -  OBRA CENTRO"_qs);           // no "all" entry
    vxtest::child<QRadioButton>(screen, "RadioGroup4_1")->setChecked(true); // sale price
    setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
    Document doc = press(screen);
    keepPdf(doc, u"centro-de-custo"_qs);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(lines(doc, BandKind::GroupHeader),
              lines({u"GRUPO/FAMILIA  1  FERRAGENS"_qs, u"GRUPO/FAMILIA  8  Nao encontrado..."_qs}));
    // Only cost centre 3's exits in November count. PARAFUSO's 10 and 5 add up to 15 × 0,90 =
    // 13,50 and ARRUELA gives 100 × 0,20 = 20,00, so group 1 totals 115 and 33,50. CABO gives 7 ×
    // 3,50 = 24,50, and the grand total is 122 and 58,00. Inside a group ARRUELA comes before
    // PARAFUSO even though its code is higher.
    EXPECT_EQ(lines(doc, BandKind::Detail), lines({u"000011 | ARRUELA LISA 1/4 | 100,0 | 0,20 | 20,00"_qs,
                                                   u"000010 | PARAFUSO SEXTAVADO 1/4 | 15,0 | 0,90 | 13,50"_qs,
                                                   u"000050 | CABO FLEXÍVEL 2,5MM | 7,0 | 3,50 | 24,50"_qs}));
    EXPECT_EQ(lines(doc, BandKind::GroupFooter), lines({u"TOTAL  | 115,0 | 33,50"_qs, u"TOTAL  | 7,0 | 24,50"_qs}));
    EXPECT_EQ(lines(doc, BandKind::Summary), "TOTAL GERAL | 122,0 | 58,00");
    EXPECT_EQ(lines(doc, BandKind::ColumnHeader), "CODIGO | PRODUTO | SAIDAS | Venda | TOTAL");
    const QStringList header = doc.pages[0].bandTexts(0);
    // The period appears twice in the page header.
    EXPECT_EQ(header.count(u"Periodo de 01/11/25 a 30/11/25"_qs), 2);
    EXPECT_TRUE(header.contains(u"000003  -  OBRA CENTRO"_qs));

    // The screen stays open, ready for another cost centre.
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(vxtest::child<QPushButton>(screen, "BitBtn2")->isEnabled());
    // Index 1 is cost centre 4 (MANUTENCAO). Its only exit gives 40 × 0,90 = 36,00.
    list->setCurrentIndex(1);
    doc = press(screen);
    EXPECT_EQ(lines(doc, BandKind::Detail), "000010 | PARAFUSO SEXTAVADO 1/4 | 40,0 | 0,90 | 36,00");

    // A date that does not convert: nothing happens, nothing is shown.
    messages.clear();
    // Month 13 does not convert, so press returns an empty document and shows no message.
    setDates(screen, u"01/13/25"_qs, u"30/11/25"_qs);
    EXPECT_TRUE(press(screen).pages.isEmpty());
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(ExitBalance, CostCentreTakesAGroupStoredBothWaysAsOne)
{
    // Group 1 stored padded on one product and unpadded on the other: one group, one subtotal.
    exec(u"update produtos set classe = '000001' where codigo = '000011'"_qs);
    // No price option is chosen here, so values use cost: 10 × 0,50 = 5,00 and 100 × 0,10 = 10,00,
    // for a total of 110 and 15,00.
    exitTo("000010", {2025, 11, 3}, 10, 3, 12);
    exitTo("000011", {2025, 11, 4}, 100, 3, 12);
    TFormBalCen screen;
    setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
    const Document doc = press(screen);
    const QStringList groups = doc.bandLines(BandKind::GroupHeader);
    // The padded and unpadded codes must give exactly one group header, ending with the group's
    // name.
    ASSERT_EQ(groups.size(), 1) << groups.join(u'\n').toStdString();
    EXPECT_TRUE(groups[0].endsWith(u"  FERRAGENS"_qs)) << groups[0].toStdString();
    EXPECT_EQ(lines(doc, BandKind::Detail), lines({u"000011 | ARRUELA LISA 1/4 | 100,0 | 0,10 | 10,00"_qs,
                                                   u"000010 | PARAFUSO SEXTAVADO 1/4 | 10,0 | 0,50 | 5,00"_qs}));
    EXPECT_EQ(lines(doc, BandKind::GroupFooter), "TOTAL  | 110,0 | 15,00");
}

// Every line of client 12 in November is listed separately, grouped by date. That includes the
// exit to cost centre 4, so this report does not filter by cost centre. Client 13's line and the
// October line are left out.
TEST_F(ExitBalance, ClientListsEveryLineOfThePeriodByDate)
{
    exitTo("000010", {2025, 11, 20}, 5, 3, 12);
    exitTo("000011", {2025, 11, 3}, 100, 3, 12);
    exitTo("000010", {2025, 11, 3}, 10, 4, 12);
    exitTo("000010", {2025, 11, 4}, 8, 3, 13);                       // another client
    exitTo("000010", {2025, 10, 31}, 1, 3, 12);                      // before the period
    vxtest::LedgerLine returned(u"000050"_qs, {2025, 11, 20}, 2, 0); // an entry of the client: listed, exits 0
    returned.cliente = 12;
    returned.historico = QStringLiteral("DEVOLUCAO");
    line(returned);

    TFormBalCli screen;
    EXPECT_EQ(screen.windowTitle(), u"Balancete por Cliente (Saida)"_qs);
    // The list shows the client's name cut to 20 characters.
    EXPECT_EQ(vxtest::child<QComboBox>(screen, "ComboBox1")->currentText(), u"000012  -  CONSTRUTORA HORIZONT"_qs);
    setDates(screen, u"01/11/25"_qs, u"30/11/25"_qs);
    const Document doc = press(screen);
    keepPdf(doc, u"saida-por-cliente"_qs);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(lines(doc, BandKind::GroupHeader), lines({u"Data : 03/11/25"_qs, u"Data : 20/11/25"_qs}));
    EXPECT_EQ(lines(doc, BandKind::Detail),
              lines({u"03/11/25 | 000011 | UN | ARRUELA LISA 1/4 | A-02 | REQUISICAO | 100,0 | 0,10 | 10,00"_qs,
                     u"03/11/25 | 000010 | UN | PARAFUSO SEXTAVADO 1/4 | A-01 | REQUISICAO | 10,0 | 0,50 | 5,00"_qs,
                     u"20/11/25 | 000010 | UN | PARAFUSO SEXTAVADO 1/4 | A-01 | REQUISICAO | 5,0 | 0,50 | 2,50"_qs,
                     u"20/11/25 | 000050 | UN | CABO FLEXÍVEL 2,5MM | C-07 | DEVOLUCAO | 0,0 | 2,00 | 0,00"_qs}));
    // The 03/11 group sums 100 + 10 = 110 and 10,00 + 5,00 = 15,00. The 20/11 group sums 5 + 0 = 5
    // and 2,50 + 0,00 = 2,50, because the entry counts as zero exits.
    EXPECT_EQ(lines(doc, BandKind::GroupFooter), lines({u"TOTAL  | 110,0 | 15,00"_qs, u"TOTAL  | 5,0 | 2,50"_qs}));
    // The summary gives only the value total, 15,00 + 2,50 = 17,50, with no quantity.
    EXPECT_EQ(lines(doc, BandKind::Summary), "TOTAL GERAL | 17,50");
    EXPECT_EQ(lines(doc, BandKind::ColumnHeader),
              "DATA | CODIGO | UND | PRODUTO | LOCAÇÂO | HISTORICO | SAIDAS | CUSTO | TOTAL");
    // Like the cost-centre screen, this one stays open with its button enabled for another run.
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(vxtest::child<QPushButton>(screen, "BitBtn2")->isEnabled());
}
