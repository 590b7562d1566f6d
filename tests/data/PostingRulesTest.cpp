// One movement in one unit: what it checks before writing, what it writes, and that a refusal
// anywhere leaves nothing behind.
#include "data/LedgerFixture.h"

#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "core/Session.h"
#include "base/Locale.h"
#include "data/PostingRules.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

using stocktest::LedgerTest;

namespace {

class PostingTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        CurrentUserName = QStringLiteral("ADMIN");
    }
    void addKit(const QString &kit, const QList<std::pair<QString, double>> &components)
    {
        exec(QStringLiteral("insert into kitmaster (id, codigo, nome, valot) values (GEN_ID(KITMASTER,1), ?, 'PRATO', 20)"), {kit});
        for (const auto &[code, quant] : components)
            exec(QStringLiteral("insert into kitprod (id, codigo, codprod, quant) values (GEN_ID(KITPROD,1), ?, ?, ?)"),
                 {kit, code, quant});
    }
    static posting::MovementFields fields(const QString &product, const QString &kind, const QString &quantity)
    {
        posting::MovementFields f;
        f.product = product;
        f.kind = kind;
        f.quantity = quantity;
        f.date = QStringLiteral("24/12/25");
        f.history = QStringLiteral("TESTE");
        f.costCentre = QStringLiteral("0");
        f.shownName = QStringLiteral("NOME");
        return f;
    }
    // Prepares and posts as the screen does; the refusal's text, or empty.
    QString post(const posting::MovementFields &f)
    {
        const posting::Movement m = posting::Prepare(f);
        if (m.refusal)
            return m.refusal->text;
        const auto refused = posting::Post(m);
        return refused ? refused->text : QString();
    }
    int count(const QString &table) { return scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
    QVariantList costs(const QString &code)
    {
        return rows(QStringLiteral("select medio, custo, fornecedor from produtos where codigo = ?"), {code}).value(0);
    }
};

TEST_F(PostingTest, AnEntryWritesItsLineAuditAndCosts)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 4.0);
    exec(QStringLiteral("update produtos set medio = 4"));
    addLine(QStringLiteral("000001"), 10.0, QVariant());
    posting::MovementFields f = fields(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("10"));
    f.cost = QStringLiteral("6");
    f.supplier = QStringLiteral("7");
    f.client = QStringLiteral("3");
    f.payment = QStringLiteral("APLIC");
    f.application = QStringLiteral("PAGTO");
    EXPECT_EQ(post(f), QString());

    EXPECT_EQ(rows(QStringLiteral("select codigo, data, historico, entrada, saida, ccusto, valor, cliente, pedido, nfiscal, "
                                  "pagamento, aplicacao, sdata from estfic where historico = 'TESTE' and entrada = 10 and valor = 6")),
              (QList<QVariantList>{{QStringLiteral("000001"), QDate(2025, 12, 24), QStringLiteral("TESTE"), 10.0, 0.0, 0, 6.0, 3, 7,
                                    3, QStringLiteral("APLIC"), QStringLiteral("PAGTO"), QString()}}));
    EXPECT_EQ(costs(QStringLiteral("000001")), (QVariantList{5.0, 6.0, 7}));
    EXPECT_EQ(rows(QStringLiteral("select data, historico, usuario from logs")),
              (QList<QVariantList>{{QStringLiteral("24/12/25 14:03:07"), QStringLiteral("Movimentou Produdo Entrada Qt "),
                                    QStringLiteral("ADMIN")}}));
}

TEST_F(PostingTest, AnUnknownProductIsRefusedAndNothingIsWritten)
{
    EXPECT_EQ(post(fields(QStringLiteral("123"), QStringLiteral("1"), QStringLiteral("5"))), QStringLiteral("Produto não localizado"));
    EXPECT_EQ(count(QStringLiteral("estfic")), 0);
    EXPECT_EQ(count(QStringLiteral("logs")), 0);
}

