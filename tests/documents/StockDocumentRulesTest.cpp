// Receipt and issue rules: the ledger rows, the cost update, refused lines and two workstations.
#include "core/DataScope.h"
#include "core/Session.h"
#include "documents/StockDocumentRules.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "purchasing/PurchaseOrderRules.h"
#include "data/LedgerRules.h"
#include "data/PostingRules.h"
#include "DocumentsSupport.h"

#include <QFile>
#include <thread>

using documents::Direction;

namespace {

// Each test shares one line table, shaped in SetUp. Process removes the lines it writes and keeps
// the refused ones, so a second Process call retries only those.
class StockDocumentRulesTest : public documentstest::DocumentTest {
protected:
    vx::MemTable lines;
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The columns must exist before AppendLine fills a row. DefineLines gives them.
        documents::DefineLines(lines);
    }
    // Defaults to document 123 and supplier 2, dated 2025-12-20 with observation CONFERIDO. Tests
    // compare these values directly, for example the history "NF:123 OBS:CONFERIDO".
    documents::Header receipt(int document = 123, int supplier = 2)
    {
        documents::Header h;
        h.document = document;
        h.date = QDate(2025, 12, 20);
        h.observation = QStringLiteral("CONFERIDO");
        h.party = supplier;
        h.aplicacao = QStringLiteral("REVENDA");
        h.pagamento = QStringLiteral("30 DIAS");
        return h;
    }
};

// The document number is trimmed (" 123 " gives "NF:123") and an empty observation still leaves
// "OBS:". The prefix "NF:123 OBS:" takes 11 characters, so only 19 of the long observation fit:
// "ENTREGA PARCIAL DO ".
TEST_F(StockDocumentRulesTest, TheHistoryIsCutTo30Characters)
{
    const struct {
        const char *document, *observation, *history;
    } cases[] = {{"123", "OBS", "NF:123 OBS:OBS"},
                 {" 123 ", "", "NF:123 OBS:"},
                 {"45", "OBRA", "NF:45 OBS:OBRA"},
                 {"123", "ENTREGA PARCIAL DO FORNECEDOR CENTRAL", "NF:123 OBS:ENTREGA PARCIAL DO "}};
    for (const auto &c : cases) {
        const QString h = documents::History(QString::fromLatin1(c.document), QString::fromLatin1(c.observation));
        EXPECT_EQ(h, QString::fromLatin1(c.history));
        EXPECT_LE(h.size(), 30);
    }
}

