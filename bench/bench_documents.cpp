// Goods receipt on a large shop: 20,000 products and a 1,000,000-row ledger.
// Target: processing a 200-line receipt (each line its own unit: product lock, balance, ledger
// row, cost update, audit line) takes <= 200 x one bare insert+commit into ESTFIC, both measured
// in this run. Usage: bench_documents [products] [ledger rows]
#include "support/BenchShop.h"
#include "core/DataScope.h"
#include "documents/StockDocumentRules.h"
#include "platform/MemTable.h"

#include <QElapsedTimer>


#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The products of the shop; its ledger comes from the shared helper.
void fillProducts(fb::Connection &db, int products)
{
    bench::run(db, QStringLiteral("execute block as declare i integer = 1; begin "
                                     "while (i <= %1) do begin "
                                     "insert into produtos (id, codigo, nome, unidade, fornecedor, custo, valor, medio) "
                                     "values (gen_id(PRODUTO,1), lpad(cast(:i as varchar(10)), 6, '0'), 'PRODUTO ' || :i, "
                                     "'UN', mod(:i, 5) + 1, 10 + mod(:i, 7), 15 + mod(:i, 11), 10); "
                                     "i = i + 1; end end")
                          .arg(products));
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Process process(argc, argv);
    const auto [products, ledgerRows] = process.size();
    constexpr int kLines = 200;

    bench::Shop db;
    QElapsedTimer build;
    build.start();
    fillProducts(db.connection(), products);
    bench::fillLedger(db.connection(), products, ledgerRows);
    std::printf("database: %d products, %d ledger rows, built in %.1f s\n", products, ledgerRows, build.elapsed() / 1e3);

    // The disk is shared and its commit time swings several-fold within seconds, so each receipt
    // is set against the bare inserts measured just before and just after it; the figure is the
    // median of those paired ratios. Baseline: one bare ledger insert, committed on its own. The
    // receipt: 200 lines of different products, processed as the screen does.
    std::vector<double> bare, bareCpu, receipts, receiptCpu, ratios;
    int inserted = 0;
    const auto bareRun = [&](std::vector<double> &local) {
        for (int i = 0; i < 25; ++i) {
            const QString code = QStringLiteral("%1").arg(inserted++ * 37 % products + 1, 6, 10, QChar(u'0'));
            QElapsedTimer t;
            const double c0 = bench::cpuMs();
            t.start();
            Exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, valor) "
                                "values (gen_id(ESTFIC,1), ?, '12/20/2025', 'BASE', 1, 1)"),
                 {code});
            local.push_back(t.nsecsElapsed() / 1e6);
            bare.push_back(local.back());
            bareCpu.push_back(bench::cpuMs() - c0);
        }
    };
    std::vector<double> before;
    bareRun(before);
    for (int round = 0; round < 7; ++round) {
        vx::MemTable lines;
        documents::DefineLines(lines);
        for (int i = 0; i < kLines; ++i) {
            const QString code = QStringLiteral("%1").arg((round * kLines + i) * 53 % products + 1, 6, 10, QChar(u'0'));
            documents::AppendLine(lines, code, QStringLiteral("PRODUTO"), 10, 12.5, 19.9);
        }
        documents::Header h;
        h.document = 9000 + round;
        h.date = QDate(2025, 12, 20);
        h.observation = QStringLiteral("BENCH");
        h.party = 1;
        QElapsedTimer t;
        const double c0 = bench::cpuMs();
        t.start();
        const auto refused = documents::Process(documents::Direction::Entry, h, QString::number(h.document), lines);
        receipts.push_back(t.nsecsElapsed() / 1e6);
        receiptCpu.push_back(bench::cpuMs() - c0);
        if (!refused.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(refused.first().message));
            return 2;
        }
        std::vector<double> after;
        bareRun(after);
        std::vector<double> around = before;
        around.insert(around.end(), after.begin(), after.end());
        ratios.push_back(receipts.back() / bench::Timing::median(around));
        std::printf("  receipt %d: %8.1f ms, bare insert around it %6.2f ms, ratio %6.1f x\n", round + 1, receipts.back(),
                    bench::Timing::median(around), ratios.back());
        before = after;
    }
    const double bareMs = bench::Timing::median(bare);
    const double receiptMs = bench::Timing::median(receipts);
    const double ratio = bench::Timing::median(ratios);
    std::printf("bare insert+commit into ESTFIC                 median %8.2f ms over %zu runs (cpu %.2f ms)\n", bareMs,
                bare.size(), bench::Timing::median(bareCpu));
    std::printf("200-line receipt                               median %8.1f ms over %zu runs (%.2f ms a line, cpu %.2f ms)\n",
                receiptMs, receipts.size(), receiptMs / kLines, bench::Timing::median(receiptCpu) / kLines);
    std::printf("receipt / bare insert (median of paired ratios) %7.1f x; target <= 200 x\n", ratio);
    return ratio <= 200 ? 0 : 1;
}
