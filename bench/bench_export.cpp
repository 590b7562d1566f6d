// The product export on a large shop: 20,000 products beside a 1,000,000-row ledger.
// Target: the whole export (query, CSV text, file) takes at most 2x the bare grouped ledger
// aggregate plus the bare product fetch, measured in the same run; the progress bar moves.
// Usage: bench_export [products] [ledger rows]
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "reports/ExportRules.h"
#include "reports/ExportScreen.h"
#include "data/LedgerRules.h"
#include "support/BenchShop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>


// The bare fetch of what the product export reads (the products store's statement).
const QString kExportSql = QStringLiteral("select codigo,nome,valor,classe as grupo,unidade,custo,medio from produtos order by codigo");

namespace {

// Any statement the server refuses ends the whole benchmark with exit code 2 after printing the
// server's message, so callers never go on with a half-built shop.
void runOrExit(const QString &sql)
{
    try {
        Exec(sql);
    } catch (const vx::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        std::exit(2);
    }
}

// Made inside the server in two blocks; names carry accents, quotes and separators as shops type them.
void buildShop(int products, int ledgerRows)
{
    // Codes run from "000001" up to the product count. Every fourth name uses the same prefix. The
    // group is mod(n,12)+1, so it takes the values 1 to 12. Every tenth product has a null cost:
    // for n = 10 the cost is null, and for n = 11 it is 11/3.0. The price of n = 3 is (3+1)/4.0 =
    // 1.0.
    runOrExit(QStringLiteral(
                  "execute block as declare n integer = 0; begin while (n < %1) do begin n = n + 1; "
                  "insert into produtos (id, codigo, nome, valor, classe, unidade, custo, medio) values ("
                  "gen_id(PRODUTO,1), lpad(:n, 6, '0'), "
                  "iif(mod(:n, 4) = 0, 'AÇÚCAR REFINADO ', iif(mod(:n, 4) = 1, 'CANO 1/2\" PVC ', "
                  "iif(mod(:n, 4) = 2, 'PREGO 17x21; CAIXA ', 'ÓLEO DE SOJA '))) || :n, "
                  "(mod(:n, 900) + 1) / 4.0, mod(:n, 12) + 1, 'UN', "
                  "iif(mod(:n, 10) = 0, null, mod(:n, 300) / 3.0), mod(:n, 500) / 8.0); end end")
                  .arg(products));
    // Row n belongs to product mod(n, products)+1, padded the same way as the product codes, so
    // with 20,000 products and 1,000,000 rows each product gets 50 rows. Even rows enter 4 and odd
    // rows leave 1, and the dates cycle over 365 days.
    runOrExit(QStringLiteral(
                  "execute block as declare n integer = 0; begin while (n < %1) do begin "
                  "insert into estfic (id, codigo, data, historico, entrada, saida) values ("
                  "gen_id(ESTFIC,1), lpad(mod(:n, %2) + 1, 6, '0'), dateadd(mod(:n, 365) day to date '2025-01-01'), "
                  "'MOV', iif(mod(:n, 2) = 0, 4, 0), iif(mod(:n, 2) = 1, 1, 0)); n = n + 1; end end")
                  .arg(ledgerRows)
                  .arg(products));
}

// Takes its own copy so sorting leaves the caller's samples alone. It needs at least one value,
// and for an even count it picks the upper middle value: {1,2,3,4} gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time in milliseconds with the fraction kept, from the nanosecond clock.
template <class F>
double timeMs(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Every row and column read, nothing else done with them.
double fetchAll(const QString &sql)
{
    // Counting the non-null cells makes the caller's sum depend on every value fetched.
    double sink = 0;
    QueryScope q(sql);
    // The column count is read once and reused for every row.
    const int columns = q.columns().size();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            sink += q.value(c).isNull() ? 0 : 1;
    return sink;
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Process process(argc, argv);
    const auto [products, ledgerRows] = process.size();

    bench::Shop shop;
    // Every question asked during the run is answered "N", and errors are collected instead of
    // shown; any collected error fails the run.
    vx::setMessageHandler([](const vx::MessageCall &) { return QStringLiteral("N"); });
    QStringList errors;
    vx::setErrorHandler([&](const QString &text) { errors << text; });

    QElapsedTimer build;
    build.start();
    buildShop(products, ledgerRows);
    std::printf("database: %d products, %d ledger rows, built in %.1f s\n", products, ledgerRows, build.elapsed() / 1e3);

    const int runs = 3;
    std::vector<double> aggregate, fetch, exported;
    double sink = 0;
    TFormExpExcel screen;
    screen.show();
    auto *bar = screen.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    auto *button = screen.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    std::vector<int> steps;
    // Every value the bar takes during an export is recorded, so the checks below can see whether
    // it moved, reached 100 and came back.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { steps.push_back(v); });
    // Aggregate, fetch and export run back to back in each round, so all three share the disk's
    // conditions of that moment.
    for (int i = 0; i < runs; ++i) {
        aggregate.push_back(timeMs([&] { sink += fetchAll(ledger::kGroupedSumsSql); }));
        fetch.push_back(timeMs([&] { sink += fetchAll(kExportSql); }));
        // Cleared before each export, so only the last export's progress is judged.
        steps.clear();
        exported.push_back(timeMs([&] { button->click(); }));
    }
    const qint64 size = QFile(vx::Paths::inRoot(reports::ProductExport().fileName)).size();

    // For example, an aggregate of 400 ms plus a fetch of 100 ms gives 500 ms; an export of 900 ms
    // then gives 1.8, within the 2.0 target.
    const double baseline = median(aggregate) + median(fetch);
    const double ratio = median(exported) / baseline;
    const std::set<int> distinct(steps.begin(), steps.end());
    const bool reachedEnd = std::find(steps.begin(), steps.end(), 100) != steps.end();
    std::printf("bare grouped ledger aggregate   median %8.1f ms\n", median(aggregate));
    std::printf("bare product fetch              median %8.1f ms\n", median(fetch));
    std::printf("product export (%lld bytes)  median %8.1f ms\n", static_cast<long long>(size), median(exported));
    std::printf("export / (aggregate + fetch)    %.2f  (target <= 2.00)\n", ratio);
    std::printf("export / bare product fetch     %.2f  (for comparison, no target)\n", median(exported) / median(fetch));
    std::printf("progress bar: %zu changes, %zu distinct values, reached 100: %s, back to %d  (target: moves, reaches 100, ends at 0)\n",
                steps.size(), distinct.size(), reachedEnd ? "yes" : "no", bar->value());
    if (!errors.isEmpty())
        std::printf("errors: %s\n", qPrintable(errors.join(u'\n')));

    // The run passes only if all of these hold: the ratio is within 2.0, the bar took at least 50
    // distinct values, reached 100 and ended at 0, no error was reported, and the file is
    // non-empty. The sink is a sum of counts, so sink >= 0 holds whenever the reads complete.
    const bool ok = ratio <= 2.0 && distinct.size() >= 50 && reachedEnd && bar->value() == 0 && errors.isEmpty()
                    && size > 0 && sink >= 0;
    std::printf("%s\n", ok ? "all targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
