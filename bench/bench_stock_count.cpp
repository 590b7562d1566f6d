// A stock count on a large shop: 20,000 products in scope and a 1,000,000-row ledger.
// Targets, each against what bare Firebird does in the same run on the same database:
//   one reading shown on the counting screen (code + Enter) <= 30 ms;
//   the review (balances at the count date, what was counted, differences) <= 1.5 x the bare
//   grouped balances at that date;
//   posting 20,000 differences <= 1.5 x 20,000 bare ledger inserts in one transaction.
// Processor time is printed beside wall time: the machine is shared. Exits 1 on a miss.
// Usage: bench_stock_count [products] [ledger rows]
#include "core/DataScope.h"
#include "core/Session.h"
#include "counting/StockCountScreen.h"
#include "data/DataModule.h"
#include "data/LedgerRules.h"
#include "data/Schema.h"
#include "data/StockCountStore.h"
#include "firebird/FirebirdConnection.h"
#include "platform/Seams.h"
#include "support/BenchShop.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>

namespace {

using bench::measure;
using bench::Timing;

const QDate kCountDay(2025, 3, 31);   // inside the ledger's 700 days from 2024-01-01

// Every product of the shop counted once, at a figure no balance has: each one differs.
int countEverything(fb::Connection &db)
{
    const int number = stockcount::Open(kCountDay, QString(), &db);
    bench::run(db, QStringLiteral("insert into contagem_item (id, numero, produto, lido, quantidade) "
                                  "select gen_id(CONTAGEM_LEITURA, 1), %1, codigo, codigo, 100000 from produtos where codigo <> ''")
                       .arg(number));
    return number;
}

// Bare Firebird: the grouped balances at the count date, every row read.
void bareGroupedBalances(fb::Connection &db)
{
    QueryScope q(ledger::kDatedGroupedSumsSql, {QDate(2001, 1, 1), kCountDay}, &db);
    int n = 0;
    while (q.next())
        n += q.value(0).isValid() ? 1 : 0;
    if (n == 0)
        std::exit(2);
}

// Bare Firebird: `lines` ledger rows of the same columns, one prepared insert, one transaction.
void bareInserts(fb::Connection &db, int lines)
{
    TransactionScope t(&db);
    PreparedStatement insert(QStringLiteral("insert into EstFic (id,pagamento,aplicacao,codigo,sdata,data,NFiscal,Historico,entrada,saida,"
                                            "ccusto,valor,cliente,pedido)  values (GEN_ID(ESTFIC,1),?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                             &db);
    for (int i = 0; i < lines; ++i)
        insert.exec({QString(), QString(), QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0')), QStringLiteral("0"), kCountDay,
                     QStringLiteral("1.000"), QStringLiteral("BASE"), QStringLiteral("1.000"), QStringLiteral("0.000"),
                     QStringLiteral("0.000"), QStringLiteral("2.500"), QStringLiteral("0.000"), QStringLiteral("0.000")});
    t.commit();
}

double ratioOf(const std::vector<double> &a, const std::vector<double> &b)
{
    const double base = Timing::median(b);
    return base > 0 ? Timing::median(a) / base : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Process process(argc, argv);
    const auto [products, ledgerRows] = process.size();

    bench::Shop shop;
    CurrentUserName = QStringLiteral("BENCH");
    OperatorRights = 2;
    QElapsedTimer build;
    build.start();
    fb::Connection &db = shop.connection();
    bench::fillShop(db, products, ledgerRows);
    UpgradeSchema();
    std::printf("database: %d products, %d ledger rows, built in %.1f s\n", products, ledgerRows, build.elapsed() / 1e3);

    bool ok = true;

    // One reading on the screen, from Enter to the name and running count shown.
    Timing scan;
    {
        const int number = stockcount::Open(kCountDay, QString(), &db);
        TFormContagem screen;
        screen.show();
        auto *box = screen.findChild<QLineEdit *>(QStringLiteral("EditLeitura"));
        for (int i = 0; i < 200; ++i) {
            box->setText(QString::number((i * 331) % products + 1));
            measure(scan, [&] { vx::runGuarded([&] { screen.EditLeituraEnter(); }); });
        }
        if (stockcount::LastLines(number, 1).isEmpty() || screen.currentCount() != number) {
            std::fprintf(stderr, "the readings were not recorded\n");
            return 2;
        }
    }
    scan.print("one reading shown (code + Enter)", 30);
    ok &= Timing::median(scan.wall) <= 30;

    // The review against the bare grouped balances, interleaved.
    const int everything = countEverything(db);
    Timing review, bareReview;
    int reviewed = 0;
    for (int i = 0; i < 5; ++i) {
        measure(bareReview, [&] { bareGroupedBalances(db); });
        measure(review, [&] { reviewed = int(stockcount::BuildReview(everything, stockcount::Uncounted::Keep, nullptr, true).lines.size()); });
    }
    std::printf("review lists %d products\n", reviewed);
    bareReview.print("bare grouped balances at the count date", 0);
    review.print("review of the count", 0);
    ok &= bench::verdict("review", Timing::median(review.wall), Timing::median(bareReview.wall), 1.5);
    std::printf("%-46s processor-time ratio %.2f\n", "review", ratioOf(review.cpu, bareReview.cpu));

    // Posting every product's difference against as many bare inserts in one transaction.
    Timing posting, bareInsert;
    int posted = 0;
    for (int i = 0; i < 3; ++i) {
        const int number = i == 0 ? everything : countEverything(db);
        measure(bareInsert, [&] { bareInserts(db, products); });
        measure(posting, [&] { posted = stockcount::Post(number, stockcount::Uncounted::Keep).lines; });
    }
    std::printf("posting writes %d ledger lines\n", posted);
    bareInsert.print("bare inserts into ESTFIC, one transaction", 0);
    posting.print("posting the differences", 0);
    ok &= bench::verdict("posting the differences", Timing::median(posting.wall), Timing::median(bareInsert.wall), 1.5);
    std::printf("%-46s processor-time ratio %.2f\n", "posting the differences", ratioOf(posting.cpu, bareInsert.cpu));
    return ok ? 0 : 1;
}
