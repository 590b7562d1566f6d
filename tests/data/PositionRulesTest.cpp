// The group code in one form, the quick report's sums and work columns, and whole-number
// balances stored in ESTGERAL.
#include "data/LedgerFixture.h"

#include "core/DataScope.h"
#include "data/LedgerRules.h"
#include "data/PositionRules.h"

namespace {

// The ledger fixture under the name used by this file's tests.
class PositionRules : public stocktest::LedgerTest {};

} // namespace

// Each form is trimmed and zero-padded to six digits, so 5, 0005 and " 5 " all become 000005, and
// an empty code becomes 000000.
TEST_F(PositionRules, EveryFormOfAGroupCodeSelectsTheSameProducts)
{
    const struct {
        const char16_t *code, *key;
    } keys[] = {{u"5", u"000005"}, {u"000005", u"000005"}, {u"0005", u"000005"}, {u" 5 ", u"000005"},
                {u"", u"000000"}, {u"123456", u"123456"}};
    for (const auto &k : keys)
        EXPECT_EQ(position::GroupKey(QString::fromUtf16(k.code)), QString::fromUtf16(k.key));

    // Products 000001–000003 store the group as 5, 000005 and 05. 50, 15, 500000 and a null belong
    // to other groups or none.
    const QStringList stored{u"5"_qs, u"000005"_qs, u"05"_qs, u"50"_qs, u"15"_qs, u"500000"_qs, QString()};
    for (int i = 0; i < stored.size(); ++i)
        exec(u"insert into produtos (id, codigo, classe) values (?, ?, ?)"_qs,
             {i + 1, QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0')),
              stored[i].isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(stored[i])});
    // Each selected form must pick exactly the first three products, whatever form their CLASSE
    // holds.
    for (const QString &selected : {u"000005"_qs, u"0005"_qs, u"5"_qs}) {
        const position::Condition group = position::GroupCondition(selected);
        QStringList codes;
        for (const QVariantList &row : rows(u"select codigo from produtos where "_qs + group.sql + u" order by codigo"_qs,
                                            group.params))
            codes.append(row[0].toString());
        EXPECT_EQ(codes, (QStringList{u"000001"_qs, u"000002"_qs, u"000003"_qs})) << selected.toStdString();
    }
    // Typed text is a value, never a part of the statement.
    const position::Condition typed = position::GroupCondition(u"5' or '1'='1"_qs);
    EXPECT_FALSE(typed.sql.contains(u"1'='1"_qs));
    EXPECT_EQ(scalar(u"select count(*) from produtos where "_qs + typed.sql, typed.params).toInt(), 0);
    // A code longer than the stored form names no group, as a number of any size may be asked for.
    for (const QString &tooLong : {u"1234567"_qs, u"000005000005"_qs}) {
        const position::Condition none = position::GroupCondition(tooLong);
        EXPECT_EQ(scalar(u"select count(*) from produtos where "_qs + none.sql, none.params).toInt(), 0);
    }
    // Another column, the same form.
    const position::Condition joined = position::GroupCondition(u"5"_qs, u"p.classe"_qs);
    EXPECT_EQ(scalar(u"select count(*) from produtos p where "_qs + joined.sql, joined.params).toInt(), 3);
}

// The quick sums query carries its plan in its text, and the read runs aside, its result taken
// with get().
TEST_F(PositionRules, QuickSumsAndWorkColumns)
{
    EXPECT_TRUE(position::kQuickSumsSql.contains(u"PLAN (ESTFIC NATURAL)"_qs));
    addProduct(u"000001"_qs, u"A"_qs);
    // 000001 sums to 10.5 − 2 − 1 = 7.5. 000002, whose only line has both quantities null, is
    // present with 0. 000003 has no lines and no key.
    addLine(u"000001"_qs, 10.5, 2);
    addLine(u"000001"_qs, QVariant(), 1);        // null entry counts 0
    addLine(u"000002"_qs, QVariant(), QVariant());
    const QHash<QString, double> b = position::QuickBalancesAside().get();
    EXPECT_DOUBLE_EQ(b.value(u"000001"_qs), 7.5);
    EXPECT_DOUBLE_EQ(b.value(u"000002"_qs), 0);
    EXPECT_FALSE(b.contains(u"000003"_qs));

    // ResetWorkColumns sets all four work columns back to zero.
    exec(u"update produtos set estgeral = 1, estoque = 2, entrada = 3, saida = 4"_qs);
    position::ResetWorkColumns();
    EXPECT_EQ(rows(u"select estgeral, estoque, entrada, saida from produtos"_qs),
              (QList<QVariantList>{{0.0, 0.0, 0.0, 0.0}}));
}