TEST_F(StockDocumentRulesTest, AReceiptLineWritesItsEntryAndTheProductsCosts)
{
    addProduct(QStringLiteral("900001"), 10, 4);
    // The arguments after the name are quantity 10, cost 6 and sale price 9, as the ledger row and
    // the product's values show below.
    documents::AppendLine(lines, QStringLiteral("900001"), QStringLiteral("PRODUTO TESTE"), 10, 6, 9);
    EXPECT_TRUE(documents::Process(Direction::Entry, receipt(), QStringLiteral("123"), lines).isEmpty());
    EXPECT_TRUE(lines.isEmpty());
    // The row carries the quantity in ENTRADA with SAIDA null, the cost in VALOR, and supplier 2
    // in both PEDIDO and FORNECEDOR. The header's date, application and payment are carried over
    // too.
    EXPECT_EQ(rows(QStringLiteral("select entrada, saida, valor, nfiscal, pedido, fornecedor, historico, data, pagamento, aplicacao "
                                  "from estfic where nfiscal = 123")),
              (QList<QVariantList>{{10.0, QVariant(), 6.0, 123, 2, 2, QStringLiteral("NF:123 OBS:CONFERIDO"),
                                    QDate(2025, 12, 20), QStringLiteral("REVENDA"), QStringLiteral("30 DIAS")}}));
    // The product holds 10 at average 4. Adding 10 at 6 gives (40 + 60) / 20 = 5 as the average,
    // with 6 as the last cost and 9 as the price.
    EXPECT_EQ(product(QStringLiteral("900001")), (QVariantList{5.0, 6.0, 9.0}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 0) << "a receipt writes no audit line";
}

// A document number that is no whole number is 0 in NFISCAL and in the history alike.
TEST_F(StockDocumentRulesTest, ANumberThatIsNoWholeNumberIsZeroInTheHistoryAsInTheLedger)
{
    addProduct(QStringLiteral("900001"), 10, 4);
    for (const Direction d : {Direction::Entry, Direction::Exit}) {
        documents::AppendLine(lines, QStringLiteral("900001"), QStringLiteral("PRODUTO TESTE"), 1, 6, 9);
        documents::Header h = receipt();
        h.document = 0;
        // The text "12a" goes in with a header number of 0. Both the entry and the exit must be
        // written rather than refused.
        EXPECT_TRUE(documents::Process(d, h, QStringLiteral("12a"), lines).isEmpty());
    }
    // Both rows show 0 in NFISCAL and NF:0 in the history, so the history follows the header's
    // number, not the typed text.
    EXPECT_EQ(rows(QStringLiteral("select nfiscal, historico from estfic where codigo = '900001' and historico <> 'TESTE'")),
              (QList<QVariantList>{{0, QStringLiteral("NF:0 OBS:CONFERIDO")}, {0, QStringLiteral("NF:0 OBS:CONFERIDO")}}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toInt(), 0) << "neither writes an audit line";
}

TEST_F(StockDocumentRulesTest, ASecondLineOfTheSameProductAveragesOverTheFirst)
{
    addProduct(QStringLiteral("900001"), 10, 4);
    // The average is worked line by line. First 10 at 4 plus 10 at 6 gives 20 at 5. Then 20 at 7
    // gives (100 + 140) / 40 = 6, with 7 as the last cost.
    documents::AppendLine(lines, QStringLiteral("900001"), {}, 10, 6, 9);   // 20 at 5
    documents::AppendLine(lines, QStringLiteral("900001"), {}, 20, 7, 9);   // 40 at 6
    documents::Process(Direction::Entry, receipt(), QStringLiteral("123"), lines);
    EXPECT_EQ(product(QStringLiteral("900001")), (QVariantList{6.0, 7.0, 9.0}));
}

TEST_F(StockDocumentRulesTest, AStockThatAddsUpToNothingStillTakesTheLastCostAndPrice)
{
    // A stock of -10 plus 10 received adds up to 0, which would divide by zero. The average stays
    // 4, yet the cost and price take 6 and 9, and the ledger row is still written.
    addProduct(QStringLiteral("900001"), -10, 4);
    documents::AppendLine(lines, QStringLiteral("900001"), {}, 10, 6, 9);
    EXPECT_TRUE(documents::Process(Direction::Entry, receipt(), QStringLiteral("123"), lines).isEmpty());
    EXPECT_EQ(product(QStringLiteral("900001")), (QVariantList{4.0, 6.0, 9.0}));
    EXPECT_EQ(documentLines(123), 1);
}

// Quantities are DOUBLE: decimal sums leave binary remainders (0,1 + 0,2 - 0,3 is not 0). An entry
// that brings such a stock to what shows as 0 leaves the average as it was, in a receipt and in a
// single movement alike, instead of dividing by the remainder; what shows as more is averaged.
TEST_F(StockDocumentRulesTest, AnEntryOntoAStockThatShowsAsZeroKeepsTheAverage)
{
    // Set before the loop, because each case also posts a single movement as that user.
    CurrentUserName = QStringLiteral("ADMIN");
    struct Case {
        const char *why;
        QList<double> in, out;     // the product's ledger lines before the entry
        double quantity;           // entered at 6 (sale price 9,87654), the average before is 4
        std::optional<double> average;
    };
    // In the "shows as 0,1" case, -2,9 at 4 plus 3 at 6 gives (-11,6 + 18) / 0,1 = 64. In the last
    // case the remainder left by 0,1 + 0,2 - 0,3 counts as no stock, so 5 at 6 averages to exactly
    // 6.
    const Case cases[] = {
        {"exits of 0,1 and 0,2, then 0,3", {}, {0.1, 0.2}, 0.3, std::nullopt},
        {"exits of 0,7 and 0,1, then 0,8", {}, {0.7, 0.1}, 0.8, std::nullopt},
        {"1,1 in, 0,3 + 0,8 + 3 out, then 3", {1.1}, {0.3, 0.8, 3}, 3, std::nullopt},
        {"0,1 + 0,2 in, 0,6 out, then 0,3", {0.1, 0.2}, {0.6}, 0.3, std::nullopt},
        {"-2,96 and 3 show as 0", {}, {2.96}, 3, std::nullopt},
        {"-2,9 and 3 show as 0,1", {}, {2.9}, 3, 64.0},
        {"0,1 + 0,2 - 0,3, then 5: no stock", {0.1, 0.2}, {0.3}, 5, 6.0},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The same history for a receipt's product and a single movement's.
        const QString receipt = QStringLiteral("9%1").arg(++n, 5, 10, QChar(u'0'));
        const QString movement = QStringLiteral("8%1").arg(n, 5, 10, QChar(u'0'));
        for (const QString &code : {receipt, movement}) {
            addProduct(code, 0, 4);
            // The product is added with 0, so these ledger rows alone make up the stock before the
            // entry.
            for (double q : c.in)
                exec(QStringLiteral("insert into estfic (id, codigo, data, entrada) values (GEN_ID(ESTFIC,1), ?, '12/01/2025', ?)"),
                     {code, q});
            for (double q : c.out)
                exec(QStringLiteral("insert into estfic (id, codigo, data, saida) values (GEN_ID(ESTFIC,1), ?, '12/01/2025', ?)"),
                     {code, q});
        }
        documents::AppendLine(lines, receipt, {}, c.quantity, 6, 9.87654);
        // The local QString named receipt hides the member function, so this-> is needed to reach
        // the header builder.
        const auto refused = documents::Process(Direction::Entry, this->receipt(n), QString::number(n), lines);
        EXPECT_TRUE(refused.isEmpty()) << c.why << ": " << (refused.isEmpty() ? "" : refused[0].message.toStdString());
        EXPECT_TRUE(lines.isEmpty()) << c.why;
        EXPECT_EQ(documentLines(n), 1) << c.why;
        // Without an expected average the old 4 must remain. The price 9,87654 is kept as 9,877.
        EXPECT_EQ(product(receipt), (QVariantList{c.average.value_or(4.0), 6.0, 9.877})) << c.why;

        posting::MovementFields f;
        f.product = movement;
        f.kind = QStringLiteral("2");
        // The movement goes in as text, as a screen would give it. Its quantity is formatted with
        // FloatToStr, so the same binary remainder reaches the single movement.
        f.quantity = vx::FloatToStr(c.quantity);
        f.cost = QStringLiteral("6");
        f.date = QStringLiteral("24/12/25");
        f.history = QStringLiteral("ENTRADA");
        f.shownName = QStringLiteral("NOME");
        const posting::Movement m = posting::Prepare(f);
        // ASSERT rather than EXPECT, because a refused movement must not be posted.
        ASSERT_FALSE(m.refusal) << c.why << ": " << m.refusal->text.toStdString();
        // Post returns an empty optional when the movement is written. Its text is printed only
        // when one comes back.
        const auto notPosted = posting::Post(m);
        EXPECT_FALSE(notPosted) << c.why << ": " << notPosted->text.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where codigo = ? and historico = 'ENTRADA'"), {movement}).toInt(), 1)
            << c.why;
        EXPECT_EQ(rows(QStringLiteral("select medio, custo from produtos where codigo = ?"), {movement}).value(0),
                  (QVariantList{c.average.value_or(4.0), 6.0}))
            << c.why;
    }
}

// Whatever fails in one line (here a quantity beyond what the ledger holds, refused before the
// database sees it) is that line's refusal, told in Portuguese; the lines after it are written.
TEST_F(StockDocumentRulesTest, AnyFailureOfOneLineIsThatLinesRefusal)
{
    addProduct(QStringLiteral("900001"), 10, 4, QStringLiteral("ENORME"));
    addProduct(QStringLiteral("900002"), 10, 4);
    for (const Direction d : {Direction::Entry, Direction::Exit}) {
        // A quantity of 1e16 is refused by the rules before any insert, with a Portuguese message
        // naming code and name. The second line is still written.
        documents::AppendLine(lines, QStringLiteral("900001"), QStringLiteral("ENORME"), 1e16, 6, 9);
        documents::AppendLine(lines, QStringLiteral("900002"), QStringLiteral("PRODUTO TESTE"), 1, 6, 9);
        // Separate document numbers for entry and exit keep each pass's ledger check to its own
        // rows.
        const int document = d == Direction::Entry ? 71 : 72;
        const auto refused = documents::Process(d, receipt(document), QString::number(document), lines);
        ASSERT_EQ(refused.size(), 1);
        EXPECT_EQ(refused[0].code, QStringLiteral("900001"));
        EXPECT_TRUE(refused[0].message.startsWith(QStringLiteral("A linha do produto 900001 ENORME não foi gravada.\nO valor ")))
            << refused[0].message.toStdString();
        EXPECT_TRUE(refused[0].message.contains(QStringLiteral("é maior do que o banco de dados aceita"))) << refused[0].message.toStdString();
        ASSERT_EQ(lines.count(), 1);
        EXPECT_EQ(lines.text(QStringLiteral("CODIGO")), QStringLiteral("900001"));
        EXPECT_EQ(rows(QStringLiteral("select codigo from estfic where nfiscal = ?"), {document}),
                  (QList<QVariantList>{{QStringLiteral("900002")}}));
        // The refused line stays in the table, so it is cleared before the next direction appends
        // its pair.
        lines.clear();
    }
}

// A line is already written only when the row holding its id is that line: a generator behind the
// ledger's ids (a copied, merged or restored database; rows another program inserted) hands out
// ids other rows hold, and those lines are written under free ones.
TEST_F(StockDocumentRulesTest, ALineIsSkippedOnlyWhenItsIdHoldsThatLine)
{
    addProduct(QStringLiteral("900001"), 10, 4);
    addProduct(QStringLiteral("900002"), 10, 4);
    ASSERT_GE(scalar(QStringLiteral("select count(*) from estfic")).toInt(), 3);
    for (const Direction d : {Direction::Entry, Direction::Exit}) {
        const int document = d == Direction::Entry ? 81 : 82;
        // A generator reset to 0 hands out ids that rows already hold. Each line must then find a
        // free id instead of being taken as already written.
        exec(QStringLiteral("set generator estfic to 0"));
        const qint64 highest = scalar(QStringLiteral("select max(id) from estfic")).toLongLong();
        for (const char *code : {"900001", "000001", "900002"})
            documents::AppendLine(lines, QString::fromLatin1(code), {}, 2, 6, 9);
        EXPECT_TRUE(documents::Process(d, receipt(document), QString::number(document), lines).isEmpty());
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_EQ(rows(QStringLiteral("select codigo from estfic where nfiscal = ? order by codigo"), {document}),
                  (QList<QVariantList>{{QStringLiteral("000001")}, {QStringLiteral("900001")}, {QStringLiteral("900002")}}));
        // No new row sits at or below the old highest id, and no id appears twice.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where nfiscal = ? and id <= ?"), {document, highest}).toInt(), 0)
            << "each under an id of its own";
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from (select id from estfic group by id having count(*) > 1)")).toInt(), 0);
        EXPECT_GT(ledger::NextLineId(), highest) << "the generator is past the ledger now";
    }

    // The row under the line's id is this line (written before a crash): not written again. The
    // same product and document on another date, or another quantity, is not.
    const QDate date = receipt().date;
    struct Case {
        const char *why;
        QDate date;
        double quantity;
        int rowsAfter;
    } const cases[] = {{"this line", date, 2, 1}, {"another date", date.addDays(-1), 2, 2}, {"another quantity", date, 3, 2}};
    for (const Case &c : cases) {
        // Document 90 is cleared each time, so each case counts only its own rows.
        exec(QStringLiteral("delete from estfic where nfiscal = 90"));
        const qint64 id = ledger::NextLineId();
        exec(QStringLiteral("insert into estfic (id, codigo, data, nfiscal, entrada) values (?, '900001', ?, 90, ?)"),
             {id, c.date, c.quantity});
        documents::AppendLine(lines, QStringLiteral("900001"), {}, 2, 6, 9);
        lines.setValue(QStringLiteral("LEDGERID"), id);
        EXPECT_TRUE(documents::Process(Direction::Entry, receipt(90), QStringLiteral("90"), lines).isEmpty()) << c.why;
        EXPECT_TRUE(lines.isEmpty()) << c.why;
        EXPECT_EQ(documentLines(90), c.rowsAfter) << c.why;
    }
}

// With no average to work out, the cost paid and the sale price are still kept, to the three
// decimals every other writer keeps.
TEST_F(StockDocumentRulesTest, TheLastCostAndPriceWithoutAnAverageAreRoundedAsEveryWriterRoundsThem)
{
    const struct {
        const char *code;
        double stock, quantity;
    } cases[] = {{"900001", -10, 10}, {"900002", -0.3, 0.3}};
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        addProduct(code, c.stock, 4);
        documents::AppendLine(lines, code, {}, c.quantity, 6.12345, 9.87654);
    }
    EXPECT_TRUE(documents::Process(Direction::Entry, receipt(), QStringLiteral("123"), lines).isEmpty());
    for (const auto &c : cases)
        EXPECT_EQ(product(QString::fromLatin1(c.code)), (QVariantList{4.0, 6.123, 9.877})) << c.code;
}

TEST_F(StockDocumentRulesTest, ARefusedLineStaysWithItsNameAndTheOthersAreWrittenOnce)
{
    addProduct(QStringLiteral("900001"), 10, 4);
    addProduct(QStringLiteral("900002"), 10, 4, QStringLiteral("SEGUNDO"));
    addProduct(QStringLiteral("900003"), 10, 4);
    for (const char *code : {"900001", "900002", "900003"})
        documents::AppendLine(lines, QString::fromLatin1(code), QStringLiteral("SEGUNDO"), 10, 6, 9);
    refuseLedgerRowsOf(QStringLiteral("900002"));

    const auto refused = documents::Process(Direction::Entry, receipt(), QStringLiteral("123"), lines);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].code, QStringLiteral("900002"));
    EXPECT_TRUE(refused[0].message.startsWith(QStringLiteral("A linha do produto 900002 SEGUNDO não foi gravada.")))
        << refused[0].message.toStdString();
    // Only the refused line is left in the table; the other two were written, which makes 2 rows
    // for document 123.
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.text(QStringLiteral("CODIGO")), QStringLiteral("900002"));
    EXPECT_EQ(documentLines(123), 2);
    // Without its ledger row, 900002 keeps the values it was added with: no cost update happens
    // alone.
    EXPECT_EQ(product(QStringLiteral("900002")), (QVariantList{4.0, 1.0, 2.0})) << "no cost update without its row";
    EXPECT_EQ(product(QStringLiteral("900003")), (QVariantList{5.0, 6.0, 9.0}));

    exec(QStringLiteral("drop trigger t_linha"));
    // The same document is processed again with only the refused line left. It adds the third row,
    // and the first two are not duplicated.
    EXPECT_TRUE(documents::Process(Direction::Entry, receipt(), QStringLiteral("123"), lines).isEmpty());
    EXPECT_EQ(documentLines(123), 3) << "the lines already written are not written again";
    EXPECT_EQ(product(QStringLiteral("900002")), (QVariantList{5.0, 6.0, 9.0}));
}

