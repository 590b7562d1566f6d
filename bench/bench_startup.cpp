// Start-to-connected time on an embedded database: data module, clean-up of code-less products
// and the schema upgrade, as the main window runs them before the login. Target: <= 1 s.
#include "data/Schema.h"
#include "data/DataModule.h"
#include "base/Paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    vx::Paths::setRoot(root.path());
    vx::Paths::ensureDirs();
    Schema::createDatabase(vx::Paths::databaseFile(), TLogon::connectionUser(), TLogon::connectionPassword(),
                           QStringLiteral("ADMIN"), QStringLiteral("1234"), true);
    const int runs = 5;
    qint64 worst = 0, total = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        {
            TLogon dm;
            dm.DataModuleCreate();
            Exec(QStringLiteral("delete from produtos where codigo = '' "));
            Exec(QStringLiteral("delete from produtos where codigo is null "));
            UpgradeSchema();
            const qint64 ms = t.elapsed();
            worst = qMax(worst, ms);
            total += ms;
        }
    }
    std::printf("start-to-connected (embedded, demo database): mean %.1f ms, worst %lld ms over %d runs (target <= 1000 ms)\n",
                double(total) / runs, worst, runs);
    return worst <= 1000 ? 0 : 1;
}
