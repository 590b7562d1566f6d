#pragma once
// vx::OrderRows: the order of a working set's rows under its sort keys.
#include <QMetaType>
#include <QVariant>
#include <QVector>

#include <functional>

namespace vx {

struct SortKey {
    int column = -1;
    QMetaType::Type type = QMetaType::QString;   // the column's
    bool descending = false;
};

// Sorts `rows` stably by the keys: texts compare as texts (case-sensitively); numbers, dates and
// times as numbers; nulls first, last when descending. `cell` gives a row's value in a column.
// Each key is read once per row, not once per comparison.
void OrderRows(QVector<int> &rows, const QVector<SortKey> &keys,
               const std::function<const QVariant &(int row, int column)> &cell);

} // namespace vx
