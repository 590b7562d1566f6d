// The data scopes against real Firebird: statements with bound values, the query scope that
// leaves no transaction open, units that commit whole or not at all, the working set written
// back by key, and two workstations changing one row at once through the server.
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/MemTable.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <atomic>
#include <thread>

namespace {

class DataScopeTest : public vxtest::DbTest {
protected:
    // Demo data is loaded for every test, giving the thirty coded products and their known names.
    bool demoData() const override { return true; }
    // Looks up a product's name by code, with the code bound as a parameter.
    QString nameOf(const QString &code) { return scalar(QStringLiteral("select nome from produtos where codigo = ?"), {code}).toString(); }
};

TEST_F(DataScopeTest, BoundValuesNeverChangeWhatTheStatementDoes)
{
    // Pasted into SQL text this would close the literal and add a delete; bound, it is just stored
    // as the name. Exec returns the rows affected (1, then 0 for no match), and Scalar over no row
    // gives an invalid QVariant.
    const QString hostile = QStringLiteral("X'; delete from produtos; --");
    const int products = Scalar(QStringLiteral("select count(*) from produtos")).toInt();
    ASSERT_GE(products, 30);
    EXPECT_EQ(Exec(QStringLiteral("update produtos set nome = ? where codigo = ?"), {hostile, QStringLiteral("000001")}), 1);
    EXPECT_EQ(nameOf(QStringLiteral("000001")), hostile);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from produtos")).toInt(), products);
    EXPECT_EQ(Exec(QStringLiteral("update produtos set nome = 'Y' where codigo = ?"), {QStringLiteral("nada")}), 0);
    EXPECT_FALSE(Scalar(QStringLiteral("select nome from produtos where codigo = 'nada'")).isValid());
}

TEST_F(DataScopeTest, NoTransactionOutlivesAQueryScopeOrAThrow)
{
    // The count starts at 1 and must be 1 again after a QueryScope is left by an exception
    // mid-read. It must also be 1 after a statement the database refuses, here 80 characters into
    // a name column that holds 40.
    EXPECT_EQ(openTransactions(), 1);
    try {
        QueryScope q(QStringLiteral("select * from produtos"));
        ASSERT_TRUE(q.next());
        throw vx::ConversionError(QStringLiteral("no meio da leitura"));
    } catch (const vx::Error &) {
    }
    EXPECT_EQ(openTransactions(), 1);
    EXPECT_THROW(Exec(QStringLiteral("update produtos set nome = ? where codigo = ?"), {QString(80, u'X'), QStringLiteral("000001")}),
                 vx::DbError);
    EXPECT_EQ(openTransactions(), 1) << "a refused statement leaves nothing open";
}

TEST_F(DataScopeTest, AUnitCommitsWholeOrNotAtAll)
{
    // Three statements succeed before the fourth is refused. All are undone, so both names are
    // back to their demo values and neither estfic row exists, and the DbError passes out to the
    // caller.
    EXPECT_THROW(RunInTransaction([] {
                     Exec(QStringLiteral("update produtos set nome = 'PARTE 1' where codigo = '000001'"));
                     Exec(QStringLiteral("update produtos set nome = 'PARTE 2' where codigo = '000002'"));
                     Exec(QStringLiteral("insert into estfic (id, codigo) values (900001, 'X')"));
                     // Refused on any database, keys or none: longer than the column.
                     Exec(QStringLiteral("insert into estfic (id, codigo) values (900002, 'CODIGO LONGO DEMAIS')"));
                 }),
                 vx::DbError);
    EXPECT_EQ(nameOf(QStringLiteral("000001")), QStringLiteral("REFRIGERANTE COLA 2L"));
    EXPECT_EQ(nameOf(QStringLiteral("000002")), QStringLiteral("REFRIGERANTE GUARANA 2L"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from estfic where id in (900001, 900002)")).toInt(), 0);

    // An inner unit joins the outer one; the outer decides.
    try {
        TransactionScope outer;
        // Inside an open TransactionScope this RunInTransaction does not commit on its own, so the
        // exception unwinding outer undoes it. A RunInTransaction with nothing around it commits.
        RunInTransaction([] { Exec(QStringLiteral("update produtos set nome = 'INTERNO' where codigo = '000001'")); });
        throw vx::Error(QStringLiteral("desistiu"));
    } catch (const vx::Error &) {
    }
    EXPECT_EQ(nameOf(QStringLiteral("000001")), QStringLiteral("REFRIGERANTE COLA 2L"));
    RunInTransaction([] { Exec(QStringLiteral("update produtos set nome = 'GRAVADO' where codigo = '000001'")); });
    EXPECT_EQ(nameOf(QStringLiteral("000001")), QStringLiteral("GRAVADO"));
    EXPECT_EQ(openTransactions(), 1);
}

TEST_F(DataScopeTest, AWorkingSetIsWrittenBackByKeyAndInsertsItsNewRows)
{
    vx::MemTable t;
    // An older database's products with no code are not the shop's thirty.
    LoadTable(t, QStringLiteral("select id, codigo, nome, valor, validade from produtos where codigo <> '' order by codigo"));
    ASSERT_EQ(t.count(), 30);
    // The edits cover a quote and accents in a bound text, a number and a date set to null, plus
    // an appended row with only a code and a name.
    ASSERT_TRUE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("000003")));
    t.setValue(QStringLiteral("NOME"), QStringLiteral("ÁGUA D'OURO 500ML"));
    t.setValue(QStringLiteral("VALOR"), 2.75);
    t.setValue(QStringLiteral("VALIDADE"), QVariant());
    t.append();
    t.setValue(QStringLiteral("CODIGO"), QStringLiteral("000031"));
    t.setValue(QStringLiteral("NOME"), QStringLiteral("NOVO"));
    // Edited rows are written by their ID and the appended row is inserted. Afterwards nothing is
    // pending, and the new row's ID is above the thirty loaded keys.
    WritePendingRows(t, QStringLiteral("produtos"), QStringLiteral("ID"), QStringLiteral("PRODUTO"));
    EXPECT_FALSE(t.hasPendingChanges());
    const auto r = rows(QStringLiteral("select nome, valor, validade from produtos where codigo = '000003'"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), QStringLiteral("ÁGUA D'OURO 500ML"));
    EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 2.75);
    EXPECT_TRUE(r[0][2].isNull());
    EXPECT_EQ(nameOf(QStringLiteral("000031")), QStringLiteral("NOVO"));
    EXPECT_GT(scalar(QStringLiteral("select id from produtos where codigo = '000031'")).toInt(), 30) << "a key drawn from the generator";
}

