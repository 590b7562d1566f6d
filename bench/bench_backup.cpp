// vardenix-backup on a large shop: 20,000 products and a 1,000,000-row ledger.
// Target: our backup (through the service manager, streamed to this workstation) takes <= 1.3x
// `gbak -b` of the same file, measured alternately in the same run; the backup then restores
// with every table's row count intact (the verify mode). Usage: bench_backup [products] [rows]
#include "backup/BackupJobs.h"
#include "data/DataModule.h"
#include "support/BenchShop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

int main(int argc, char **argv)
{
    const bench::Process process(argc, argv);
    const auto [products, ledgerRows] = process.size();

    bench::Shop shop;
    QElapsedTimer build;
    build.start();
    bench::fillShop(shop.connection(), products, ledgerRows);
    std::printf("database: %d products, %d ledger rows, built in %.1f s\n", products, ledgerRows, build.elapsed() / 1e3);
    shop.dm->close();   // the embedded engine holds a file for one process at a time

    const backup::DatabaseInUse db = backup::CurrentDatabase();
    const QString folder = shop.root.filePath(QStringLiteral("copias"));
    const QString gbakFile = shop.root.filePath(QStringLiteral("gbak.fbk"));
    bench::Timing ours, gbak;
    QString lastBackup;
    for (int i = 0; i < 3; ++i) {
        QFile::remove(gbakFile);
        bench::measure(gbak, [&] {
            QProcess p;
            p.start(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), db.target.user,
                                            QStringLiteral("-password"), db.target.password, db.path, gbakFile});
            if (!p.waitForFinished(-1) || p.exitCode() != 0) {
                std::fprintf(stderr, "gbak failed: %s\n", p.readAllStandardError().constData());
                std::exit(2);
            }
        });
        if (!lastBackup.isEmpty())
            QFile::remove(lastBackup);
        bench::measure(ours, [&] { lastBackup = backup::Backup(db, folder); });
    }
    gbak.print("gbak -b (baseline)", 0);
    ours.print("vardenix-backup", 0);
    std::printf("backup files: ours %.1f MB, gbak %.1f MB\n", QFileInfo(lastBackup).size() / 1048576.0,
                QFileInfo(gbakFile).size() / 1048576.0);
    bool ok = bench::verdict("backup of the database in use", bench::Timing::median(ours.wall),
                             bench::Timing::median(gbak.wall), 1.3);

    QElapsedTimer verifyClock;
    verifyClock.start();
    const backup::Verification v = backup::Verify(db, lastBackup);
    std::printf("verify (restore into a temporary file and count every table): %.1f s, %s\n", verifyClock.elapsed() / 1e3,
                v.ok() ? "every table intact" : "TABLES DIFFER");
    std::printf("%s\n", qPrintable(v.report()));
    ok = ok && v.ok();
    return ok ? 0 : 1;
}
