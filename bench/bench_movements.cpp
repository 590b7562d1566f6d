// Stock movements on a large shop: 20,000 products and a 1,000,000-row ledger.
// Targets, each against what bare Firebird does in the same run on the same database:
//   leaving the product box of the movement screen (lots tidied, product, supplier, stock) <= 50 ms;
//   posting one product movement <= 3 x one bare insert into ESTFIC with its commit;
//   posting a kit of 10 components <= 10 x that bare insert with its commit.
// The machine is shared, so each figure is a median, and the baseline is measured interleaved
// with it. Usage: bench_movements [products] [ledger rows]
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "core/Session.h"
#include "movements/MovementScreen.h"
#include "platform/Seams.h"
#include "data/PostingRules.h"
#include "support/BenchShop.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::measure;
using bench::Timing;

// The shop of every benchmark, a few suppliers, and kit K1 of ten components.
void fillShop(fb::Connection &db, int products, int ledgerRows)
{
    bench::fillShop(db, products, ledgerRows);
    bench::run(db, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 5) do begin "
                                  "insert into fornecedor (id, codigo, nome) values (gen_id(FORNE,1), :i, 'FORNECEDOR ' || :i); "
                                  "i = i + 1; end end"));
    bench::run(db, QStringLiteral("insert into kitmaster (id, codigo, nome, valot) values (gen_id(KITMASTER,1), 'K1', 'KIT DEZ', 50)"));
    bench::run(db, QStringLiteral("execute block as declare i integer = 1; begin while (i <= 10) do begin "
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

} // namespace

int main(int argc, char **argv)
{
    const bench::Process process(argc, argv);
    const auto [products, ledgerRows] = process.size();

    bench::Shop shop;
    CurrentUserName = QStringLiteral("BENCH");

    QElapsedTimer build;
    build.start();
    fillShop(shop.connection(), products, ledgerRows);
    std::printf("database: %d products, %d ledger rows, built in %.1f s\n", products, ledgerRows, build.elapsed() / 1e3);
    fb::Connection &db = shop.connection();

    // Leaving the product box, against the same statements run bare.
    Timing leave, leaveBare;
    {
        TFormMovEst2 screen;
        screen.show();
        auto *box = screen.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        for (int i = 0; i < 60; ++i) {
            const QString code = QStringLiteral("%1").arg((i * 331) % products + 1, 6, 10, QChar(u'0'));
            box->setText(QString::number((i * 331) % products + 1));
            measure(leave, [&] { vx::runGuarded([&] { screen.Edit1Exit(); }); });
            measure(leaveBare, [&] {
                bench::run(db, QStringLiteral("update estfic set sdata = '0' where sdata is null"));
                bench::run(db, QStringLiteral("update estfic set sdata = '0' where sdata = ''"));
                Scalar(QStringLiteral("select nome from produtos where codigo = ?"), {code}, &db);
                Scalar(QStringLiteral("select nome from fornecedor where codigo = 2"), {}, &db);
                Scalar(QStringLiteral("select sum(entrada) - sum(saida) from estfic where codigo = ?"), {code}, &db);
            });
        }
    }

    // Postings, each timed beside a bare insert+commit.
    Timing product, kit, bare;
    for (int i = 0; i < 60; ++i) {
        const QString code = QStringLiteral("%1").arg((i * 577) % products + 1, 6, 10, QChar(u'0'));
        measure(bare, [&] { bareInsert(db, i); });
        measure(product, [&] { post(movement(code, i % 2 ? QStringLiteral("1") : QStringLiteral("0"))); });
        if (i < 30)
            measure(kit, [&] { post(movement(QStringLiteral("/K1"), QStringLiteral("0"))); });
    }

    // The box's own target is in milliseconds; the bare statements it runs are shown beside it.
    leave.print("leaving the product box (lots tidied included)", 50);
    leaveBare.print("  the same statements, bare", 0);
    bool ok = Timing::median(leave.wall) <= 50;
    bare.print("bare insert+commit into ESTFIC", 0);
    ok &= bench::verdict("posting one product movement", Timing::median(product.wall), Timing::median(bare.wall), 3);
    ok &= bench::verdict("posting a kit of 10 components", Timing::median(kit.wall), Timing::median(bare.wall), 10);
    return ok ? 0 : 1;
}
