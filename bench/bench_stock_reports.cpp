// The stock position reports on a large shop: 20,000 products and a 1,000,000-row ledger.
// Each report's build (balances, products, page model) is timed against the bare grouped sum of
// the ledger on the same database in the same run, in wall and in processor time. Targets:
// inventory, counting sheet and quick position show their first preview page <= 1.2x the sum in
// wall and <= 1.4x in processor time, and the whole report (every page laid out) <= 1.5x wall;
// minimum stock and expiry, which store ESTGERAL product by product, <= 3x in wall and processor
// time. The reports read the sums on a second attachment while they load their products, so with
// a second core free part of their work hides behind the sum in wall time; processor time shows
// what they cost in all. The median of five rounds by default: this machine is shared.
// Usage: bench_stock_reports [products] [ledger rows] [rounds]
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "platform/report/Preview.h"
#include "reports/CountingSheetReport.h"
#include "reports/ExpiryReport.h"
#include "reports/InventoryReport.h"
#include "reports/MinimumStockReport.h"
#include "reports/QuickPositionReport.h"
#include "data/LedgerRules.h"
#include "support/BenchShop.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>


#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Made inside the server by EXECUTE BLOCK. Six groups (stored unpadded, as the register writes
// them), every product with a minimum, a third of them expired; about fifty ledger rows each.
void fillShop(fb::Connection &db, int products, int ledgerRows)
{
    bench::run(db, QStringLiteral(
                "execute block as declare i integer = 1; begin "
                "while (i <= %1) do begin "
                "insert into produtos (id, codigo, nome, classe, unidade, fornecedor, custo, valor, medio, minimo, maximo, "
                "validade, locacao) values (gen_id(PRODUTO,1), lpad(cast(:i as varchar(10)), 6, '0'), "
                "decode(mod(:i, 6), 0, 'ARROZ TIPO ', 1, 'FEIJAO CARIOCA ', 2, 'PARAFUSO SEXTAVADO ', 3, 'CAFE TORRADO ', "
                "4, 'DETERGENTE NEUTRO ', 'REFRIGERANTE COLA ') || :i, "
                "mod(:i, 6) + 1, 'UN', mod(:i, 5) + 1, 10 + mod(:i, 7), 15 + mod(:i, 11), 10, 150, 500, "
                "iif(mod(:i, 3) = 0, date '2024-06-01', date '2030-01-01'), 'A-01'); "
                "i = i + 1; end end")
                .arg(products));
    bench::run(db, QStringLiteral("execute block as declare i integer = 1; begin "
                           "while (i <= 6) do begin insert into tipos (id, codigo, nome) values (:i, :i, 'GRUPO ' || :i); "
                           "i = i + 1; end end"));
    bench::run(db, QStringLiteral(
                "execute block as declare i integer = 0; begin "
                "while (i < %1) do begin "
                "insert into estfic (id, codigo, data, historico, entrada, saida, valor, sdata) "
                "values (gen_id(ESTFIC,1), lpad(cast(mod(:i, %2) + 1 as varchar(10)), 6, '0'), "
                "dateadd(mod(:i, 700) day to date '2024-01-01'), 'MOVIMENTO', "
                "iif(mod(:i, 3) = 0, 0, 5), iif(mod(:i, 3) = 0, 2, 0), 10, '0'); "
                "i = i + 1; end end")
                .arg(ledgerRows)
                .arg(products));
}

// Targets in times the grouped sum; 0 = none.
struct Targets {
    double firstWall = 0, firstCpu = 0, wholeWall = 0, wholeCpu = 0;
};

struct Figure {
    Figure(const char *n, Targets t, std::function<void()> b) : name(n), target(t), build(std::move(b)) {}
    const char *name;
    Targets target;
    std::function<void()> build;
    std::vector<double> firstWall, firstCpu, wall, cpu;
    int pages = 0;
};

struct Clock {
    QElapsedTimer wall;
    double cpu0 = 0;
    double firstWall = 0, firstCpu = 0;
};

} // namespace