// Balances are rounded half away from zero: 4.6 → 5, 4.4 → 4, −0.4 → 0, −2.5 → −3.
TEST_F(PositionRules, StoredBalancesAreWholeUnits)
{
    const struct {
        const char16_t *code;
        double balance, stored;
    } cases[] = {{u"000001", 4.6, 5}, {u"000002", 4.4, 4}, {u"000003", -0.4, 0}, {u"000004", -2.5, -3}, {u"000005", 0, 0}};
    QVector<position::StoredBalance> balances;
    for (const auto &c : cases) {
        addProduct(QString::fromUtf16(c.code));
        balances.append({QString::fromUtf16(c.code), c.balance});
    }
    int calls = 0;
    // Progress is reported once per product before it is stored, with done running 0..4 against a
    // count of 5.
    position::StoreEstGerals(balances, [&](int done, int count) {
        EXPECT_EQ(done, calls++);
        EXPECT_EQ(count, 5);
    });
    EXPECT_EQ(calls, 5);
    for (const auto &c : cases)
        EXPECT_EQ(scalar(u"select estgeral from produtos where codigo = ?"_qs, {QString::fromUtf16(c.code)}).toDouble(),
                  c.stored)
            << c.balance;

    // More products than one execute block can name.
    exec(u"execute block as declare i integer = 100; begin while (i < 700) do begin "
         u"insert into produtos (id, codigo) values (gen_id(PRODUTO,1), lpad(cast(:i as varchar(10)), 6, '0')); "
         u"i = i + 1; end end"_qs);
    QVector<position::StoredBalance> many;
    for (int i = 100; i < 700; ++i)
        many.append({QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')), double(i)});
    // Each stores its own number, so the column sums to 100 + … + 699 = 600·(100 + 699)/2 =
    // 239700.
    position::StoreEstGerals(many);
    EXPECT_EQ(scalar(u"select sum(estgeral) from produtos where codigo >= '000100'"_qs).toDouble(), 239700.0);
}

// The grouped sums read on another attachment, in another thread, are the ones read in place, on
// the local file and through the server alike.
TEST_F(PositionRules, SumsReadAsideAreTheSumsReadInPlace)
{
    // Each pass empties the ledger first, so the local and server runs start from the same lines.
    const auto check = [this](const char *where) {
        exec(u"delete from estfic"_qs);
        addLine(u"000001"_qs, 10.5, 2);
        addLine(u"000001"_qs, QVariant(), 1);
        addLine(u"000002"_qs, 3, QVariant());
        addLine(u"\u00c7ED"_qs, 1, 4);
        const ledger::GroupedBalances here = ledger::GroupedBalances::Read();
        std::future<ledger::GroupedBalances> aside = ledger::GroupedBalances::ReadAside();
        // This line can land before or after the aside read's snapshot, so the size check below
        // discounts it when present.
        addLine(u"000009"_qs, 1, 0);   // meanwhile, here: the read aside may or may not see it
        const ledger::GroupedBalances there = aside.get();
        EXPECT_EQ(there.size() - (there.contains(u"000009"_qs) ? 1 : 0), here.size()) << where;
        for (const QString &code : {u"000001"_qs, u"000002"_qs, u"\u00c7ED"_qs, u"000003"_qs})
            EXPECT_DOUBLE_EQ(there.balance(code), here.balance(code)) << where << " " << code.toStdString();
        // The non-ASCII code sums to 1 − 4 = −3 on both sides.
        EXPECT_DOUBLE_EQ(there.balance(u"\u00c7ED"_qs), -3) << where;
    };
    check("local");
    // The server pass runs only when a reconnection through the server succeeds.
    if (reconnectThroughServer())
        check("server");
}
