// The product register on a large shop: 20,000 products and a 1,000,000-row ledger.
// Targets: opening the register <= 1 s; one keystroke of the product lookup <= 30 ms; the stock
// of one product (all-time sum over the ledger, served by the ESTFIC(CODIGO) index) <= 20 ms.
// Prints wall and processor times: the machine is shared, so wall time alone overstates a busy
// moment. Runs on both database shapes: ours, and an older installation's (no keys, no indexes)
// after the start-up step has given it the indexes; the same targets hold for both.
// Usage: bench_registers [products] [ledger rows]
#include "data/Schema.h"
#include "app/SearchIndexes.h"
#include "core/Session.h"
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "registers/ProductLookup.h"
#include "registers/ProductScreen.h"
#include "data/LedgerRules.h"
#include "support/BenchShop.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using bench::measure;
using bench::Timing;

namespace {

bool measureShape(bool oldShape, int products, int ledgerRows)
{
    std::printf("\n== %s ==\n", oldShape ? "older installation's database (no keys, no indexes)" : "database made by vardenix-initdb");
    bench::Shop shop(oldShape);
    TLogon &dm = *shop.dm;

    QElapsedTimer build;
    build.start();
    bench::fillShop(dm.connection(), products, ledgerRows);
    std::printf("database: %d products, %d ledger rows, built in %.1f s\n", products, ledgerRows, build.elapsed() / 1e3);

    double sink = 0;
    if (oldShape) {
        Timing before;
        for (int i = 0; i < 3; ++i)
            measure(before, [&] { sink += ledger::AllTimeBalance(QStringLiteral("000777")); });
        before.print("stock of one product before the first start", 0);
        Timing first;
        measure(first, [] { PrepareSearchIndexes(nullptr); });
        first.print("first start: the missing indexes made", 0);
        if (!Schema::MissingSearchIndexes(dm.connection()).isEmpty()) {
            std::printf("indexes still missing after the first start\n");
            return false;
        }
    }

    // Opening the register: working set of every product, lists, count, the opening lookup
    // (first 20 by name) and the first product's stock.
    Timing open;
    for (int i = 0; i < 5; ++i) {
        measure(open, [] {
            TFormProd screen;
            screen.show();
            QCoreApplication::processEvents();
        });
    }
    open.print("opening the product register", 1000);

    // One keystroke of the lookup: a name search, a code search, and a pattern that matches
    // nothing (the whole table is read to find out).
    Timing keys;
    {
        TFormLcPro lookup;
        lookup.show();
        const struct {
            bool byCode;
            const char *typed;
        } searches[] = {{false, "parafuso 19"}, {true, "0123"}, {false, "xyzw"}};
        for (const auto &s : searches) {
            vxtest::child<QRadioButton>(&lookup, s.byCode ? "RadioButton2" : "RadioButton1")->click();
            for (const char c : QByteArray(s.typed))
                measure(keys, [&] { QTest::keyClick(vxtest::child<QLineEdit>(&lookup, "Edit1"), c); });
        }
    }
    keys.print("one keystroke in the product lookup", 30);

    // The stock display of one product over the whole ledger.
    Timing stock;
    for (int i = 0; i < 200; ++i) {
        const QString code = QStringLiteral("%1").arg((i * 97) % products + 1, 6, 10, QChar(u'0'));
        measure(stock, [&] { sink += ledger::AllTimeBalance(code); });
    }
    stock.print("stock of one product (all-time ledger sum)", 20);

    // The same sum forced to read the whole ledger: what the index saves.
    Timing natural;
    for (int i = 0; i < 3; ++i) {
        measure(natural, [&] {
            QueryScope q(ledger::kAllTimeBalanceSql + QStringLiteral(" PLAN (ESTFIC NATURAL)"), {QStringLiteral("000777")});
            if (q.next())
                sink += q.number(QStringLiteral("TENT"));
        });
    }
    natural.print("same sum without the index (for comparison)", 0);

    // A whole change of product on the screen: boxes, average cost, margin, photo, stock.
    Timing move;
    {
        TFormProd screen;
        screen.show();
        QToolButton *next = screen.findChild<QToolButton *>(QStringLiteral("NavNext"));
        for (int i = 0; i < 50; ++i)
            measure(move, [&] { next->click(); });
    }
    move.print("next product on the register (whole display)", 20);

    std::printf("(checksum %.1f)\n", sink);
    return Timing::median(open.wall) <= 1000 && Timing::median(keys.wall) <= 30 && Timing::median(stock.wall) <= 20;
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Process process(argc, argv);
    const auto [products, ledgerRows] = process.size();
    bool ok = true;
    for (bool oldShape : {false, true})
        ok = measureShape(oldShape, products, ledgerRows) && ok;
    return ok ? 0 : 1;
}
