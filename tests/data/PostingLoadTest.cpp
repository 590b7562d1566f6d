// Two workstations posting to one server at once, each a process of its own running the
// program's posting: nothing lost, nothing twice, and every average as the commit order makes it.
#include "data/LedgerRules.h"
#include "support/TestSupport.h"

#include <QMap>
#include <QProcess>

namespace {

// Posting load test: each workstation process writes its own ledger lines, and the test checks the
// shared tables afterwards.
class PostingLoadTest : public vxtest::DbTest {
protected:
    // SCL1 = 0, so no exit is refused. There are six products, ids 1001–1006 and codes
    // 000001–000006. Kit 000901 takes 2 of 000005 and 1 of 000006.
    void arrangeShop()
    {
        exec(QStringLiteral("update EMPRESA set SCL1 = 0"));
        for (int i = 1; i <= 6; ++i)
            exec(QStringLiteral("insert into PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, MINIMO) values (?, ?, ?, 0, 0, 0)"),
                 {1000 + i, QStringLiteral("00000%1").arg(i), QStringLiteral("PRODUTO %1").arg(i)});
        exec(QStringLiteral("insert into KITMASTER (ID, CODIGO, NOME) values (1, '000901', 'CESTA')"));
        exec(QStringLiteral("insert into KITPROD (ID, CODIGO, CODPROD, NOME, QUANT) values (1, '000901', '000005', 'P5', 2)"));
        exec(QStringLiteral("insert into KITPROD (ID, CODIGO, CODPROD, NOME, QUANT) values (2, '000901', '000006', 'P6', 1)"));
    }

    // Only lines of the form "NET <code> <amount>" count, summed per code, so a code reported
    // several times adds up.
    static QMap<QString, double> nets(const QByteArray &output)
    {
        QMap<QString, double> n;
        for (const QByteArray &line : output.split('\n'))
            if (line.startsWith("NET ")) {
                const QList<QByteArray> p = line.split(' ');
                n[QString::fromLatin1(p[1])] += p[2].toDouble();
            }
        return n;
    }
};

TEST_F(PostingLoadTest, TwoWorkstationsLoseNothingAndKeepTheAverageInCommitOrder)
{
    // The test needs a server that both processes can reach, so it is skipped when none is
    // configured.
    if (testServer().isEmpty())
        GTEST_SKIP() << "no test server";
    ASSERT_TRUE(reconnectThroughServer());
    arrangeShop();
    const qint64 logsBefore = scalar(QStringLiteral("select count(*) from LOGS")).toLongLong();

    constexpr int kEach = 500, kKitEvery = 10;
    QProcess a, b;
    const QString database = testServer() + u':' + databasePath();
    // Both processes get the same database, 500 postings, a kit every 10 postings, and a different
    // third argument, 11 or 29.
    a.start(QStringLiteral(VX_POSTING_WORKSTATION), {database, QString::number(kEach), QStringLiteral("11"), QString::number(kKitEvery)});
    b.start(QStringLiteral(VX_POSTING_WORKSTATION), {database, QString::number(kEach), QStringLiteral("29"), QString::number(kKitEvery)});
    // Each process has up to 240 s. A timeout fails the test before any exit code or output is
    // read.
    ASSERT_TRUE(a.waitForFinished(240000));
    ASSERT_TRUE(b.waitForFinished(240000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    QMap<QString, double> posted = nets(a.readAllStandardOutput());
    for (auto [code, n] : nets(b.readAllStandardOutput()).asKeyValueRange())
        posted[code] += n;

    // 2·500/10 = 100 kit postings in all. Each writes one line for 000005 and one for 000006, so
    // the check below expects 200 lines.
    constexpr int kKitMovements = 2 * kEach / kKitEvery;
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ESTFIC where CODIGO between '000001' and '000004'")).toInt(), 2 * kEach);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ESTFIC where CODIGO in ('000005', '000006')")).toInt(), 2 * kKitMovements);
    const qint64 lines = scalar(QStringLiteral("select count(*) from ESTFIC")).toLongLong();
    // Every line must have its own ID, and LOGS must have grown by one row per ledger line.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct ID) from ESTFIC")).toLongLong(), lines);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from LOGS")).toLongLong() - logsBefore, lines) << "one audit line per row";

    // Each product's balance in the table must equal what the two processes reported posting to
    // it.
    for (auto [code, n] : posted.asKeyValueRange())
        EXPECT_NEAR(ledger::AllTimeBalance(code), n, 1e-6) << code.toStdString();
    // 000006 enters each kit once, so 100 kit postings net to −100.
    EXPECT_NEAR(posted.value(QStringLiteral("000006")), -kKitMovements, 1e-9);

    // Each line drew its id under its product's lock, so id order is commit order per product.
    for (int i = 1; i <= 4; ++i) {
        const QString code = QStringLiteral("00000%1").arg(i);
        double stock = 0, average = 0;
        // Replaying the lines in ID order rebuilds the average. Each new average is rounded
        // through NumberValue, as the posting binds it, so the replay should reach the same stored
        // MEDIO.
        for (const QVariantList &r : rows(QStringLiteral("select ENTRADA, SAIDA, VALOR from ESTFIC where CODIGO = ? order by ID"), {code})) {
            const double in = r[0].toDouble(), out = r[1].toDouble();
            if (in > 0)
                if (const auto next = ledger::AverageAfterEntry(stock, average, in, r[2].toDouble()))
                    average = ledger::NumberValue(*next).toDouble();
            stock += in - out;
        }
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select MEDIO from PRODUTOS where CODIGO = ?"), {code}).toDouble(), average)
            << code.toStdString();
    }
}

} // namespace
