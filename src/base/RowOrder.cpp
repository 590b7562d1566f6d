/*
 * Sorts a list of row numbers by first reading each key's value for every row into typed arrays,
 * then stable-sorting positions with a comparator that only indexes those arrays. readKey turns
 * dates into Julian day numbers, date-times into milliseconds and other numeric types into
 * doubles. Every other type is compared as text. OrderRows then maps the sorted positions back to
 * row numbers.
 */
#include "base/RowOrder.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <numeric>

namespace vx {

namespace {

// One key's values, by position in the rows being sorted.
struct KeyValues {
    bool descending = false;
    bool text = false;
    QVector<QString> texts;
    QVector<double> numbers;
    // One null flag per position, indexed like texts and numbers.
    QVector<char> nulls;
};

KeyValues readKey(const QVector<int> &rows, const SortKey &key,
                  const std::function<const QVariant &(int, int)> &cell)
{
    const QMetaType::Type type = key.type;
    KeyValues k;
    k.descending = key.descending;
    // QTime, Bool and any other type fall on the text side and compare by their string form.
    k.text = !(type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double
               || type == QMetaType::QDate || type == QMetaType::QDateTime);
    const int n = int(rows.size());
    k.nulls.resize(n);
    if (k.text)
        k.texts.resize(n);
    else
        k.numbers.resize(n);
    for (int i = 0; i < n; ++i) {
        const QVariant &v = cell(rows[i], key.column);
        k.nulls[i] = v.isNull();
        if (v.isNull())
            continue;
        if (k.text)
            k.texts[i] = v.toString();
        else if (type == QMetaType::QDate)
            k.numbers[i] = double(v.toDate().toJulianDay());
        else if (type == QMetaType::QDateTime)
            k.numbers[i] = double(v.toDateTime().toMSecsSinceEpoch());
        else
            k.numbers[i] = v.toDouble();
    }
    return k;
}

} // namespace

void OrderRows(QVector<int> &rows, const QVector<SortKey> &keys,
               const std::function<const QVariant &(int row, int column)> &cell)
{
    QVector<KeyValues> values;
    for (const SortKey &key : keys)
        values.push_back(readKey(rows, key, cell));
    const int n = int(rows.size());
    // Positions 0..n-1 are sorted rather than row numbers, because the key arrays are indexed by
    // position.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&values](int a, int b) {
        for (const KeyValues &k : values) {
            int cmp;
            // A null sorts before any value. Descending only flips the result below, so nulls come
            // last there: with a null at a and 5 at b, cmp is -1, and descending returns false.
            if (k.nulls[a] || k.nulls[b])
                cmp = k.nulls[a] == k.nulls[b] ? 0 : (k.nulls[a] ? -1 : 1);
            else if (k.text)
                cmp = k.texts[a].compare(k.texts[b]);
            else
                cmp = k.numbers[a] < k.numbers[b] ? -1 : (k.numbers[a] > k.numbers[b] ? 1 : 0);
            if (cmp != 0)
                return k.descending ? cmp > 0 : cmp < 0;
        }
        // Rows equal on every key are not ordered, so stable_sort keeps their incoming order.
        return false;
    });
    // For example, rows {7,3,9} sorted to order {1,0,2} become {3,7,9}.
    QVector<int> sorted(n);
    for (int i = 0; i < n; ++i)
        sorted[i] = rows[order[i]];
    rows = std::move(sorted);
}

} // namespace vx
