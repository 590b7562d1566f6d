// The ledger reads of the period reports: the same lines whatever plan the window gets.
#include "data/LedgerFixture.h"

#include "core/DataScope.h"
#include "data/PeriodRules.h"

#include <algorithm>

namespace {

// The ledger fixture under the name used by this file's tests.
class PeriodRules : public stocktest::LedgerTest {};

TEST_F(PeriodRules, ACardReadsTheSameLinesOverAShortOrALongWindow)
{
    addLine(u"000012"_qs, 1.0, QVariant(), QDate(2025, 12, 10));
    addLine(u"000012"_qs, QVariant(), 2.0, QDate(2025, 11, 30));
    addLine(u"000012"_qs, 3.0, QVariant(), QDate(2021, 1, 1));
    // A line with no date falls in no window, not even 1980–2030.
    exec(u"insert into estfic (id, codigo, entrada) values (GEN_ID(ESTFIC,1), '000012', 4)"_qs);   // no date: in no window
    addLine(u"000013"_qs, 5.0, QVariant(), QDate(2025, 12, 5));
    addLine(u"D'AGUA"_qs, 6.0, QVariant(), QDate(2025, 12, 5));
    // Only the entry-of-1 line carries pedido 7, so supplier 7 selects just that line.
    exec(u"update estfic set pedido = 7 where entrada = 1"_qs);

    const auto card = [](const QString &code, const QDate &from, const QDate &to, int supplier = 0) {
        QList<QVariantList> out;
        // Rows are sorted by date after reading, so the comparison does not depend on the order
        // the chosen plan returns them in.
        period::ForEachRow(period::CardLines(code, from, to, supplier, 0), [&](const QueryScope &q) {
            out << QVariantList{q.value(u"codigo"_qs), q.value(u"data"_qs)};
        });
        std::sort(out.begin(), out.end(), [](const QVariantList &a, const QVariantList &b) {
            return a[1].toDate() < b[1].toDate();
        });
        return out;
    };
    const QDate shortFrom(2025, 11, 15), shortTo(2025, 12, 31), longFrom(1980, 1, 1), longTo(2030, 12, 31);
    // The short and long windows must take different paths, or the cases below would not cover
    // both.
    ASSERT_FALSE(period::ScansInStorageOrder(shortFrom, shortTo));
    ASSERT_TRUE(period::ScansInStorageOrder(longFrom, longTo));
    const struct {
        QString code;
        QDate from, to;
        int supplier;
        QList<QVariantList> lines;
    } cases[] = {
        {u"000012"_qs, shortFrom, shortTo, 0, {{u"000012"_qs, QDate(2025, 11, 30)}, {u"000012"_qs, QDate(2025, 12, 10)}}},
        {u"000012"_qs, longFrom, longTo, 0,
         {{u"000012"_qs, QDate(2021, 1, 1)}, {u"000012"_qs, QDate(2025, 11, 30)}, {u"000012"_qs, QDate(2025, 12, 10)}}},
        {u"000012"_qs, longFrom, longTo, 7, {{u"000012"_qs, QDate(2025, 12, 10)}}},
        {u"D'AGUA"_qs, longFrom, longTo, 0, {{u"D'AGUA"_qs, QDate(2025, 12, 5)}}},
        {u"000012"_qs, shortTo, shortFrom, 0, {}},
        {u"000000000000012"_qs, longFrom, longTo, 0, {}},   // longer than the column
    };
    for (const auto &c : cases)
        EXPECT_EQ(card(c.code, c.from, c.to, c.supplier), c.lines)
            << c.code.toStdString() << " " << c.from.toString().toStdString() << " " << c.supplier;
}

} // namespace
