// The in-memory table on its own: loading, cursor, locate, filter and sort, edits, discard and
// pending edits carried over a reload. Writing back to the database is tested with the data
// scopes, against real Firebird.
#include "base/MemTable.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Rows given in the test, as the database's cursor would give them.
class Rows : public vx::MemTable::RowSource {
public:
    Rows(QVector<vx::MemTable::Column> columns, QVector<QVariantList> rows) : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    QVector<vx::MemTable::Column> columns() const override { return m_columns; }
    // Pre-increments from -1, so the first call lands on row 0 and the call after the last row
    // returns false.
    bool next() override { return ++m_at < m_rows.size(); }
    // QVariantList::value gives a default QVariant when the row is shorter than the column index,
    // so missing trailing values read as null.
    QVariant value(int column) const override { return m_rows[m_at].value(column); }

private:
    QVector<vx::MemTable::Column> m_columns;
    QVector<QVariantList> m_rows;
    int m_at = -1;
};

// Covers each value type the table is tested on: a 64-bit key, two strings, a double and a date.
// Names are lower case here, and the table is checked to store them upper-cased.
const QVector<vx::MemTable::Column> kColumns = {{QStringLiteral("id"), QMetaType::LongLong, {}, {}},
                                                {QStringLiteral("codigo"), QMetaType::QString, {}, {}},
                                                {QStringLiteral("nome"), QMetaType::QString, {}, {}},
                                                {QStringLiteral("valor"), QMetaType::Double, {}, {}},
                                                {QStringLiteral("validade"), QMetaType::QDate, {}, {}}};

// 5,000,000,000 is above INT32_MAX (2,147,483,647), so any int conversion of this key would change
// it.
const qint64 kBig = Q_INT64_C(5000000000);   // beyond 32 bits, as a generator reaches in time

// Rows are loaded in the order 000003, 000001, 000002, so a sort by code is visible. CAFE has null
// VALOR and VALIDADE for the null tests. The big-key row's name is the lower-case "agua", for the
// case-sensitivity checks.
void loadShop(vx::MemTable &t)
{
    Rows rows(kColumns, {{1, QStringLiteral("000003"), QStringLiteral("ARROZ"), 29.9, QDate(2026, 1, 5)},
                         {2, QStringLiteral("000001"), QStringLiteral("CAFE"), QVariant(), QVariant()},
                         {kBig, QStringLiteral("000002"), QStringLiteral("agua"), 2.5, QDate(2025, 12, 1)}});
    t.load(rows);
}

// Walks the visible view from first() to eof() and collects the column's text. It leaves the
// cursor past the end, so later reads must locate again.
QStringList column(vx::MemTable &t, const QString &name)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.text(name);
    return out;
}

} // namespace

TEST(MemTableTest, LoadsTypedColumnsAndKeeps64BitKeys)
{
    vx::MemTable t;
    loadShop(t);
    // After load the cursor is on row 0. Column names match in any case (locate on "codigo"
    // succeeds). A null double reads as 0.0 through number(), and a null date as an empty string
    // through text().
    ASSERT_EQ(t.count(), 3);
    EXPECT_EQ(t.columns()[1].name, QStringLiteral("CODIGO")) << "names upper case";
    EXPECT_EQ(t.currentRow(), 0);
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), kBig));
    EXPECT_EQ(t.integer64(QStringLiteral("ID")), kBig);
    EXPECT_EQ(t.value(QStringLiteral("ID")).toLongLong(), kBig);
    EXPECT_TRUE(t.locate(QStringLiteral("codigo"), QStringLiteral("000001")));
    EXPECT_TRUE(t.isNull(QStringLiteral("VALOR")));
    EXPECT_EQ(t.number(QStringLiteral("VALOR")), 0.0);
    EXPECT_EQ(t.text(QStringLiteral("VALIDADE")), QString());
}

