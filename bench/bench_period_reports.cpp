// The period reports on a large shop: 20,000 products and a 1,000,000-row ledger over five years.
// Each figure is measured against a bare Firebird baseline in the same run, on the same database:
//   - a one-month monthly balance (opening balances included) <= 1.5 x the two bare dated
//     aggregates it needs;
//   - a movement card of one product over all dates <= 100 ms;
//   - the exit report over all five years (about half the ledger) <= 2 x the time isql takes to
//     fetch the same rows, peak resident memory under 400 MiB, the progress bar moving and the
//     screen repainting meanwhile.
// Wall and processor time are printed for each figure.
// Runs on both database shapes, each in a process of its own (so each has its own peak memory):
// ours, and an older installation's (no keys, no indexes) after its first start has made them.
// Usage: bench_period_reports [products] [ledger rows]
#include "app/SearchIndexes.h"
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "reports/MovementCardReport.h"
#include "reports/MovementListingReport.h"
#include "reports/ProductBalanceReport.h"
#include "data/PeriodRules.h"
#include "support/BenchShop.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F> double timeMs(F &&f)
{
    QElapsedTimer clock;
    clock.start();
    f();
    return clock.nsecsElapsed() / 1e6;
}

template <class F> double medianMs(int runs, F &&f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i)
        t.push_back(timeMs(f));
    return median(t);
}

// Resident and peak resident memory of this process, in kB.
long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

// The rows are made inside the server. Dates cycle over five years, so each month's lines are
// spread through the whole table as in a real shop; every other line is an exit.
void fillShop(fb::Connection &db, int products, int ledgerRows)
{
    bench::run(db, QStringLiteral("execute block as declare i integer = 1; begin "
                           "while (i <= %1) do begin "
                           "insert into produtos (id, codigo, nome, classe, unidade, fornecedor, custo, valor, medio) "
                           "values (gen_id(PRODUTO,1), lpad(cast(:i as varchar(10)), 6, '0'), "
                           "decode(mod(:i, 4), 0, 'ARROZ TIPO ', 1, 'PARAFUSO SEXTAVADO ', 2, 'CAFE TORRADO ', "
                           "'DETERGENTE NEUTRO ') || :i, mod(:i, 6) + 1, 'UN', mod(:i, 5) + 1, 10, 15, 11); "
                           "i = i + 1; end end")
                .arg(products));
    bench::run(db, QStringLiteral("execute block as declare i integer = 0; begin "
                           "while (i < %1) do begin "
                           "insert into estfic (id, codigo, data, historico, entrada, saida, valor, nfiscal, sdata) "
                           "values (gen_id(ESTFIC,1), lpad(cast(mod(:i * 7, %2) + 1 as varchar(10)), 6, '0'), "
                           "dateadd(mod(:i, 1826) day to date '2021-01-01'), 'MOVIMENTO', "
                           "iif(mod(:i, 2) = 0, 0, 5), iif(mod(:i, 2) = 0, 2, 0), 10, mod(:i, 5000), '0'); "
                           "i = i + 1; end end")
                .arg(ledgerRows)
                .arg(products));
}

// Reads every row of the statement and nothing else: the bare Firebird figure.
qint64 fetchAll(const period::Read &read)
{
    QueryScope q(read.sql, read.params);
    qint64 n = 0;
    while (q.next())
        ++n;
    return n;
}

// The statement with its values written in, for isql, which has no values to bind.
QString literalText(const period::Read &read)
{
    QString out;
    int next = 0;
    for (const QChar c : read.sql) {
        if (c != u'?') {
            out += c;
            continue;
        }
        const QVariant &v = read.params.at(next++);
        if (v.typeId() == QMetaType::QDate)
            out += QStringLiteral("date '") + v.toDate().toString(Qt::ISODate) + u'\'';
        else if (v.typeId() == QMetaType::QString)
            out += u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        else
            out += v.toString();
    }
    return out;
}

bool report(const char *what, double value, double target, const char *unit, bool higherIsWorse = true)
{
    const bool ok = higherIsWorse ? value <= target : value >= target;
    std::printf("%-62s %10.2f %-5s target %s %.2f %s  %s\n", what, value, unit, higherIsWorse ? "<=" : ">=", target,
                unit, ok ? "ok" : "MISSED");
    return ok;
}

} // namespace

