/*
 * Shared support for the benchmarks. Process starts an offscreen QApplication with the locale
 * installed and reads the product and ledger sizes from the command line. Shop copies a template
 * database under its root, opens it, answers every message with "S" and rejects every modal
 * dialog, so screens run without anyone at the keyboard. fillShop and fillLedger fill it through
 * run, which ends the process with code 2 on any SQL error. measure adds one call's wall and
 * processor time to a Timing, whose median and worst sum up the runs, and verdict checks a
 * measurement against a baseline ratio.
 */
#include "BenchShop.h"

#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/Locale.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

// argc is taken by reference because QApplication keeps a reference to it. The platform variable
// has to be set before QApplication is built.
Process::Process(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    m_app = std::make_unique<QApplication>(argc, argv);
    vx::installLocale();
    // Sizes default to 20000 products and 1000000 ledger rows. For example, passing only "500"
    // gives 500 products with the default ledger.
    m_products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    m_ledgerRows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000000;
}

Process::~Process() = default;

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void Timing::add(double w, double c)
{
    wall.push_back(w);
    cpu.push_back(c);
}

// The vector is taken by value, so sorting leaves the caller's samples in their order. An even
// count picks the upper middle: {1,2,3,4} gives 3. An empty vector gives 0.
double Timing::median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Timing::worst(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void Timing::print(const char *what, double target) const
{
    std::printf("%-46s median %8.2f ms, worst %8.2f ms wall (cpu median %7.2f ms) over %zu runs; target <= %.0f ms\n",
                what, median(wall), worst(wall), median(cpu), wall.size(), target);
}

void measure(Timing &t, const std::function<void()> &f)
{
    QElapsedTimer clock;
    // The processor time is read before the clock starts and again after it is read, so both
    // figures cover the whole call to f.
    const double c0 = cpuMs();
    clock.start();
    f();
    t.add(clock.nsecsElapsed() / 1e6, cpuMs() - c0);
}

void run(fb::Connection &db, const QString &sql)
{
    // Any vx::Error prints the message and the statement, then ends the process with code 2, so a
    // half-filled shop is never measured.
    try {
        Exec(sql, {}, &db);
    } catch (const vx::Error &e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(sql));
        std::exit(2);
    }
}

// One EXECUTE BLOCK per table: the rows are made inside the server, not sent one by one.
void fillShop(fb::Connection &db, int products, int ledgerRows, int days)
{
    run(db, QStringLiteral(
                "execute block as declare i integer = 1; begin "
                "while (i <= %1) do begin "
                "insert into produtos (id, codigo, nome, classe, unidade, fornecedor, custo, valor, medio, minimo, maximo, cor) "
                "values (gen_id(PRODUTO,1), lpad(cast(:i as varchar(10)), 6, '0'), "
                "decode(mod(:i, 6), 0, 'ARROZ TIPO ', 1, 'FEIJAO CARIOCA ', 2, 'PARAFUSO SEXTAVADO ', 3, 'CAFE TORRADO ', "
                "4, 'DETERGENTE NEUTRO ', 'REFRIGERANTE COLA ') || :i, "
                "mod(:i, 6) + 1, 'UN', mod(:i, 5) + 1, 10 + mod(:i, 7), 15 + mod(:i, 11), 10, 5, 50, 'AZUL'); "
                "i = i + 1; end end")
                .arg(products));
    fillLedger(db, products, ledgerRows, days);
}

void fillLedger(fb::Connection &db, int products, int ledgerRows, int days)
{
    // Row i goes to product mod(i, products)+1 on day mod(i, days) after the start date. Every
    // third row is an issue of 2 and the others are receipts of 5: row 0 issues 2 of 000001 on day
    // 0, and row 1 receives 5 of 000002.
    run(db, QStringLiteral(
                "execute block as declare i integer = 0; begin "
                "while (i < %1) do begin "
                "insert into estfic (id, codigo, data, historico, entrada, saida, valor, sdata) "
                "values (gen_id(ESTFIC,1), lpad(cast(mod(:i, %2) + 1 as varchar(10)), 6, '0'), "
                "dateadd(mod(:i, %3) day to date '2024-01-01'), 'MOVIMENTO', "
                "iif(mod(:i, 3) = 0, 0, 5), iif(mod(:i, 3) = 0, 2, 0), 10, '0'); "
                "i = i + 1; end end")
                .arg(ledgerRows)
                .arg(products)
                .arg(days));
}

Shop::Shop() : Shop(vxtest::testingOldShape()) {}

Shop::Shop(bool oldShape)
{
    vx::Paths::setRoot(root.path());
    vx::Paths::ensureDirs();
    // QFile::copy does not overwrite an existing file. The permissions are set afterwards so the
    // copy can be written whatever the template's permissions were.
    QFile::copy(vxtest::templateDatabase(false, oldShape ? vxtest::DatabaseShape::Old : vxtest::DatabaseShape::New),
                vx::Paths::databaseFile());
    QFile(vx::Paths::databaseFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    dm = std::make_unique<TLogon>();
    if (!dm->open(vx::Paths::databaseFile())) {
        std::fprintf(stderr, "%s\n", qPrintable(dm->lastError()));
        std::exit(2);
    }
    // Every question is answered "S" and every modal dialog is rejected at once, so screens run
    // without anyone at the keyboard.
    vx::setMessageHandler([](const vx::MessageCall &) { return QStringLiteral("S"); });
    vx::setModalHandler([](QDialog &d) {
        d.reject();
        return int(QDialog::Rejected);
    });
}

Shop::~Shop() = default;

fb::Connection &Shop::connection() { return dm->connection(); }

QString Shop::databasePath() const { return vx::Paths::databaseFile(); }

bool verdict(const char *what, double measured, double baseline, double maxRatio)
{
    // A zero or negative baseline gives ratio 0, which passes any non-negative target. For
    // example, 120 ms against 100 ms gives 1.20, which is within a target of 1.5.
    const double ratio = baseline > 0 ? measured / baseline : 0;
    const bool ok = ratio <= maxRatio;
    std::printf("%-46s %9.1f ms vs baseline %9.1f ms: ratio %.2f, target <= %.2f  %s\n", what, measured, baseline, ratio,
                maxRatio, ok ? "ok" : "MISSED");
    return ok;
}

} // namespace bench