TEST_F(StockDocumentRulesTest, ARefusedCostUpdateTakesItsLedgerRowBackWithIt)
{
    addProduct(QStringLiteral("900001"), 10, 4);
    exec(QStringLiteral("create exception e_custo 'Custo recusado'"));
    // The trigger refuses the product update for 900001 only. The cost update and its ledger row
    // must fail together, leaving no row, the line kept and no audit line.
    exec(QStringLiteral("create trigger t_custo for produtos before update as begin "
                        "if (new.codigo = '900001') then exception e_custo; end"));
    documents::AppendLine(lines, QStringLiteral("900001"), {}, 10, 6, 9);
    EXPECT_EQ(documents::Process(Direction::Entry, receipt(), QStringLiteral("123"), lines).size(), 1);
    EXPECT_EQ(documentLines(123), 0);
    EXPECT_EQ(lines.count(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs where historico starting with 'Entrada'")).toInt(), 0);
}

TEST_F(StockDocumentRulesTest, AnIssueOfThreeLinesWritesThreeExitRows)
{
    addProduct(QStringLiteral("900001"), 1, 4);
    documents::AppendLine(lines, QStringLiteral("000001"), {}, 2, 6.2, 9.9);
    documents::AppendLine(lines, QStringLiteral("000002"), {}, 1.5, 5.8, 8.9);
    // Stock 1 minus 5 leaves -4, and the issue is written with no refusal.
    documents::AppendLine(lines, QStringLiteral("900001"), {}, 5, 1, 2);   // below zero, without a word
    documents::Header h;
    h.document = 45;
    h.date = QDate(2025, 12, 22);
    h.observation = QStringLiteral("OBRA");
    h.party = 3;
    h.costCentre = 2;
    const double before = ledger::AllTimeBalance(QStringLiteral("000001"));
    EXPECT_TRUE(documents::Process(Direction::Exit, h, QStringLiteral("45"), lines).isEmpty());
    // Each exit row takes the line's cost as VALOR, with cost centre 2 and customer 3 from the
    // header, in the order the lines were appended.
    EXPECT_EQ(rows(QStringLiteral("select codigo, entrada, saida, valor, data, historico, ccusto, cliente from estfic "
                                  "where nfiscal = 45 order by id")),
              (QList<QVariantList>{
                  {QStringLiteral("000001"), QVariant(), 2.0, 6.2, QDate(2025, 12, 22), QStringLiteral("NF:45 OBS:OBRA"), 2, 3},
                  {QStringLiteral("000002"), QVariant(), 1.5, 5.8, QDate(2025, 12, 22), QStringLiteral("NF:45 OBS:OBRA"), 2, 3},
                  {QStringLiteral("900001"), QVariant(), 5.0, 1.0, QDate(2025, 12, 22), QStringLiteral("NF:45 OBS:OBRA"), 2, 3}}));
    EXPECT_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), before - 2);
    EXPECT_EQ(ledger::AllTimeBalance(QStringLiteral("900001")), -4.0);
    // An issue leaves average, cost and price as they were.
    EXPECT_EQ(product(QStringLiteral("900001")), (QVariantList{4.0, 1.0, 2.0})) << "an issue changes no cost";
}

