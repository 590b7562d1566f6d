// The stock count: readings (codes, "quantity*code", box barcodes, unknown codes), the review
// against the balance at the count date, and the posting of the differences, on both shapes.
#include "LedgerFixture.h"
#include "core/DataScope.h"
#include "core/Session.h"
#include "data/LedgerRules.h"
#include "data/Schema.h"
#include "data/StockCountStore.h"

#include <QFile>
#include <QMap>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

const QDate kCountDay(2025, 12, 20);   // a Saturday; the count is entered later

// One ledger line for the fixture: a product code with the quantity in and out on a date, passed
// on to addLine.
struct LedgerSpec {
    const char *code;
    double in, out;
    QDate date;
};

// Fixture with three products, whose groups are stored as '2', '000002' and '3', and one box
// barcode.
class StockCountTest : public stocktest::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        UpgradeSchema();
        CurrentUserName = QStringLiteral("CAIXA");
        // The group stored both ways, as older screens wrote it; an average left NULL.
        exec(QStringLiteral("insert into produtos (id, codigo, nome, classe, medio) values (GEN_ID(PRODUTO,1), '000001', 'ARROZ 5KG', '2', 10)"));
        exec(QStringLiteral("insert into produtos (id, codigo, nome, classe, medio) values (GEN_ID(PRODUTO,1), '000002', ?, '000002', NULL)"),
             {QStringLiteral("FEIJÃO CARIOCA")});
        exec(QStringLiteral("insert into produtos (id, codigo, nome, classe, medio) values (GEN_ID(PRODUTO,1), '000003', ?, '3', 3)"),
             {QStringLiteral("AÇÚCAR REFINADO")});
        // A scan of this barcode counts 12 of 000001. The box-barcode case, the corrected-line
        // test and the collector file all depend on this factor.
        exec(QStringLiteral("insert into produto_codbarras (codbarras, produto, fator) values ('17891234567895', '000001', 12)"));
    }
    void ledger(const QVector<LedgerSpec> &lines)
    {
        for (const LedgerSpec &l : lines)
            addLine(QString::fromLatin1(l.code), l.in, l.out, l.date);
    }
    // Counts the ledger lines that carry the count's history string, which are the lines its
    // posting wrote.
    int countLines(int number)
    {
        return scalar(QStringLiteral("select count(*) from estfic where historico = ?"), {stockcount::History(number)}).toInt();
    }
};

