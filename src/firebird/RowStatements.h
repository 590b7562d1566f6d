#pragma once
// fb::InsertRowStatement, fb::UpdateRowStatement: the statements that write one row of a working
// set back to its table. Values are bound to "?" marks, never spliced into the text.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fb {

struct RowStatement {
    QString sql;           // empty: nothing to write
    QVariantList values;
};

// An INSERT of the row's non-null columns. A null key takes GEN_ID(generator,1), or is left out
// when there is no generator.
RowStatement InsertRowStatement(const QString &table, const QStringList &columns, const QVariantList &row,
                                int keyColumn, const QString &generator);
// An UPDATE of the `changed` columns (the key never among them) to their values in `row`, matched
// on the key as it was read. Nothing when no column changed.
RowStatement UpdateRowStatement(const QString &table, const QStringList &columns, const QVariantList &row,
                                QList<int> changed, int keyColumn, const QVariant &keyValue);

} // namespace fb