TEST(MemTableTest, LocateKeepsTheCursorWhenNothingMatches)
{
    vx::MemTable t;
    loadShop(t);
    ASSERT_TRUE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("000002")));
    // A failed locate leaves the cursor on the row found before it, checked through CODIGO still
    // reading 000002.
    EXPECT_FALSE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("999999")));
    EXPECT_EQ(t.text(QStringLiteral("CODIGO")), QStringLiteral("000002"));
    // The two extra flags make the match case-insensitive and prefix-only. Without them "AGUA"
    // misses "agua", and an unknown column just returns false.
    EXPECT_TRUE(t.locate(QStringLiteral("NOME"), QStringLiteral("AG"), true, true)) << "case-insensitive prefix";
    EXPECT_FALSE(t.locate(QStringLiteral("NOME"), QStringLiteral("AGUA"))) << "exact and case-sensitive by default";
    EXPECT_FALSE(t.locate(QStringLiteral("SEM_COLUNA"), 1));
}

TEST(MemTableTest, SortsWithNullsFirstAndFilters)
{
    vx::MemTable t;
    loadShop(t);
    // Ascending order puts the null VALOR (000001) before 2.5 and 29.9; DESC reverses this, so
    // nulls come last. Keys are separated by ';', so the null date leads, then 2025-12-01, then
    // 2026-01-05.
    t.sortBy(QStringLiteral("VALOR"));
    EXPECT_EQ(column(t, QStringLiteral("CODIGO")), QStringList({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}));
    t.sortBy(QStringLiteral("VALOR DESC"));
    EXPECT_EQ(column(t, QStringLiteral("CODIGO")), QStringList({QStringLiteral("000003"), QStringLiteral("000002"), QStringLiteral("000001")}));
    t.sortBy(QStringLiteral("VALIDADE;CODIGO"));
    EXPECT_EQ(column(t, QStringLiteral("CODIGO")), QStringList({QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}));
    // The predicate gets the table and a storage row index, read through storageValue, not a view
    // position. count() reports only the rows it keeps.
    t.setFilter([](const vx::MemTable &m, int s) { return !m.storageValue(s, QStringLiteral("VALOR")).isNull(); });
    EXPECT_EQ(t.count(), 2);
    t.clearFilter();
    EXPECT_EQ(t.count(), 3);
}

// Sorting over a filtered view: each kept row once, ties in the order they were loaded, texts
// compared case-sensitively, a second key only where the first ties.
TEST(MemTableTest, SortsAFilteredViewStablyOnSeveralKeys)
{
    vx::MemTable t;
    Rows rows(kColumns, {{1, QStringLiteral("B"), QStringLiteral("x"), 1.0, QVariant()},
                         {2, QStringLiteral("A"), QStringLiteral("y"), 2.0, QVariant()},
                         {3, QStringLiteral("B"), QStringLiteral("x"), 3.0, QVariant()},
                         {4, QStringLiteral("a"), QStringLiteral("x"), 4.0, QVariant()},
                         {5, QStringLiteral("A"), QStringLiteral("w"), 5.0, QVariant()},
                         {6, QStringLiteral("A"), QStringLiteral("y"), QVariant(), QVariant()}});
    t.load(rows);
    // Dropping ID 3 leaves ids 1, 2, 4, 5, 6. Codes sort case-sensitively A < B < a. Within A,
    // NOME DESC gives y(2), y(6), w(5), and 2 and 6 tie and keep load order, giving 2 6 5 1 4.
    t.setFilter([](const vx::MemTable &m, int s) { return m.storageValue(s, QStringLiteral("ID")).toInt() != 3; });
    t.sortBy(QStringLiteral("CODIGO;NOME DESC"));
    EXPECT_EQ(column(t, QStringLiteral("ID")), QStringList({u"2"_qs, u"6"_qs, u"5"_qs, u"1"_qs, u"4"_qs}));
    // By NOME: w(5); then x by VALOR DESC, 4.0 before 1.0 (4, 1); then y, 2.0 before null since
    // nulls come last descending (2, 6).
    t.sortBy(QStringLiteral("NOME;VALOR DESC"));
    EXPECT_EQ(column(t, QStringLiteral("ID")), QStringList({u"5"_qs, u"4"_qs, u"1"_qs, u"2"_qs, u"6"_qs}));
}