// Every number the lines need is checked before the first one is written: a supplier of 1,5 used
// to stop the posting after the ledger line, a client of 1,5 at the ledger line.
TEST_F(PostingTest, NumbersAndWidthsAreCheckedBeforeAnythingIsWritten)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 4.0);
    struct Case {
        const char *kind, *supplier, *client, *centre, *history, *refusal;
    };
    const Case cases[] = {
        {"1", "1,5", "0", "0", "TESTE", "Código de fornecedor inválido: 1,5"},
        {"", "1,5", "0", "0", "TESTE", "Código de fornecedor inválido: 1,5"},
        {"1", "0", "1,5", "0", "TESTE", "Código de cliente inválido: 1,5"},
        {"0", "0", "99999999999", "0", "TESTE", "Código de cliente inválido: 99999999999"},
        {"0", "0", "0", "2,5", "TESTE", "Código de centro de custo inválido: 2,5"},
        {"1", "0", "0", "0", "HISTORICO DE MAIS DE TRINTA CARA", "O histórico tem mais de 30 caracteres."},
    };
    for (const Case &c : cases) {
        posting::MovementFields f = fields(QStringLiteral("000001"), QString::fromUtf8(c.kind), QStringLiteral("2"));
        f.supplier = QString::fromUtf8(c.supplier);
        f.client = QString::fromUtf8(c.client);
        f.costCentre = QString::fromUtf8(c.centre);
        f.history = QString::fromUtf8(c.history);
        EXPECT_EQ(post(f), QString::fromUtf8(c.refusal)) << c.kind << c.supplier << c.client;
    }
    EXPECT_EQ(count(QStringLiteral("estfic")), 0);
    EXPECT_EQ(count(QStringLiteral("logs")), 0);
    EXPECT_EQ(costs(QStringLiteral("000001")), (QVariantList{QVariant(), 4.0, QVariant()}));
    // Not used by an exit, the supplier is not checked there; texts that are no number count 0.
    posting::MovementFields exit = fields(QStringLiteral("000001"), QStringLiteral("0"), QStringLiteral("2"));
    exit.supplier = QStringLiteral("1,5");
    exit.client = QStringLiteral("ABC");
    EXPECT_EQ(post(exit), QString());
    EXPECT_EQ(rows(QStringLiteral("select saida, cliente, pedido from estfic")), (QList<QVariantList>{{2.0, 0, 0}}));
}

// A ledger line the database refuses takes the audit line and the cost updates with it, and in a
// kit the components already written.
TEST_F(PostingTest, ARefusedLedgerLineLeavesNothingBehind)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 4.0);
    addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO"), 3.0);
    addKit(QStringLiteral("000007"), {{QStringLiteral("000001"), 1}, {QStringLiteral("000002"), 2}});
    exec(QStringLiteral("create exception e_recusa 'Estoque bloqueado'"));
    exec(QStringLiteral("create trigger t_recusa for estfic before insert as begin "
                        "if (new.codigo = '000002') then exception e_recusa; end"));

    posting::MovementFields entry = fields(QStringLiteral("000002"), QStringLiteral("1"), QStringLiteral("5"));
    entry.cost = QStringLiteral("9");
    entry.supplier = QStringLiteral("4");
    EXPECT_THROW(post(entry), vx::DbError);
    EXPECT_THROW(post(fields(QStringLiteral("/7"), QStringLiteral("0"), QStringLiteral("1"))), vx::DbError);

    EXPECT_EQ(count(QStringLiteral("estfic")), 0);
    EXPECT_EQ(count(QStringLiteral("logs")), 0);
    EXPECT_EQ(costs(QStringLiteral("000002")), (QVariantList{QVariant(), 3.0, QVariant()}));
}

TEST_F(PostingTest, AKitMovesItsComponentsFoundByTheCodeAsShown)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 4.0);
    addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO"), 3.0);
    addKit(QStringLiteral("000007"), {{QStringLiteral("000001"), 2}, {QStringLiteral("000002"), 0.5}});
    posting::MovementFields f = fields(QStringLiteral(" /7 "), QStringLiteral("0"), QStringLiteral("4"));
    f.shownName = QStringLiteral("[KIT] PRATO");
    EXPECT_EQ(post(f), QString());
    EXPECT_EQ(rows(QStringLiteral("select codigo, saida, entrada, valor from estfic order by id")),
              (QList<QVariantList>{{QStringLiteral("000001"), 8.0, 0.0, 4.0}, {QStringLiteral("000002"), 2.0, 0.0, 3.0}}));
    EXPECT_EQ(rows(QStringLiteral("select historico from logs order by id")),
              (QList<QVariantList>{{QStringLiteral("Movimentou Produdo Saida Qt 8,")}, {QStringLiteral("Movimentou Produdo Saida Qt 2,")}}));
    // A kit moves no cost.
    EXPECT_EQ(costs(QStringLiteral("000001")), (QVariantList{QVariant(), 4.0, QVariant()}));
}

// The kit code has no lines of its own: each component is checked against what the kit takes.
TEST_F(PostingTest, AKitExitIsCheckedOnItsComponents)
{
    exec(QStringLiteral("update empresa set scl1 = 1"));
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 4.0);
    addProduct(QStringLiteral("000002"), QStringLiteral("FEIJAO"), 3.0);
    addKit(QStringLiteral("K1"), {{QStringLiteral("000001"), 2}, {QStringLiteral("000002"), 1}, {QStringLiteral("000001"), 1}});
    addLine(QStringLiteral("000001"), 6.0, QVariant());
    addLine(QStringLiteral("000002"), 5.0, QVariant());

    // Three kits take 9 of 000001 (listed twice), which has 6.
    EXPECT_EQ(post(fields(QStringLiteral("/K1"), QStringLiteral("0"), QStringLiteral("3"))), QStringLiteral("Erro... saida superior ao estoque"));
    EXPECT_EQ(count(QStringLiteral("logs")), 0);
    // Two kits take exactly 6 and 2.
    EXPECT_EQ(post(fields(QStringLiteral("/K1"), QStringLiteral("0"), QStringLiteral("2"))), QString());
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), 0.0);
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("000002")), 3.0);
    EXPECT_EQ(count(QStringLiteral("logs")), 3);
}