// One count from start to posting, case by case.
TEST_F(StockCountTest, ReadingsReviewAndPostingGiveTheCountedStockAtTheCountDate)
{
    // One count per case: ledger lines written before opening, readings scanned, an optional
    // group, the rule for uncounted products, the expected all-time stock per product, the number
    // of unknown readings and the number of ledger lines the posting writes.
    const struct Case {
        const char *name;
        QVector<LedgerSpec> ledger;
        QStringList readings;
        QString group;
        stockcount::Uncounted rule;
        QMap<QString, double> stockAfter;   // all-time stock once posted
        int unknown;
        int posted;                         // ledger lines the posting writes
    } cases[] = {
        {"balance 10 at the count date, 8 counted, a sale of 3 after: 5",
         {{"000001", 10, 0, QDate(2025, 12, 10)}, {"000001", 0, 3, QDate(2025, 12, 22)}},
         {QStringLiteral("8*000001")}, {}, stockcount::Uncounted::Keep, {{QStringLiteral("000001"), 5}}, 0, 1},
        {"three scans count 3", {}, {QStringLiteral("000001"), QStringLiteral("1"), QStringLiteral(" 000001 ")}, {},
         stockcount::Uncounted::Keep, {{QStringLiteral("000001"), 3}}, 0, 1},
        {"quantity*code counts the quantity", {}, {QStringLiteral("5*000002")}, {}, stockcount::Uncounted::Keep,
         {{QStringLiteral("000002"), 5}}, 0, 1},
        {"a decimal quantity with a comma", {}, {QStringLiteral("2,5*3")}, {}, stockcount::Uncounted::Keep,
         {{QStringLiteral("000003"), 2.5}}, 0, 1},
        {"a box barcode counts its factor", {}, {QStringLiteral("17891234567895")}, {}, stockcount::Uncounted::Keep,
         {{QStringLiteral("000001"), 12}}, 0, 1},
        {"an unknown code is listed and never posted", {{"000001", 4, 0, QDate(2025, 12, 1)}},
         {QStringLiteral("4*000001"), QStringLiteral("7890000000001"), QStringLiteral("x*000001")}, {},
         stockcount::Uncounted::Keep, {{QStringLiteral("000001"), 4}}, 2, 0},
        {"uncounted products keep their balance", {{"000003", 7, 0, QDate(2025, 12, 1)}}, {QStringLiteral("000001")}, {},
         stockcount::Uncounted::Keep, {{QStringLiteral("000001"), 1}, {QStringLiteral("000003"), 7}}, 0, 1},
        {"uncounted products counted as zero when asked", {{"000003", 7, 0, QDate(2025, 12, 1)}}, {QStringLiteral("000001")},
         {}, stockcount::Uncounted::Zero, {{QStringLiteral("000001"), 1}, {QStringLiteral("000003"), 0}}, 0, 2},
        {"the count date's own movements are before the count",
         {{"000001", 4, 0, kCountDay}, {"000001", 5, 0, kCountDay.addDays(1)}}, {QStringLiteral("4*000001")}, {},
         stockcount::Uncounted::Keep, {{QStringLiteral("000001"), 9}}, 0, 0},
        {"a group in either stored form; another group's product is listed, not counted",
         {{"000003", 2, 0, QDate(2025, 12, 1)}},
         {QStringLiteral("000001"), QStringLiteral("2*000002"), QStringLiteral("000003")}, QStringLiteral("2"),
         stockcount::Uncounted::Zero, {{QStringLiteral("000001"), 1}, {QStringLiteral("000002"), 2}, {QStringLiteral("000003"), 2}}, 1, 2},
    };
    // Each case clears the ledger but keeps the products, and opens a new count. For example, in
    // the first case the balance on the count date is 10 and 8 are counted, so the posting writes
    // 2 out. The sale of 3 on the 22nd then leaves 10 - 2 - 3 = 5.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from estfic"));
        ledger(c.ledger);
        const int number = stockcount::Open(kCountDay, c.group);
        // In these cases "1" and " 000001 " both count for 000001, and "2,5*3" counts 2.5 of
        // 000003. A reading such as "x*000001" or an unknown barcode only adds to the unknown
        // list.
        for (const QString &r : c.readings)
            stockcount::Record(number, r);
        EXPECT_EQ(stockcount::UnknownReadings(number).size(), c.unknown);

        // When the counted quantity equals the balance, no line is written. In the count-date
        // case, 4 entered that day and 4 counted give a difference of 0, so posting writes
        // nothing, and the 5 entered the next day still lifts the stock to 9.
        const stockcount::Posted posted = stockcount::Post(number, c.rule);
        EXPECT_EQ(posted.lines, c.posted);
        EXPECT_EQ(countLines(number), c.posted);
        // A tolerance is used because quantities such as 2.5 pass through doubles. In the group
        // case, 000003 falls outside group "2", so it keeps its 2 even under the Zero rule.
        for (auto [code, stock] : c.stockAfter.asKeyValueRange())
            EXPECT_NEAR(ledger::AllTimeBalance(code), stock, 1e-9) << code.toStdString();
        // Every line is dated at the count date and carries the history and the count's number.
        for (const QVariantList &row : rows(QStringLiteral("select data, nfiscal, sdata from estfic where historico = ?"),
                                            {stockcount::History(number)})) {
            EXPECT_EQ(row[0].toDate(), kCountDay);
            EXPECT_EQ(row[1].toInt(), number);
        }
        EXPECT_TRUE(stockcount::ByNumber(number)->posted);
    }
}