// Working columns computed over a whole set go in as loaded: nothing to write back, the view kept.
TEST(MemTableTest, FilledColumnsAndComputedRowsAreNotPending)
{
    vx::MemTable t;
    loadShop(t);
    // addColumn adds an empty working column. fillColumn calls the lambda with each storage row
    // index and coerces the result to the column type, so the text "5000000000" becomes the double
    // 5e9. None of this counts as an edit.
    t.addColumn(QStringLiteral("SALDO"), QMetaType::Double);
    t.fillColumn(QStringLiteral("SALDO"), [&t](int row) { return QVariant(t.storageValue(row, QStringLiteral("ID")).toString()); });
    EXPECT_FALSE(t.hasPendingChanges());
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), kBig));
    EXPECT_EQ(t.value(QStringLiteral("SALDO")).typeId(), QMetaType::Double) << "coerced to the column's type";
    EXPECT_EQ(t.number(QStringLiteral("SALDO")), double(kBig));
    t.fillColumn(QStringLiteral("SEM_COLUNA"), [](int) { return QVariant(1); });   // ignored

    vx::MemTable computed;
    // A sort set before any rows still orders rows added later by loadRows. Raw values are coerced
    // per column: the second row's text "2.5" comes out as a Double, and the short row's missing
    // values become null.
    computed.defineColumns(kColumns);
    computed.sortBy(QStringLiteral("CODIGO"));
    computed.loadRows({{1, QStringLiteral("000002"), QStringLiteral("B"), QStringLiteral("2.5")},
                       {2, QStringLiteral("000001")}});
    EXPECT_FALSE(computed.hasPendingChanges());
    EXPECT_EQ(column(computed, QStringLiteral("CODIGO")), QStringList({u"000001"_qs, u"000002"_qs})) << "sorted as loaded";
    computed.last();
    EXPECT_EQ(computed.value(QStringLiteral("VALOR")).typeId(), QMetaType::Double);
    EXPECT_TRUE(computed.isNull(QStringLiteral("VALIDADE"))) << "missing values are null";
}

TEST(MemTableTest, AppendDeleteAndDiscard)
{
    vx::MemTable t;
    loadShop(t);
    EXPECT_FALSE(t.hasPendingChanges());

    ASSERT_TRUE(t.locate(QStringLiteral("ID"), 1));
    // setValue edits the current row. changedColumns lists NOME once although it was set twice,
    // and discard compares with the loaded value, not the previous edit.
    t.setValue(QStringLiteral("NOME"), QStringLiteral("ARROZ TIPO 1"));
    t.setValue(QStringLiteral("VALOR"), QVariant());
    t.setValue(QStringLiteral("NOME"), QStringLiteral("ARROZ TIPO 2"));   // the loaded value is what discard restores
    EXPECT_TRUE(t.isModified(t.currentRow()));
    EXPECT_EQ(t.changedColumns(t.currentRow()), QStringList({QStringLiteral("NOME"), QStringLiteral("VALOR")}));

    // The following setValue writes into the new row, so append makes it current and returns its
    // row index.
    const int added = t.append();
    EXPECT_EQ(t.count(), 4);
    EXPECT_TRUE(t.isAppended(added));
    t.setValue(QStringLiteral("CODIGO"), QStringLiteral("000009"));

    // Removes appended rows and puts back the loaded values of edited ones, including VALOR
    // restored from null to 29.9.
    t.discardChanges();
    EXPECT_FALSE(t.hasPendingChanges());
    EXPECT_EQ(t.count(), 3) << "an appended row goes";
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(t.text(QStringLiteral("NOME")), QStringLiteral("ARROZ"));
    EXPECT_DOUBLE_EQ(t.number(QStringLiteral("VALOR")), 29.9);

    // Deleting takes the row out of the set only.
    t.deleteCurrent();
    EXPECT_EQ(t.count(), 2);
    EXPECT_FALSE(t.locate(QStringLiteral("ID"), 1));
}

