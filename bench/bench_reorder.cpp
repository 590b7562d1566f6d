// The purchase suggestion on a large shop: 20,000 products, a 1,000,000-row ledger, a 90-day
// window and a few hundred open orders. The grid ("Sugerir" on the screen: products, balances, the
// window's days, what is on order, the packs, the rule, the grid filled) is timed against the bare
// grouped sums it needs, in the same run: every code's entries and exits, and every code's exits
// in the window. Target: <= 1.5x in wall time (median of paired rounds); processor time beside it.
// Exits 1 on a miss.
// Usage: bench_reorder [products] [ledger rows] [rounds]
#include "core/DataScope.h"
#include "data/LedgerRules.h"
#include "data/ReorderRules.h"
#include "data/Schema.h"
#include "platform/Seams.h"
#include "purchasing/ReorderScreen.h"
#include "support/BenchShop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
// The ledger of BenchShop runs over 700 days from 1 January 2024: "today" is its last day.
const QDate kLastDay = QDate(2024, 1, 1).addDays(699);
} // namespace

int main(int argc, char **argv)
{
    const bench::Process process(argc, argv);
    const auto [products, ledgerRows] = process.size();
    const int rounds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 5;

    bench::Shop shop;
    UpgradeSchema();
    QElapsedTimer build;
    build.start();
    bench::fillShop(shop.connection(), products, ledgerRows);
    // Half the products by their maximum, half by their minimum and exits: most have something to order.
    bench::run(shop.connection(), QStringLiteral("update produtos set maximo = iif(mod(id, 2) = 0, 0, 200), minimo = 100"));
    bench::run(shop.connection(), QStringLiteral("execute block as declare i integer = 1; begin "
                                                 "while (i <= 5) do begin insert into fornecedor (id, codigo, nome) "
                                                 "values (gen_id(FORNE,1), :i, 'FORNECEDOR ' || :i); i = i + 1; end end"));
    // 300 orders of 20 items over the last 90 days, a third of them received; boxes for a tenth of
    // the products.
    bench::run(shop.connection(),
               QStringLiteral("execute block as declare i integer = 1; declare j integer; begin "
                              "while (i <= 300) do begin "
                              "insert into compras (id, codigo, forne, data) values (gen_id(COMPRAS,1), :i, mod(:i, 5) + 1, "
                              "date '%1' - mod(:i, 90)); j = 0; "
                              "while (j < 20) do begin insert into compped (id, codped, codigo, quant, custo, icm, ipi) "
                              "values (gen_id(COMPRAS,1), :i, lpad(cast(mod(:i * 37 + :j * 101, %2) + 1 as varchar(10)), 6, '0'), "
                              "12, 10, 0, 0); j = j + 1; end "
                              "if (mod(:i, 3) = 0) then insert into pedido_recebido (pedido_id, codped) "
                              "select id, codigo from compras where codigo = :i; "
                              "i = i + 1; end end")
                   .arg(kLastDay.toString(Qt::ISODate))
                   .arg(products));
    bench::run(shop.connection(), QStringLiteral("execute block as declare i integer = 1; begin "
                                                 "while (i <= %1) do begin insert into produto_codbarras (codbarras, produto, fator) "
                                                 "values ('1789' || lpad(cast(:i as varchar(10)), 9, '0'), "
                                                 "lpad(cast(:i as varchar(10)), 6, '0'), 12); i = i + 10; end end")
                                      .arg(products));
    std::printf("shop: %d products, %d ledger rows, 300 orders; built in %.1f s\n", products, ledgerRows, build.elapsed() / 1e3);

    vx::setClock([] { return QDateTime(kLastDay, QTime(12, 0)); });
    const QDate first = kLastDay.addDays(-89);
    double sink = 0;
    const auto bare = [&] {
        QueryScope all(ledger::kGroupedSumsSql);
        while (all.next())
            sink += all.number(QStringLiteral("tent")) - all.number(QStringLiteral("tsai"));
        QueryScope window(QStringLiteral("select codigo, sum(saida) as tsai from estfic where data between ? and ? group by codigo"),
                          {first, kLastDay});
        while (window.next())
            sink += window.number(QStringLiteral("tsai"));
    };
    int lines = 0;
    TFormSugCompra screen;
    screen.show();
    QApplication::processEvents();
    QAbstractButton *suggest = screen.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"));
    const auto grid = [&] {
        suggest->click();
        QApplication::processEvents();
        lines = int(screen.lines().size() + screen.linesWithoutSupplier().size());
    };

    // Rounds pair the baseline with the grid, so a busy moment of the shared machine weighs on both.
    std::vector<double> ratios, cpuRatios;
    bench::Timing baseline, suggestion;
    for (int round = 0; round < rounds; ++round) {
        bench::measure(baseline, bare);
        bench::measure(suggestion, grid);
        ratios.push_back(suggestion.wall.back() / baseline.wall.back());
        cpuRatios.push_back(baseline.cpu.back() > 0 ? suggestion.cpu.back() / baseline.cpu.back() : 0);
        std::printf("  round %d: grid %8.1f ms (cpu %7.1f ms); bare sums %8.1f ms (cpu %7.1f ms); %5.2f x wall, %5.2f x cpu\n",
                    round + 1, suggestion.wall.back(), suggestion.cpu.back(), baseline.wall.back(), baseline.cpu.back(),
                    ratios.back(), cpuRatios.back());
    }
    if (lines == 0 || sink == 0) {
        std::fprintf(stderr, "nothing was suggested or summed: the shop is not what was measured\n");
        return 2;
    }
    const double ratio = bench::Timing::median(ratios);
    std::printf("bare grouped sums (balances + window exits)  median %8.1f ms (cpu %.1f ms)\n", bench::Timing::median(baseline.wall),
                bench::Timing::median(baseline.cpu));
    std::printf("suggestion grid (%d lines)                 median %8.1f ms (cpu %.1f ms)\n", lines,
                bench::Timing::median(suggestion.wall), bench::Timing::median(suggestion.cpu));
    std::printf("grid / bare sums (median of paired ratios)   %5.2f x wall, %5.2f x cpu; target <= 1.5 x wall  %s\n", ratio,
                bench::Timing::median(cpuRatios), ratio <= 1.5 ? "ok" : "MISSED");
    return ratio <= 1.5 ? 0 : 1;
}