// Runs this benchmark again on each database shape; fails when either run does.
int runBothShapes(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int failed = 0;
    for (const char *shape : {"new", "old"}) {
        std::printf("\n== %s ==\n", std::strcmp(shape, "old") == 0 ? "older installation's database (no keys, no indexes)"
                                                                    : "database made by vardenix-initdb");
        std::fflush(stdout);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VX_TEST_SHAPE"), QString::fromLatin1(shape));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), args);
        run.waitForFinished(-1);
        failed |= run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0;
    }
    return failed ? 1 : 0;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("VX_TEST_SHAPE"))
        return runBothShapes(argc, argv);
    const bench::Process process(argc, argv);
    const auto [products, ledgerRows] = process.size();

    bench::Shop shop;
    TLogon &dm = *shop.dm;
    const QString database = shop.databasePath();

    QElapsedTimer build;
    build.start();
    fillShop(dm.connection(), products, ledgerRows);
    std::printf("database: %d products, %d ledger rows over 2021-2025, built in %.1f s\n", products, ledgerRows,
                build.elapsed() / 1e3);
    if (vxtest::testingOldShape()) {
        const double first = timeMs([] { PrepareSearchIndexes(nullptr); });
        std::printf("first start: the missing indexes made in %.0f ms\n", first);
    }
    bool ok = true;

    // ---- one-month monthly balance --------------------------------------------------------------
    const QDate from(2025, 11, 1), to(2025, 11, 30);
    const period::Read previousSums = period::PeriodSumsRead(period::PreviousWindowStart(), from.addDays(-1));
    const period::Read monthSums = period::PeriodSumsRead(from, to);
    fetchAll(previousSums); // warm the cache once for both sides
    double cpu0 = bench::cpuMs();
    const double bare = medianMs(3, [&] {
        fetchAll(previousSums);
        fetchAll(monthSums);
    });
    const double bareCpu = (bench::cpuMs() - cpu0) / 3;
    vx::MemTable rela;
    cpu0 = bench::cpuMs();
    const double balance =
        medianMs(3, [&] { reports::BuildBalanceTable(rela, reports::BalanceBy::Group, 0, from, to); });
    const double balanceCpu = (bench::cpuMs() - cpu0) / 3;
    std::printf("monthly balance of %s-%s: %d products listed; %.0f ms wall, %.0f ms cpu against %.0f ms wall, "
                "%.0f ms cpu for the bare aggregates (cpu %.2fx)\n",
                qPrintable(vx::DateToStr(from)), qPrintable(vx::DateToStr(to)), rela.count(), balance, balanceCpu,
                bare, bareCpu, bareCpu > 0 ? balanceCpu / bareCpu : 0.0);
    ok &= report("one-month monthly balance / bare dated aggregates", balance / bare, 1.5, "x");
    // What the plan choice is worth: the same sums with the plans the optimiser picks by itself.
    period::Read monthDefault = monthSums, previousDefault = previousSums;
    for (period::Read *read : {&monthDefault, &previousDefault})
        if (read->sql.contains(QStringLiteral(" PLAN")))
            read->sql.truncate(read->sql.indexOf(QStringLiteral(" PLAN")));
    const period::Read monthNatural{monthDefault.sql + QStringLiteral(" PLAN (ESTFIC NATURAL)"), monthDefault.params};
    std::printf("  (for comparison: month as the program asks %.0f ms, by natural scan %.0f ms, by the "
                "optimiser's own plan %.0f ms; previous window natural %.0f ms, optimiser's own plan %.0f ms)\n",
                medianMs(3, [&] { fetchAll(monthSums); }),
                medianMs(3, [&] { fetchAll(monthNatural); }),
                medianMs(3, [&] { fetchAll(monthDefault); }), medianMs(3, [&] { fetchAll(previousSums); }),
                medianMs(1, [&] { fetchAll(previousDefault); }));

    // ---- movement card of one product over all dates ----------------------------------------------
    std::vector<double> card;
    int cardLines = 0;
    cpu0 = bench::cpuMs();
    for (int i = 0; i < 20; ++i) {
        const QString code = QStringLiteral("%1").arg((i * 977) % products + 1, 6, 10, QChar(u'0'));
        card.push_back(timeMs([&] {
            vx::MemTable tab;
            const QDate first(1980, 1, 1), last(2030, 12, 31);
            const double opening = reports::CardOpeningBalance(code, first, 0, 0);
            reports::BuildCardTable(tab, code, first, last, 0, 0);
            TFormFicQui form(tab, vx::FloatToStr(opening), nullptr);
            form.setProduct(code);
            cardLines = form.report().layout().pages.size() > 0 ? tab.count() : 0;
        }));
    }
    std::printf("movement card: about %d lines a product, 20 products; %.1f ms cpu each on average\n", cardLines,
                (bench::cpuMs() - cpu0) / 20);
    ok &= report("movement card of one product over all dates (median)", median(card), 100, "ms");
    // What binding costs the card: its two reads with bound values and with the values in the text.
    {
        std::vector<double> bound, literal;
        for (int i = 0; i < 20; ++i) {
            const QString code = QStringLiteral("%1").arg((i * 977) % products + 1, 6, 10, QChar(u'0'));
            const period::Read opening = period::CardLines(code, QDate(1980, 1, 1), QDate(1980, 1, 1), 0, 0);
            const period::Read lines = period::CardLines(code, QDate(1980, 1, 1), QDate(2030, 12, 31), 0, 0);
            bound.push_back(timeMs([&] { fetchAll(opening), fetchAll(lines); }));
            literal.push_back(timeMs([&] { fetchAll({literalText(opening), {}}), fetchAll({literalText(lines), {}}); }));
        }
        std::printf("  (for comparison: the card's two reads %.1f ms bound, %.1f ms with the values in the text)\n",
                    median(bound), median(literal));
    }

    // ---- exit report over five years ------------------------------------------------------------
    const QDate all0(2021, 1, 1), all1(2025, 12, 31);
    const QString exitSql = literalText(period::ExitLines(QStringLiteral("0"), all0, all1));
    dm.close(); // isql opens the file on its own
    QTemporaryDir scratch;
    QFile script(scratch.filePath(QStringLiteral("exits.sql")));
    script.open(QIODevice::WriteOnly);
    script.write((exitSql + QStringLiteral(";\n")).toUtf8());
    script.close();
    std::vector<double> isqlRuns;
    for (int i = 0; i < 2; ++i) {
        isqlRuns.push_back(timeMs([&] {
            QProcess isql;
            isql.setStandardOutputFile(QProcess::nullDevice());
            isql.start(QStringLiteral("isql-fb"),
                       {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-ch"),
                        QStringLiteral("UTF8"), database, QStringLiteral("-i"), script.fileName()});
            isql.waitForFinished(-1);
        }));
    }
    const double isqlMs = median(isqlRuns);
    if (!dm.open(database)) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.lastError()));
        return 2;
    }

    const long rssBefore = statusKb("VmRSS:");
    size_t exitRows = 0;
    const double readMs = timeMs([&] { exitRows = reports::ReadExitLines(QStringLiteral("0"), all0, all1).size(); });

    int progressMoves = 0, repaints = 0;
    double screenMs = 0, screenCpuMs = 0;
    {
        TFormRelSai screen;
        screen.show();
        QCoreApplication::processEvents();
        auto *bar = screen.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        QObject::connect(bar, &QProgressBar::valueChanged, [&] { ++progressMoves; });
        struct PaintCounter : QObject {
            int *count;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter;
        counter.count = &repaints;
        bar->installEventFilter(&counter);
        screen.findChild<vx::MaskEdit *>(QStringLiteral("MaskEdit1"))->setMaskedText(vx::DateToStr(all0));
        screen.findChild<vx::MaskEdit *>(QStringLiteral("MaskEdit2"))->setMaskedText(vx::DateToStr(all1));
        const double cpu0 = bench::cpuMs();
        screenMs = timeMs([&] { screen.BitBtn2Click(); });
        screenCpuMs = bench::cpuMs() - cpu0;
    }
    const long peakKb = statusKb("VmHWM:");
    std::printf("exit report: %zu lines; isql fetches them in %.0f ms; the report reads them in %.0f ms and "
                "builds its pages (read, layout, %d progress steps, %d repaints) in %.0f ms\n",
                exitRows, isqlMs, readMs, progressMoves, repaints, screenMs);
    std::printf("exit report: %.0f ms wall, %.0f ms cpu in this process (isql's time is its own process's wall)\n",
                screenMs, screenCpuMs);
    ok &= report("exit report over five years, read and laid out / isql", screenMs / isqlMs, 2.0, "x");
    std::printf("%-62s %10.2f %-5s (the reading alone, for information)\n",
                "exit report over five years, lines read / isql", readMs / isqlMs, "x");
    ok &= report("exit report: peak resident memory", peakKb / 1024.0, 400, "MiB");
    std::printf("%-62s %10.0f bytes\n", "exit report: memory per line (peak less resident before)",
                exitRows ? (peakKb - rssBefore) * 1024.0 / double(exitRows) : 0.0);
    ok &= report("exit report: progress steps while building", progressMoves, 2, "", false);
    ok &= report("exit report: repaints while building", repaints, 2, "", false);
    return ok ? 0 : 1;
}