// A balance of 10 with 7 counted gives a difference of -3. At the average of 10 this is valued at
// -30, and posting writes one line of 3 out with a unit value of 10.
TEST_F(StockCountTest, APostedLineIsValuedAtTheAverageAndTheAuditSaysSo)
{
    // An empty QVariant for the quantity out, so this ledger line has only an entry.
    addLine(QStringLiteral("000001"), 10.0, QVariant(), QDate(2025, 12, 1));
    const int number = stockcount::Open(kCountDay, QString());
    stockcount::Record(number, QStringLiteral("7*000001"));
    const stockcount::Review review = stockcount::BuildReview(number, stockcount::Uncounted::Keep);
    // With the Keep rule the review still lists all three products. The uncounted ones appear with
    // counted false, as the second line shows.
    ASSERT_EQ(review.lines.size(), 3);
    EXPECT_EQ(review.lines[0].code, u"000001");
    EXPECT_DOUBLE_EQ(review.lines[0].balance, 10);
    EXPECT_DOUBLE_EQ(review.lines[0].difference, -3);
    EXPECT_DOUBLE_EQ(review.lines[0].value, -30);
    EXPECT_FALSE(review.lines[1].counted);
    EXPECT_EQ(review.lines[1].name, u"FEIJÃO CARIOCA");

    const qint64 logs = scalar(QStringLiteral("select count(*) from logs")).toLongLong();
    stockcount::Post(number, stockcount::Uncounted::Keep);
    const QList<QVariantList> line =
        rows(QStringLiteral("select entrada, saida, valor, historico from estfic where historico starting with 'Contagem'"));
    ASSERT_EQ(line.size(), 1);
    EXPECT_DOUBLE_EQ(line[0][0].toDouble(), 0);
    EXPECT_DOUBLE_EQ(line[0][1].toDouble(), 3);
    EXPECT_DOUBLE_EQ(line[0][2].toDouble(), 10);
    EXPECT_EQ(line[0][3].toString().trimmed(), QStringLiteral("Contagem n.%1").arg(number));
    // The posting adds exactly one log row, which gives the count number and the number of items
    // posted.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from logs")).toLongLong(), logs + 1);
    EXPECT_EQ(scalar(QStringLiteral("select first 1 historico from logs order by id desc")).toString(),
              QStringLiteral("Lançou contagem n.%1: 1 itens").arg(number));
}

// Once a count is posted, a second post, a new reading and a correction must each throw
// StatedRefusal. The ledger line count and the counted quantity of 1 must stay the same.
TEST_F(StockCountTest, ASecondPostAndAReadingIntoAPostedCountAreRefusedWritingNothing)
{
    const int number = stockcount::Open(kCountDay, QString());
    stockcount::Record(number, QStringLiteral("000001"));
    stockcount::Post(number, stockcount::Uncounted::Keep);
    const int lines = scalar(QStringLiteral("select count(*) from estfic")).toInt();
    EXPECT_THROW(stockcount::Post(number, stockcount::Uncounted::Zero), StatedRefusal);
    EXPECT_THROW(stockcount::Record(number, QStringLiteral("000001")), StatedRefusal);
    EXPECT_THROW(stockcount::CorrectLine(number, stockcount::LastLines(number, 1)[0].id, 5), StatedRefusal);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic")).toInt(), lines);
    EXPECT_DOUBLE_EQ(stockcount::CountedOf(number, QStringLiteral("000001")), 1);
}

TEST_F(StockCountTest, ACorrectedLineCountsItsNewQuantity)
{
    const int number = stockcount::Open(kCountDay, QString());
    stockcount::Record(number, QStringLiteral("000001"));
    // Record returns the scan: the box barcode gives a quantity of 12 and a running total of 13
    // for the product (1 + 12).
    const stockcount::Scan s = stockcount::Record(number, QStringLiteral("17891234567895"));
    EXPECT_DOUBLE_EQ(s.quantity, 12);
    EXPECT_DOUBLE_EQ(s.running, 13);
    // After correcting the box line to 6, the product's count is 1 + 6 = 7. A negative quantity
    // and an unknown line id are both refused.
    stockcount::CorrectLine(number, s.id, 6);
    EXPECT_DOUBLE_EQ(stockcount::CountedOf(number, QStringLiteral("000001")), 7);
    EXPECT_THROW(stockcount::CorrectLine(number, s.id, -1), StatedRefusal);
    EXPECT_THROW(stockcount::CorrectLine(number, 999999, 1), StatedRefusal);
}