int main(int argc, char **argv)
{
    const bench::Process process(argc, argv);
    const auto [products, ledgerRows] = process.size();
    const int rounds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 5;

    QTemporaryDir root;
    vx::Paths::setRoot(root.path());
    vx::Paths::ensureDirs();
    // VX_BENCH_DB names a file that keeps the built shop between runs (made when missing).
    const QString kept = qEnvironmentVariable("VX_BENCH_DB");
    const bool reuse = !kept.isEmpty() && QFile::exists(kept);
    QFile::copy(reuse ? kept : vxtest::templateDatabase(false), vx::Paths::databaseFile());
    QFile(vx::Paths::databaseFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TLogon dm;
    if (!dm.open(vx::Paths::databaseFile())) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 2;
    }
    vx::setMessageHandler([](const vx::MessageCall &) { return QStringLiteral("S"); });
    vx::setErrorHandler([](const QString &text) {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        std::exit(3);
    });
    // The preview opening is the first page; asking it for the page count lays out the rest,
    // which ends the whole report. The window is not waited on.
    int lastPages = 0;
    Clock clock;
    vx::setModalHandler([&lastPages, &clock](QDialog &d) {
        if (auto *preview = qobject_cast<vx::report::ReportPreview *>(&d)) {
            clock.firstWall = clock.wall.nsecsElapsed() / 1e6;
            clock.firstCpu = bench::cpuMs() - clock.cpu0;
            lastPages = preview->pageCount();
        }
        d.reject();
        return int(QDialog::Rejected);
    });

    if (!reuse) {
        QElapsedTimer build;
        build.start();
        fillShop(dm.connection(), products, ledgerRows);
        std::printf("database: %d products, %d ledger rows, built in %.1f s\n", products, ledgerRows,
                    build.elapsed() / 1e3);
        if (!kept.isEmpty()) {
            dm.close();
            QFile::copy(vx::Paths::databaseFile(), kept);
            dm.open(vx::Paths::databaseFile());
        }
    }

    // The bare grouped sum: the same statement the reports read, every row fetched.
    double sink = 0;
    Figure baseline{"grouped ledger sum (baseline)", {}, [&sink] {
                        QueryScope q(ledger::kGroupedSumsSql);
                        while (q.next())
                            sink += q.number(QStringLiteral("tent")) - q.number(QStringLiteral("tsai"));
                    }};
    const auto press = [](QDialog &screen, const char *button) {
        screen.show();
        screen.findChild<QPushButton *>(QString::fromLatin1(button))->click();
    };
    std::vector<Figure> figures;
    const Targets firstPageFirst{1.2, 1.4, 1.5, 0};
    const Targets storing{0, 0, 3, 3};
    figures.emplace_back("inventory", firstPageFirst, [&] { TFormInve s; press(s, "BitBtn2"); });
    figures.emplace_back("counting sheet", firstPageFirst, [&] { TFormContar s; press(s, "BitBtn2"); });
    figures.emplace_back("quick position", firstPageFirst, [&] { TFormImpRap s; press(s, "BitBtn1"); });
    // Every product is below its minimum of 150 here: all of them are stored and listed.
    figures.emplace_back("minimum stock (stores ESTGERAL)", storing, [&] { TFormEstMin s; press(s, "BitBtn2"); });
    figures.emplace_back("expiry (stores ESTGERAL)", storing, [&] { TFormDatValid s; press(s, "BitBtn1"); });

    const auto measure = [&lastPages, &clock](Figure &f) {
        lastPages = 0;
        clock.firstWall = clock.firstCpu = 0;
        clock.cpu0 = bench::cpuMs();
        clock.wall.start();
        f.build();
        f.wall.push_back(clock.wall.nsecsElapsed() / 1e6);
        f.cpu.push_back(bench::cpuMs() - clock.cpu0);
        f.firstWall.push_back(clock.firstWall);
        f.firstCpu.push_back(clock.firstCpu);
        f.pages = lastPages;
    };
    // Rounds interleave the baseline with the reports, so a busy moment of the shared machine
    // weighs on both.
    // VX_BENCH_ONLY=<part of a name> measures just the figures it names (for profiling one).
    const QString only = qEnvironmentVariable("VX_BENCH_ONLY");
    std::erase_if(figures, [&only](const Figure &f) { return !QString::fromLatin1(f.name).contains(only); });
    for (int r = 0; r < rounds; ++r)
        for (Figure &f : figures) {
            measure(baseline);
            measure(f);
        }

    const double base = bench::Timing::median(baseline.wall);
    const double baseCpu = bench::Timing::median(baseline.cpu);
    std::fflush(stdout);
    std::printf("%-34s median %8.0f ms wall, %8.0f ms cpu\n", baseline.name, base, baseCpu);
    bool ok = true;
    const auto line = [&ok](const char *what, double ms, double baseMs, double target) {
        const double ratio = ms / baseMs;
        const bool met = target <= 0 || ratio <= target;
        ok = ok && met;
        std::printf("  %-14s %8.0f ms, %.2fx the sum", what, ms, ratio);
        if (target > 0)
            std::printf("; target <= %.1fx %s", target, met ? "met" : "MISSED");
        std::printf("\n");
    };
    for (const Figure &f : figures) {
        std::printf("%s (%d pages)\n", f.name, f.pages);
        line("first page wall", bench::Timing::median(f.firstWall), base, f.target.firstWall);
        line("first page cpu", bench::Timing::median(f.firstCpu), baseCpu, f.target.firstCpu);
        line("whole wall", bench::Timing::median(f.wall), base, f.target.wholeWall);
        line("whole cpu", bench::Timing::median(f.cpu), baseCpu, f.target.wholeCpu);
    }
    std::printf("(checksum %.1f)\n", sink);
    return ok ? 0 : 1;
}