TEST_F(DataScopeTest, ARowDeletedElsewhereIsReportedAndNothingOfTheUnitIsKept)
{
    vx::MemTable t;
    // Loaded before the delete below, so the table still holds 000002 with a key the database no
    // longer has.
    LoadTable(t, QStringLiteral("select id, codigo, nome from produtos order by codigo"));
    ASSERT_TRUE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("000001")));
    t.setValue(QStringLiteral("NOME"), QStringLiteral("PRIMEIRO"));
    ASSERT_TRUE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("000002")));
    const qint64 goneId = t.integer64(QStringLiteral("ID"));
    t.setValue(QStringLiteral("NOME"), QStringLiteral("SEGUNDO"));
    exec(QStringLiteral("delete from produtos where codigo = '000002'"));   // another workstation

    try {
        // Both edits are written as one unit. The vanished row comes back as RowGone carrying its
        // key, the update of 000001 is undone with it, and the table keeps both edits.
        WritePendingRows(t, QStringLiteral("produtos"));
        FAIL() << "a vanished row was counted as written";
    } catch (const vx::RowGone &e) {
        EXPECT_EQ(e.key().toLongLong(), goneId);
        // RefusalMessage joins the caller's prefix, "não foram gravadas." and a reason on the next
        // line.
        EXPECT_EQ(RefusalMessage(QStringLiteral("As alterações do produto"), e),
                  QStringLiteral("As alterações do produto não foram gravadas.\nO registro foi excluído por outra estação."));
    }
    EXPECT_EQ(nameOf(QStringLiteral("000001")), QStringLiteral("REFRIGERANTE COLA 2L")) << "one unit: nothing written";
    EXPECT_TRUE(t.hasPendingChanges()) << "the edits stay to be seen and corrected";
}

TEST_F(DataScopeTest, ARefusedWriteKeepsTheEditsForTheNextTry)
{
    vx::MemTable t;
    LoadTable(t, QStringLiteral("select id, codigo, nome from produtos where codigo = '000001'"));
    // One character over the column makes the write throw DbError; the edit stays pending, so a
    // shorter value can be written on the next try.
    t.setValue(QStringLiteral("NOME"), QString(41, u'N'));   // one more than the column holds
    EXPECT_THROW(WritePendingRows(t, QStringLiteral("produtos")), vx::DbError);
    EXPECT_TRUE(t.hasPendingChanges());
    t.setValue(QStringLiteral("NOME"), QString(40, u'N'));
    WritePendingRows(t, QStringLiteral("produtos"));
    EXPECT_EQ(nameOf(QStringLiteral("000001")), QString(40, u'N'));
}