TEST(MemTableTest, SettingTheSameValueIsNoChange)
{
    vx::MemTable t;
    loadShop(t);
    // Each value is compared with the loaded one after coercion. A midnight QDateTime in a date
    // column equals the loaded date, and setting 30 then 29.9 leaves nothing pending because the
    // final value matches what was loaded.
    t.setValue(QStringLiteral("NOME"), QStringLiteral("ARROZ"));
    t.setValue(QStringLiteral("VALIDADE"), QDateTime(QDate(2026, 1, 5), QTime(0, 0)));   // a date column keeps the date
    EXPECT_FALSE(t.hasPendingChanges());
    t.setValue(QStringLiteral("VALOR"), 30);
    EXPECT_TRUE(t.hasPendingChanges());
    t.setValue(QStringLiteral("VALOR"), 29.9);
    EXPECT_FALSE(t.hasPendingChanges()) << "back to what was loaded: nothing to write";
}

TEST(MemTableTest, PendingEditsSurviveAReloadOnTheirRowsOnly)
{
    vx::MemTable t;
    loadShop(t);
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), kBig));
    t.setValue(QStringLiteral("NOME"), QStringLiteral("AGUA MINERAL"));
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), 2));
    t.setValue(QStringLiteral("VALOR"), 14.9);
    t.append();
    t.setValue(QStringLiteral("CODIGO"), QStringLiteral("000010"));
    // One entry per touched row: the big row's name, row 2's value and the appended row.
    const auto pending = t.pendingEdits();
    ASSERT_EQ(pending.size(), 3);

    // Read again: row 2 was deleted elsewhere, and another workstation renamed row 1 and
    // changed the price of the big row.
    Rows fresh(kColumns, {{1, QStringLiteral("000003"), QStringLiteral("ARROZ NOVO"), 29.9, QVariant()},
                          {kBig, QStringLiteral("000002"), QStringLiteral("agua"), 3.0, QVariant()}});
    // load replaces the rows and clears every pending mark; reapply then carries each edit to its
    // row in the fresh data. Only the columns the user changed are overwritten, so the fresh VALOR
    // 3.0 stays. Row 2's edit has no row to land on, and untouched row 1 is not modified despite
    // its new name.
    t.load(fresh);
    EXPECT_FALSE(t.hasPendingChanges());
    t.reapply(pending);

    ASSERT_EQ(t.count(), 3) << "the appended row comes back; the deleted one does not";
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), kBig));
    EXPECT_EQ(t.text(QStringLiteral("NOME")), QStringLiteral("AGUA MINERAL")) << "the user's edit";
    EXPECT_DOUBLE_EQ(t.number(QStringLiteral("VALOR")), 3.0) << "the other workstation's column";
    EXPECT_EQ(t.changedColumns(t.currentRow()), QStringList{QStringLiteral("NOME")});
    ASSERT_TRUE(t.locate(QStringLiteral("ID"), 1));
    EXPECT_FALSE(t.isModified(t.currentRow()));
    EXPECT_TRUE(t.locate(QStringLiteral("CODIGO"), QStringLiteral("000010")));
    EXPECT_TRUE(t.isAppended(t.currentRow()));
}

TEST(MemTableTest, ModelShowsDisplayFormatsAndAlignsNumbers)
{
    vx::MemTable t;
    loadShop(t);
    t.setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("0.00"));
    t.setCaption(QStringLiteral("NOME"), QStringLiteral("Produto"));
    // Model columns follow kColumns: 2 NOME, 3 VALOR, 4 VALIDADE. The display mask turns 29.9 into
    // "29,90", and dates with no mask show as dd/mm/yy. The numeric key column is right-aligned,
    // and setData with EditRole records an edit like setValue.
    EXPECT_EQ(t.data(t.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("29,90"));
    EXPECT_EQ(t.data(t.index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("05/01/26"));
    EXPECT_EQ(t.data(t.index(1, 3), Qt::DisplayRole).toString(), QString()) << "null shows empty";
    EXPECT_EQ(t.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Produto"));
    EXPECT_EQ(t.data(t.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_TRUE(t.setData(t.index(1, 2), QStringLiteral("CAFE MOIDO"), Qt::EditRole));
    EXPECT_TRUE(t.isModified(1));
}
