// A workstation killed while it processes a receipt: every line whole or absent, the receipt
// completed by processing again with no line twice, and the next start clean.
#include "core/DataScope.h"
#include "documents/StockDocumentRules.h"
#include "base/Paths.h"
#include "base/SingleInstance.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <random>

namespace {

class ReceiptCrashTest : public vxtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (int i = 1; i <= 50; ++i)
            exec(QStringLiteral("insert into PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, VALOR) values (?, ?, ?, 0, 0, 0)"),
                 {2000 + i, code(i), QStringLiteral("PRODUTO %1").arg(i)});
        dm().close();   // the workstations open the file themselves
    }

    static QString code(int i) { return QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')); }

    void start(QProcess &p, int document)
    {
        p.start(QStringLiteral(VX_RECEIPT_WORKSTATION), {m_root.path(), databasePath(), QString::number(document)});
        ASSERT_TRUE(p.waitForStarted());
    }
    static bool journalExists() { return QFile::exists(documents::JournalPath(documents::Direction::Entry)); }
    // Returns once processing has begun: the journal holds the lines.
    static void waitForProcessing(QProcess &p)
    {
        while (!journalExists() && p.state() == QProcess::Running)
            QThread::msleep(1);
    }
    void finish(QProcess &p)
    {
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    // Every line of the document is either whole (ledger row and cost update) or absent; a receipt
    // writes no audit line.
    int checkWholeOrAbsent(int document)
    {
        reconnect();
        int written = 0;
        for (int i = 1; i <= 50; ++i) {
            const int rows = scalar(QStringLiteral("select count(*) from ESTFIC where NFISCAL = ? and CODIGO = ?"),
                                    {document, code(i)}).toInt();
            const double cost = scalar(QStringLiteral("select CUSTO from PRODUTOS where CODIGO = ?"), {code(i)}).toDouble();
            EXPECT_LE(rows, 1) << "line " << i;
            EXPECT_EQ(cost == document * 100 + i, rows == 1) << "line " << i << " cost " << cost;
            written += rows;
        }
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from LOGS")).toInt(), 0);
        dm().close();
        return written;
    }
};

TEST_F(ReceiptCrashTest, AKilledWorkstationLeavesWholeLinesAndProcessingAgainCompletesTheReceipt)
{
    // How long writing a whole receipt takes here, so the kills fall while it is being written.
    qint64 whole = 0;
    {
        QProcess p;
        start(p, 1);
        waitForProcessing(p);
        QElapsedTimer clock;
        clock.start();
        finish(p);
        whole = clock.elapsed();
    }
    EXPECT_EQ(checkWholeOrAbsent(1), 50);

    std::mt19937 rng(20261213);
    int interrupted = 0;
    // Ten kills, and more while fewer than five fell inside the writing: on a busy machine the
    // timed receipt says little about the next, so a kill that came too late narrows the window.
    for (int document = 2; document <= 11 || (interrupted < 5 && document <= 30); ++document) {
        QProcess p;
        start(p, document);
        waitForProcessing(p);
        QThread::msleep(std::uniform_int_distribution<int>(0, int(whole * 9 / 10))(rng));
        p.kill();
        ASSERT_TRUE(p.waitForFinished(30000));

        const int before = checkWholeOrAbsent(document);
        interrupted += before < 50;
        if (before == 50)
            whole = whole * 2 / 3;

        // The next start: the lock of the killed copy is taken over and the database opens.
        {
            vx::SingleInstance next(vx::Paths::instanceLock());
            EXPECT_TRUE(next.acquired());
        }
        // Unfinished, the receipt is still in the journal; processing it again completes it.
        EXPECT_EQ(journalExists(), before < 50);
        if (journalExists()) {
            QProcess again;
            start(again, document);
            finish(again);
        }
        EXPECT_EQ(checkWholeOrAbsent(document), 50) << "document " << document << " had " << before;
        EXPECT_FALSE(journalExists());
    }
    EXPECT_GE(interrupted, 5) << "the kills should mostly fall while lines are written";
    reconnect();
}

} // namespace