// The check before the notices is repeated under the lock: what another workstation posted
// meanwhile counts.
TEST_F(PostingTest, AnExitIsCheckedAgainUnderTheLock)
{
    exec(QStringLiteral("update empresa set scl1 = 1"));
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 4.0);
    exec(QStringLiteral("update produtos set minimo = 10"));
    addLine(QStringLiteral("000001"), 5.0, QVariant());
    posting::MovementFields f = fields(QStringLiteral("000001"), QStringLiteral("0"), QStringLiteral("4"));
    f.shownStock = QStringLiteral("5");
    const posting::Movement m = posting::Prepare(f);
    ASSERT_FALSE(m.refusal);
    ASSERT_EQ(m.notices.size(), 1);
    EXPECT_EQ(m.notices[0].text, QStringLiteral("Produto com estoque inferior ao minimo. \rminimo: 10   Estoque atual: 1"));
    addLine(QStringLiteral("000001"), QVariant(), 2.0);   // posted elsewhere while the notice was open
    const auto refused = posting::Post(m);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, QStringLiteral("Erro... saida superior ao estoque"));
    EXPECT_EQ(ledgerLines(QStringLiteral("000001")), 2);
    EXPECT_EQ(count(QStringLiteral("logs")), 0);
}

// Two workstations post the same product at once through a server: entries average in commit
// order, and exits at the boundary never take the stock below zero.
class TwoWorkstationsPostingTest : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        if (!reconnectThroughServer())
            GTEST_SKIP() << "no test server (VX_TEST_SERVER)";
    }
};

TEST_F(TwoWorkstationsPostingTest, EntriesAverageInCommitOrderAndExitsStopAtZero)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 4.0);
    exec(QStringLiteral("update produtos set medio = 4"));
    addLine(QStringLiteral("000001"), 10.0, QVariant());
    auto a = workstation();
    auto b = workstation();

    // Each entry is 1 unit at its own cost; the log of commits gives the order to recompute.
    std::mutex orderLock;
    std::vector<double> committed;
    const auto enter = [&](fb::Connection &c, double cost) {
        for (int i = 0; i < 15; ++i) {
            posting::MovementFields f = fields(QStringLiteral("000001"), QStringLiteral("1"), QStringLiteral("1"));
            f.cost = vx::FloatToStr(cost + i);
            const posting::Movement m = posting::Prepare(f, &c);
            ASSERT_FALSE(m.refusal);
            // The order is taken under the product's lock, in the unit that then commits.
            RunInTransaction(
                [&] {
                    ASSERT_FALSE(posting::Post(m, &c));
                    std::lock_guard<std::mutex> g(orderLock);
                    committed.push_back(m.cost);
                },
                3, &c);
        }
    };
    std::atomic<bool> failed{false};
    QString why;
    std::thread other([&] {
        try {
            enter(*b, 100);
        } catch (const vx::Error &e) {
            why = e.message();
            failed = true;
        }
    });
    enter(*a, 1);
    other.join();
    ASSERT_FALSE(failed) << why.toStdString();
    ASSERT_EQ(committed.size(), 30u);
    // Each average is stored with three decimals and the next one starts from it.
    double stock = 10, average = 4;
    for (double cost : committed) {
        average = std::round((stock * average + cost) / (stock + 1) * 1000) / 1000;
        stock += 1;
    }
    EXPECT_NEAR(costs(QStringLiteral("000001"))[0].toDouble(), average, 2e-3);

    // Now 40 in stock; both workstations take 3 at a time until they are refused.
    exec(QStringLiteral("update empresa set scl1 = 1"));
    std::atomic<int> accepted{0};
    const auto take = [&](fb::Connection &c) {
        for (int i = 0; i < 10; ++i) {
            const posting::Movement m = posting::Prepare(fields(QStringLiteral("000001"), QStringLiteral("0"), QStringLiteral("3")), &c);
            if (m.refusal)
                continue;
            if (!posting::Post(m, &c))
                ++accepted;
        }
    };
    std::thread second([&] {
        try {
            take(*b);
        } catch (const vx::Error &e) {
            why = e.message();
            failed = true;
        }
    });
    take(*a);
    second.join();
    ASSERT_FALSE(failed) << why.toStdString();
    EXPECT_EQ(accepted, 13);
    EXPECT_DOUBLE_EQ(ledger::AllTimeBalance(QStringLiteral("000001")), 1.0);
}

} // namespace
