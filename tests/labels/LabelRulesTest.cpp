// Which labels a sheet or roll holds.
#include "labels/LabelsSupport.h"

#include "data/builders/LabelBuilders.h"

using labels::LabelProduct;

namespace {

// Builds one product per code, named "PRODUTO n" by its 1-based position and priced 1.0 plus its
// 0-based index, so the first costs 1.0 and the fifth 5.0.
QVector<LabelProduct> products(const QStringList &codes)
{
    QVector<LabelProduct> out;
    for (int i = 0; i < codes.size(); ++i)
        out.append({codes[i], QStringLiteral("PRODUTO %1").arg(i + 1), 1.0 + i});
    return out;
}

// Joins the codes of a row's labels with commas, and empty places give empty fields: a row with
// two filled places out of five reads "000101,ABC,,,".
QString codesOf(const labels::SheetRow &row)
{
    QStringList codes;
    for (const labels::SheetLabel &l : row.labels)
        codes.append(l.code);
    return codes.join(u',');
}

} // namespace

TEST(LabelSheets, RowKeysAndPositions)
{
    const QVector<LabelProduct> list = products({QStringLiteral("000101"), QStringLiteral("ABC"),
                                                 QStringLiteral("000103"), QStringLiteral("X1"), QStringLiteral("000105")});
    // "01 de cada", two a row: the row key is the first code as a 14-digit number, or a
    // counter running down from 0 when that code is not a number.
    const QVector<labels::SheetRow> pairs = labels::LargeLabelSheet(list, 0, 2, false);
    // Five products at two a row make three rows, and the last one holds only 000105.
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0].index, QStringLiteral("00000000000101"));
    EXPECT_EQ(codesOf(pairs[0]), QStringLiteral("000101,ABC,,,"));
    EXPECT_EQ(pairs[1].index, QStringLiteral("00000000000103"));
    EXPECT_EQ(pairs[2].index, QStringLiteral("00000000000105"));
    const QVector<labels::SheetRow> singles = labels::LargeLabelSheet(list, 0, 1, false);
    // ABC is the first code that is not a number, so it takes counter 0. X1 is the second, so it
    // takes -1, written as a sign followed by 14 digits.
    EXPECT_EQ(singles[1].index, QStringLiteral("00000000000000"));
    EXPECT_EQ(singles[3].index, QStringLiteral("-00000000000001"));
    // The price 1.0 is written with a decimal comma and two decimals.
    EXPECT_EQ(singles[0].labels[0].price, QStringLiteral("1,00"));

    // "08 de cada": three rows of four per product, keyed by a 13-digit counter.
    const QVector<labels::SheetRow> copies = labels::LargeLabelSheet(list.mid(0, 2), 2, 4, true);
    // Two products at three rows each make six rows, so the last row is keyed by counter 5, padded
    // to 13 digits.
    ASSERT_EQ(copies.size(), 6);
    EXPECT_EQ(copies[5].index, QStringLiteral("0000000000005"));
    // Rows 3 to 5 belong to ABC: each holds four copies and one empty place.
    EXPECT_EQ(codesOf(copies[3]), QStringLiteral("ABC,ABC,ABC,ABC,"));
    // With true as the last argument, the label carries no price text.
    EXPECT_EQ(copies[3].labels[0].price, QString());

    // Small labels: five a row.
    const QVector<labels::SheetRow> small = labels::SmallLabelSheet(list + products({QStringLiteral("000200")}));
    // Six products at five a row give one full row, then 000200 followed by four empty places.
    ASSERT_EQ(small.size(), 2);
    EXPECT_EQ(codesOf(small[0]), QStringLiteral("000101,ABC,000103,X1,000105"));
    EXPECT_EQ(codesOf(small[1]), QStringLiteral("000200,,,,"));
}

TEST(LabelSheets, ArgoxRollRepeatsTheLastLabel)
{
    struct Case {
        int products;
        int quantity;
        QStringList rows;   // codes of each row
    };
    // Each roll row holds three labels, and a short last row is filled with copies of the last
    // label. Seven single labels give A1-A3, A4-A6, then A7 three times. Two products at quantity
    // 2 give A1,A1,A2 and then A2 padded out. No products, or a quantity of 0, gives no rows at
    // all.
    const Case cases[] = {
        {7, 1, {QStringLiteral("A1,A2,A3"), QStringLiteral("A4,A5,A6"), QStringLiteral("A7,A7,A7")}},
        {1, 7, {QStringLiteral("A1,A1,A1"), QStringLiteral("A1,A1,A1"), QStringLiteral("A1,A1,A1")}},
        {2, 2, {QStringLiteral("A1,A1,A2"), QStringLiteral("A2,A2,A2")}},
        {3, 0, {}},
        {0, 5, {}},
    };
    for (const Case &c : cases) {
        // The trace packs both numbers into one value, so 7 products at quantity 1 show as 71.
        SCOPED_TRACE(c.products * 10 + c.quantity);
        QStringList codes;
        for (int i = 1; i <= c.products; ++i)
            codes.append(QStringLiteral("A%1").arg(i));
        QStringList rows;
        for (const labels::RollRow &r : labels::ArgoxRows(products(codes), c.quantity))
            rows.append(r[0].code + u',' + r[1].code + u',' + r[2].code);
        EXPECT_EQ(rows, c.rows);
    }
}
