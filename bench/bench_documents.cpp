// Goods receipt on a large shop: 20,000 products and a 1,000,000-row ledger.
// Target: processing a 200-line receipt (each line its own durable unit: product lock, balance,
// ledger row, cost update) takes <= 2.5 x 200 bare insert+commits into ESTFIC, both measured in
// this run: one flush a line is the floor for lines that must each survive a crash.
// Usage: bench_documents [products] [ledger rows]
#include "support/BenchShop.h"
#include "core/DataScope.h"
#include "documents/StockDocumentRules.h"
#include "base/MemTable.h"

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
    // is set against 200 bare inserts (each committed on its own) run just before and just after
    // it; the figure is the median of those paired ratios. The receipt: 200 lines of different
    // products, processed as the screen does.
    std::vector<double> bare, bareCpu, receipts, receiptCpu, ratios, cpuRatios;
    int inserted = 0;
    struct Run { double wall, cpu; };
    const auto bareRun = [&]() -> Run {
        QElapsedTimer t;
        const double c0 = bench::cpuMs();
        t.start();
        for (int i = 0; i < kLines; ++i) {
            const QString code = QStringLiteral("%1").arg(inserted++ * 37 % products + 1, 6, 10, QChar(u'0'));
            Exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, valor) "
                                "values (gen_id(ESTFIC,1), ?, '12/20/2025', 'BASE', 1, 1)"),
                 {code});
        }
        const Run r{t.nsecsElapsed() / 1e6, bench::cpuMs() - c0};
        bare.push_back(r.wall);
        bareCpu.push_back(r.cpu);
        return r;
    };
    Run before = bareRun();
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
        const Run after = bareRun();
        const double aroundWall = (before.wall + after.wall) / 2, aroundCpu = (before.cpu + after.cpu) / 2;
        ratios.push_back(receipts.back() / aroundWall);
        cpuRatios.push_back(aroundCpu > 0 ? receiptCpu.back() / aroundCpu : 0);
        std::printf("  receipt %d: %8.1f ms (cpu %6.1f ms), 200 bare inserts around it %8.1f ms (cpu %6.1f ms), ratio %5.2f x\n",
                    round + 1, receipts.back(), receiptCpu.back(), aroundWall, aroundCpu, ratios.back());
        before = after;
    }
    const double ratio = bench::Timing::median(ratios);
    std::printf("200 bare insert+commits into ESTFIC            median %8.1f ms over %zu runs (cpu %.1f ms)\n",
                bench::Timing::median(bare), bare.size(), bench::Timing::median(bareCpu));
    std::printf("200-line receipt                               median %8.1f ms over %zu runs (cpu %.1f ms)\n",
                bench::Timing::median(receipts), receipts.size(), bench::Timing::median(receiptCpu));
    std::printf("receipt / 200 bare insert+commits (median of paired ratios) %5.2f x wall, %5.2f x cpu; target <= 2.5 x wall  %s\n",
                ratio, bench::Timing::median(cpuRatios), ratio <= 2.5 ? "ok" : "MISSED");
    return ratio <= 2.5 ? 0 : 1;
}
