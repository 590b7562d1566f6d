// Stock movements on a large shop: 20,000 products and a 1,000,000-row ledger.
// Targets, each against what bare Firebird does in the same run on the same database:
//   leaving the product box of the movement screen (lots tidied, product, supplier, stock) <= 50 ms;
//   posting one product movement <= 3 x one bare insert into ESTFIC with its commit;
//   posting a kit of 10 components <= 10 x that bare insert with its commit.
// The machine is shared, so each figure is a median, and the baseline is measured interleaved
// with it. Usage: bench_movements [products] [ledger rows]
#include "BenchShop.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/FirebirdConnection.h"
#include "core/Session.h"
#include "movements/MovementScreen.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Seams.h"
#include "stock/PostingRules.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<void()> &f)
{
    QElapsedTimer clock;
    clock.start();
    f();
    return clock.nsecsElapsed() / 1e6;
}

using bench::runSql;

// The rows are made inside the server by EXECUTE BLOCK, not sent one by one; kit K1 has ten
// components.
void fillShop(fb::Connection &db, int products, int ledgerRows)
{
    runSql(db, QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                           "insert into produtos (id, codigo, nome, fornecedor, custo, valor, medio, minimo, locacao) "
                           "values (gen_id(PRODUTO,1), lpad(cast(:i as varchar(10)), 6, '0'), 'PRODUTO ' || :i, "
                           "mod(:i, 5) + 1, 10 + mod(:i, 7), 15, 10, 0, 'A' || mod(:i, 9)); "
                           "i = i + 1; end end")
                .arg(products));
    runSql(db, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 5) do begin "
                           "insert into fornecedor (id, codigo, nome) values (gen_id(FORNE,1), :i, 'FORNECEDOR ' || :i); "
                           "i = i + 1; end end"));
    bench::fillLedger(db, products, ledgerRows);
    runSql(db, QStringLiteral("insert into kitmaster (id, codigo, nome, valot) values (gen_id(KITMASTER,1), 'K1', 'KIT DEZ', 50)"));
    runSql(db, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 10) do begin "
                           "insert into kitprod (id, codigo, codprod, quant) "
                           "values (gen_id(KITPROD,1), 'K1', lpad(cast(:i * 1000 as varchar(10)), 6, '0'), 0.5); "
                           "i = i + 1; end end"));
}

// Bare Firebird: one ESTFIC row inserted and committed, its statement prepared each time as
// every statement of the program is.
void bareInsert(fb::Connection &db, int i)
{
    fb::Transaction t(db);
    fb::Statement st(db, &t);
    st.prepare(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida, valor) "
                              "values (gen_id(ESTFIC,1), ?, ?, 'BASE', 1, 0, 1)"));
    st.bind(0, QStringLiteral("%1").arg(i % 20000 + 1, 6, 10, QChar(u'0')));
    st.bind(1, QDate(2025, 12, 24));
    st.execute();
    st.close();
    t.commit();
}

posting::MovementFields movement(const QString &product, const QString &kind)
{
    posting::MovementFields f;
    f.product = product;
    f.kind = kind;
    f.quantity = QStringLiteral("1");
    f.cost = QStringLiteral("12,5");
    f.supplier = QStringLiteral("2");
    f.costCentre = QStringLiteral("0");
    f.client = QStringLiteral("0");
    f.date = QStringLiteral("24/12/25");
    f.history = QStringLiteral("BENCH");
    f.shownName = QStringLiteral("PRODUTO");
    f.shownStock = QStringLiteral("10");
    return f;
}

void post(const posting::MovementFields &f)
{
    const posting::Movement m = posting::Prepare(f);
    if (m.refusal || posting::Post(m)) {
        std::fprintf(stderr, "posting refused\n");
        std::exit(2);
    }
}

struct Figure {
    const char *what;
    double measured, baseline, target;
    bool ratio;   // target as a multiple of the baseline, else in milliseconds
    bool ok() const { return ratio ? measured <= target * baseline : measured <= target; }
    void print() const
    {
        if (ratio)
            std::printf("%-52s median %7.2f ms = %5.2f x bare insert+commit (%5.2f ms); target <= %.0f x  %s\n", what,
                        measured, measured / baseline, baseline, target, ok() ? "ok" : "MISSED");
        else
            std::printf("%-52s median %7.2f ms (%5.1f x the bare statements, %5.2f ms); target <= %.0f ms  %s\n", what,
                        measured, measured / baseline, baseline, target, ok() ? "ok" : "MISSED");
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vx::installLocale();
    const int products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int ledgerRows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000000;

    bench::Database shop;
    CurrentUserName = QStringLiteral("BENCH");

    QElapsedTimer build;
    build.start();
    fillShop(shop.connection(), products, ledgerRows);
    std::printf("database: %d products, %d ledger rows, built in %.1f s\n", products, ledgerRows, build.elapsed() / 1e3);
    fb::Connection &db = shop.connection();

    // Leaving the product box, against the same statements run bare.
    std::vector<double> leave, leaveBare;
    {
        TFormMovEst2 screen;
        screen.show();
        auto *box = screen.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        for (int i = 0; i < 60; ++i) {
            const QString code = QStringLiteral("%1").arg((i * 331) % products + 1, 6, 10, QChar(u'0'));
            box->setText(QString::number((i * 331) % products + 1));
            leave.push_back(timeMs([&] { vx::runGuarded([&] { screen.Edit1Exit(); }); }));
            leaveBare.push_back(timeMs([&] {
                runSql(db, QStringLiteral("update estfic set sdata = '0' where sdata is null"));
                runSql(db, QStringLiteral("update estfic set sdata = '0' where sdata = ''"));
                Scalar(QStringLiteral("select nome from produtos where codigo = ?"), {code}, &db);
                Scalar(QStringLiteral("select nome from fornecedor where codigo = 2"), {}, &db);
                Scalar(QStringLiteral("select sum(entrada) - sum(saida) from estfic where codigo = ?"), {code}, &db);
            }));
        }
    }

    // Postings, each timed beside a bare insert+commit.
    std::vector<double> product, kit, bare;
    for (int i = 0; i < 60; ++i) {
        const QString code = QStringLiteral("%1").arg((i * 577) % products + 1, 6, 10, QChar(u'0'));
        bare.push_back(timeMs([&] { bareInsert(db, i); }));
        product.push_back(timeMs([&] { post(movement(code, i % 2 ? QStringLiteral("1") : QStringLiteral("0"))); }));
        if (i < 30)
            kit.push_back(timeMs([&] { post(movement(QStringLiteral("/K1"), QStringLiteral("0"))); }));
    }

    const Figure figures[] = {
        {"leaving the product box (lots tidied included)", median(leave), median(leaveBare), 50, false},
        {"posting one product movement", median(product), median(bare), 3, true},
        {"posting a kit of 10 components", median(kit), median(bare), 10, true},
    };
    bool ok = true;
    for (const Figure &f : figures) {
        f.print();
        ok = ok && f.ok();
    }
    return ok ? 0 : 1;
}