TEST_F(StockDocumentRulesTest, AnImportedOrderFoldsItsIpiIntoTheCost)
{
    const int order = purchasing::TakeNewOrder();
    exec(QStringLiteral("update compras set forne = 3, aplicacao = 'COZINHA', pagamento = 'BOLETO' where codigo = ?"), {order});
    // The item is 12 at 100 with 10 of IPI, which becomes a line VALOR of 110. The second item, 2
    // at 32 with 0, stays at 32.
    purchasing::InsertItem(order, {QStringLiteral("000015"), 12, 100, 18, 10});
    purchasing::InsertItem(order, {QStringLiteral("000016"), 2, 32, 18, 0});
    documents::AppendLine(lines, QStringLiteral("000001"), QStringLiteral("JA NA LISTA"), 1, 1, 1);
    documents::ImportedOrder found;
    ASSERT_TRUE(documents::ImportOrder(order, lines, found));
    EXPECT_EQ(found.supplier, 3);
    EXPECT_EQ(found.aplicacao, QStringLiteral("COZINHA"));
    EXPECT_EQ(found.pagamento, QStringLiteral("BOLETO"));
    ASSERT_EQ(lines.count(), 3) << "the import appends";
    EXPECT_EQ(lines.value(1, QStringLiteral("NOME")).toString(), QStringLiteral("LEITE INTEGRAL 1L"));
    EXPECT_DOUBLE_EQ(lines.value(1, QStringLiteral("VALOR")).toDouble(), 110.0);
    EXPECT_DOUBLE_EQ(lines.value(1, QStringLiteral("VENDEDOR")).toDouble(), 5.99);
    EXPECT_DOUBLE_EQ(lines.value(2, QStringLiteral("VALOR")).toDouble(), 32.0);
    // The total is the line already present (1 × 1), plus 12 × 110 = 1320, plus 2 × 32 = 64.
    EXPECT_DOUBLE_EQ(documents::LinesTotal(lines), 1 + 1320 + 64);

    // Importing an order that does not exist returns false and appends nothing.
    EXPECT_FALSE(documents::ImportOrder(order + 1, lines, found));
    EXPECT_EQ(lines.count(), 3);
}