TEST(RefusalTest, RefusalsAreExplainedInPortuguese)
{
    // Each raw database text is matched to a Portuguese reason. The message starts with the
    // caller's prefix and "não foram gravadas.", then gives the reason and keeps the database's
    // own text for diagnosis.
    const struct {
        const char *db, *why;
    } cases[] = {
        {"arithmetic exception, numeric overflow, or string truncation string right truncation",
         "Um dos campos tem mais caracteres do que o permitido."},
        {"conversion error from string \"1,5\"", "Um dos campos tem um valor inválido."},
        {"lock conflict on no wait transaction", "O registro está sendo alterado em outra estação. Tente novamente."},
        {"Unable to complete network request to host", "A conexão com o banco de dados falhou."},
        {"exception 1 E_RECUSA bloqueado", "O banco de dados recusou a gravação."},
    };
    for (const auto &c : cases) {
        const QString m = RefusalMessage(QStringLiteral("As alterações do cliente"), vx::DbError(QString::fromUtf8(c.db)));
        EXPECT_TRUE(m.startsWith(QString::fromUtf8("As alterações do cliente não foram gravadas.\n"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.why))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.db))) << m.toStdString();
    }
}

// ---------------------------------------------------------------- two workstations, one server

class TwoWorkstationsTest : public DataScopeTest {
protected:
    void SetUp() override
    {
        DataScopeTest::SetUp();
        // reconnectThroughServer needs a running server, and without one the test is skipped. A
        // 1-second lock timeout makes conflicts fail fast, and TearDown sets it back to 5.
        if (!reconnectThroughServer())
            GTEST_SKIP() << "no Firebird server started (scripts/test starts one)";
        SetLockTimeoutSeconds(1);
    }
    void TearDown() override
    {
        SetLockTimeoutSeconds(5);
        DataScopeTest::TearDown();
    }
};

TEST_F(TwoWorkstationsTest, ReadModifyWriteUnderARowLockKeepsBothChanges)
{
    // Starts at 0 so that two workstations adding 1 forty times each must end at exactly 80; any
    // read of a stale value loses an increment.
    exec(QStringLiteral("update produtos set estgeral = 0 where codigo = '000001'"));
    // Each workstation adds 1 to the same column 40 times, reading it under a lock first.
    const auto add = [](fb::Connection &c) {
        for (int i = 0; i < 40; ++i)
            RunInTransaction(
                [&] {
                    TransactionScope scope(&c);
                    // "with lock" takes the row lock before the read. The other workstation's lock
                    // on the same row waits for this transaction to end, so its read sees the
                    // committed sum.
                    scope.lock(QStringLiteral("select id from produtos where codigo = '000001' with lock"));
                    const double v = Scalar(QStringLiteral("select estgeral from produtos where codigo = '000001'"), {}, &c).toDouble();
                    Exec(QStringLiteral("update produtos set estgeral = ? where codigo = '000001'"), {v + 1}, &c);
                },
                3, &c);
    };
    auto a = workstation();
    auto b = workstation();
    std::atomic<bool> failed{false};
    // The second workstation runs on its own thread. An exception escaping a std::thread function
    // calls std::terminate, so it is caught and recorded in failed instead.
    std::thread other([&] {
        try {
            add(*b);
        } catch (...) {
            failed = true;
        }
    });
    add(*a);
    other.join();
    EXPECT_FALSE(failed);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select estgeral from produtos where codigo = '000001'")).toDouble(), 80.0);
}

TEST_F(TwoWorkstationsTest, ARowHeldPastTheTimeoutIsToldInPortugueseAndNothingIsLost)
{
    auto other = workstation();
    // The other workstation updates row 000001 in a transaction it leaves open, so it holds the
    // row lock until commit().
    fb::Transaction holding(*other);
    {
        fb::Statement st(*other, &holding);
        st.prepare(QStringLiteral("update produtos set nome = 'DA OUTRA ESTACAO' where codigo = '000001'"));
        st.execute();
    }
    vx::MemTable t;
    LoadTable(t, QStringLiteral("select id, codigo, nome from produtos where codigo = '000001'"));
    t.setValue(QStringLiteral("NOME"), QStringLiteral("DESTA ESTACAO"));
    QElapsedTimer waited;
    waited.start();
    // The write waits out the 1-second lock timeout, then throws a DbError that IsConflict
    // recognises. It is refused rather than blocking or overwriting.
    try {
        WritePendingRows(t, QStringLiteral("produtos"));
        FAIL() << "the held row was written over";
    } catch (const vx::DbError &e) {
        EXPECT_TRUE(IsConflict(e));
        EXPECT_TRUE(RefusalMessage(QStringLiteral("As alterações do produto"), e)
                        .contains(QStringLiteral("O registro está sendo alterado em outra estação")));
    }
    EXPECT_LT(waited.elapsed(), 5000) << "it waits the lock timeout, not forever";
    EXPECT_TRUE(t.hasPendingChanges()) << "what was typed is kept";
    // Once the holder commits, its name is stored; the kept edits are then written over it and the
    // second write wins.
    holding.commit();
    EXPECT_EQ(nameOf(QStringLiteral("000001")), QStringLiteral("DA OUTRA ESTACAO"));
    // Once the other workstation is done, the same write goes through.
    WritePendingRows(t, QStringLiteral("produtos"));
    EXPECT_EQ(nameOf(QStringLiteral("000001")), QStringLiteral("DESTA ESTACAO"));
}

} // namespace
