// Postings per second on one server with 1, 2 and 4 workstations posting at once (each a process
// running the program's posting), beside a bare insert+commit into ESTFIC from one connection.
// Starts its own Firebird server on 127.0.0.1 (scripts/fbserver). Usage: bench_load [movements]
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/Locale.h"
#include "support/BenchShop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Returns true only if the script finishes within 120 s with exit code 0; a timeout counts as
// failure.
bool runScript(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VX_SOURCE_DIR "/scripts/fbserver"), args);
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vx::installLocale();
    // The first argument is the number of movements for each workstation, 300 by default; a
    // non-numeric argument gives 0.
    const int each = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;

    QTemporaryDir serverDir;
    if (!runScript({QStringLiteral("start"), serverDir.path()})) {
        std::fprintf(stderr, "could not start a Firebird server\n");
        return 2;
    }
    // The server's address is read from the "address" file in the server folder.
    QFile addressFile(serverDir.filePath(QStringLiteral("address")));
    addressFile.open(QIODevice::ReadOnly);
    const QString server = QString::fromLatin1(addressFile.readAll()).trimmed();

    bench::Shop shop;
    // The shop is reopened through the server as "address:path" so the workstation processes can
    // open the same database at once.
    shop.dm->close();
    const QString database = server + u':' + shop.databasePath();
    if (!shop.dm->open(database)) {
        std::fprintf(stderr, "%s\n", qPrintable(shop.dm->lastError()));
        runScript({QStringLiteral("stop"), serverDir.path()});
        return 2;
    }
    fb::Connection &c = shop.connection();
    bench::run(c, QStringLiteral("update EMPRESA set SCL1 = 0"));
    // These are products with ids 1001 to 1006 and codes "000001" to "000006". Kit "000901" takes
    // two of "000005" and one of "000006".
    for (int i = 1; i <= 6; ++i)
        bench::run(c, QStringLiteral("insert into PRODUTOS (ID, CODIGO, NOME, MEDIO, CUSTO, MINIMO) values (%1, '00000%2', 'PRODUTO %2', 0, 0, 0)")
                          .arg(1000 + i)
                          .arg(i));
    bench::run(c, QStringLiteral("insert into KITMASTER (ID, CODIGO, NOME) values (1, '000901', 'CESTA')"));
    bench::run(c, QStringLiteral("insert into KITPROD (ID, CODIGO, CODPROD, NOME, QUANT) values (1, '000901', '000005', 'P5', 2)"));
    bench::run(c, QStringLiteral("insert into KITPROD (ID, CODIGO, CODPROD, NOME, QUANT) values (2, '000901', '000006', 'P6', 1)"));

    // Baseline: one bare insert+commit into ESTFIC, the floor of any posting.
    QElapsedTimer clock;
    clock.start();
    // Per the file's header, each insert is committed on its own.
    for (int i = 0; i < each; ++i)
        Exec(QStringLiteral("insert into ESTFIC (ID, CODIGO, ENTRADA, SAIDA) values (gen_id(ESTFIC, 1), '000009', 1, 0)"), {}, &c);
    // For example, 300 inserts in 1.5 s give 200 per second.
    const double barePerSecond = each / (clock.nsecsElapsed() / 1e9);
    std::printf("bare insert+commit, 1 connection: %8.1f per second\n", barePerSecond);

    bool ok = true;
    double single = 0;
    for (int workstations : {1, 2, 4}) {
        std::vector<std::unique_ptr<QProcess>> procs;
        clock.restart();
        for (int w = 0; w < workstations; ++w) {
            procs.push_back(std::make_unique<QProcess>());
            // Each workstation gets the database, its movement count, its own number (100, 101,
            // ...) and the value 10.
            procs.back()->start(QStringLiteral(VX_POSTING_WORKSTATION),
                                {database, QString::number(each), QString::number(100 + w), QStringLiteral("10")});
        }
        for (auto &p : procs)
            if (!p->waitForFinished(600000) || p->exitCode() != 0) {
                std::fprintf(stderr, "a workstation failed: %s\n", p->readAllStandardError().constData());
                ok = false;
            }
        // (each + 9) / 10 rounds each/10 up, so with 300 each a workstation counts 330 and four
        // count 1,320.
        const double movements = double(workstations) * (each + (each + 9) / 10);
        const double perSecond = movements / (clock.nsecsElapsed() / 1e9);
        // The list starts at 1, so the one-workstation rate is set before the 2 and 4 rounds
        // divide by it.
        if (workstations == 1)
            single = perSecond;
        std::printf("%d workstation(s): %8.1f postings per second (%.2fx the figure for 1; %.2f of the bare insert rate)\n",
                    workstations, perSecond, single > 0 ? perSecond / single : 0, perSecond / barePerSecond);
    }
    // The shop is closed before the server it is connected through is stopped.
    shop.dm->close();
    runScript({QStringLiteral("stop"), serverDir.path()});
    return ok ? 0 : 1;
}