// Another workstation's entry of the same product, still open, is waited for: the average then
// counts it.
TEST_F(StockDocumentRulesTest, AnEntryWaitsForAnotherWorkstationsEntryOfTheSameProduct)
{
    // Two workstations that block each other need a connection through a server. Without one the
    // test is skipped.
    if (!reconnectThroughServer())
        GTEST_SKIP() << "no test server";
    addProduct(QStringLiteral("900001"), 10, 4);
    auto a = workstation();
    auto b = workstation();
    vx::MemTable first, second;
    documents::DefineLines(first);
    documents::DefineLines(second);
    documents::AppendLine(first, QStringLiteral("900001"), {}, 10, 6, 9);    // 20 at 5
    documents::AppendLine(second, QStringLiteral("900001"), {}, 20, 8, 9);   // 40 at 6,5
    // a's transaction stays open after its Process, so b's entry of the same product must wait for
    // the commit.
    TransactionScope held(a.get());
    ASSERT_TRUE(documents::Process(Direction::Entry, receipt(1), QStringLiteral("1"), first, a.get()).isEmpty());
    QVector<documents::Refusal> refusedB;
    std::thread other([&] { refusedB = documents::Process(Direction::Entry, receipt(2), QStringLiteral("2"), second, b.get()); });
    // The 400 ms give b time to reach the wait before a commits.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    held.commit();
    other.join();
    EXPECT_TRUE(refusedB.isEmpty());
    // Once a commits, b averages over a's entry: 20 at 5 plus 20 at 8 gives (100 + 160) / 40 =
    // 6,5.
    EXPECT_EQ(product(QStringLiteral("900001")), (QVariantList{6.5, 8.0, 9.0}));
}

} // namespace