TEST_F(StockCountTest, TheCollectorFileKeepsTheGoodLinesAndNamesTheBadOnes)
{
    const int number = stockcount::Open(kCountDay, QString());
    const QString file = m_root.filePath(QStringLiteral("coletor.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Ten lines, one of them blank. The expected error messages use file line numbers that include
    // the blank line, while r.lines reports 9.
    f.write("000001;3\r\n"
            "2\r\n"
            "\r\n"
            ";4\r\n"
            "000003;abc\r\n"
            "17891234567895;2\r\n"
            "000002;1;2\r\n"
            "555;1\r\n"
            "000003;-1\r\n"
            "3;0,5\r\n");
    f.close();
    const stockcount::ImportReport r = stockcount::ImportCollectorFile(number, file);
    EXPECT_EQ(r.lines, 9);
    EXPECT_EQ(r.counted, 4);
    EXPECT_EQ(r.unknown, 1);
    EXPECT_EQ(r.errors, (QStringList{QStringLiteral("Linha 4: sem código"), QStringLiteral("Linha 5: quantidade inválida \"abc\""),
                                     QStringLiteral("Linha 7: mais de um ';' em \"000002;1;2\""),
                                     QStringLiteral("Linha 9: quantidade inválida \"-1\"")}));
    EXPECT_DOUBLE_EQ(stockcount::CountedOf(number, QStringLiteral("000001")), 3 + 24);
    EXPECT_DOUBLE_EQ(stockcount::CountedOf(number, QStringLiteral("000002")), 1);
    EXPECT_DOUBLE_EQ(stockcount::CountedOf(number, QStringLiteral("000003")), 0.5);
    EXPECT_EQ(stockcount::UnknownReadings(number)[0].typed, u"555");
    // A file that does not exist is refused with StatedRefusal rather than read as empty.
    EXPECT_THROW(stockcount::ImportCollectorFile(number, m_root.filePath(QStringLiteral("nao-existe.txt"))), StatedRefusal);
}

// Two workstations through a server: nothing lost between them, and one posting only.
class StockCountServerTest : public StockCountTest {
protected:
    // Skips the test when no server is reachable. After switching to the server connection, the
    // schema upgrade and the user name are set again.
    void SetUp() override
    {
        StockCountTest::SetUp();
        if (!reconnectThroughServer())
            GTEST_SKIP() << "no test server (VX_TEST_SERVER)";
        UpgradeSchema();
        CurrentUserName = QStringLiteral("CAIXA");
    }
};

// Two workstations each scan 000001 500 times on one count, then both try to post it. The expected
// result is 1000 counted, one posting, one refusal and one ledger line. That line raises the
// balance from 100 to 1000.
TEST_F(StockCountServerTest, TwoWorkstationsScanningTheSameProductLoseNoReadingAndPostOnce)
{
    addLine(QStringLiteral("000001"), 100.0, QVariant(), QDate(2025, 12, 1));
    auto a = workstation();
    auto b = workstation();
    const int number = stockcount::Open(kCountDay, QString(), a.get());
    // Opening a count from the second workstation on the same day must give a different number.
    EXPECT_NE(stockcount::Open(kCountDay, QString(), b.get()), number);

    std::atomic<bool> failed{false};
    // Both threads may store a failure message, so `why` is written only under the mutex.
    QString why;
    std::mutex whyLock;
    const auto scan = [&](fb::Connection &c) {
        try {
            for (int i = 0; i < 500; ++i)
                stockcount::Record(number, QStringLiteral("000001"), &c);
        } catch (const vx::Error &e) {
            std::lock_guard<std::mutex> g(whyLock);
            why = e.message();
            failed = true;
        }
    };
    std::thread other([&] { scan(*b); });
    scan(*a);
    other.join();
    ASSERT_FALSE(failed) << why.toStdString();
    EXPECT_DOUBLE_EQ(stockcount::CountedOf(number, QStringLiteral("000001")), 1000);

    // A StatedRefusal counts as the expected loss of the race. Any other error fails the test.
    std::atomic<int> postedBy{0}, refused{0};
    const auto post = [&](fb::Connection &c) {
        try {
            stockcount::Post(number, stockcount::Uncounted::Keep, &c);
            ++postedBy;
        } catch (const StatedRefusal &) {
            ++refused;
        } catch (const vx::Error &e) {
            std::lock_guard<std::mutex> g(whyLock);
            why = e.message();
            failed = true;
        }
    };
    std::thread second([&] { post(*b); });
    post(*a);
    second.join();
    ASSERT_FALSE(failed) << why.toStdString();
    EXPECT_EQ(postedBy, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(countLines(number), 1);
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), 1000);
}

} // namespace
