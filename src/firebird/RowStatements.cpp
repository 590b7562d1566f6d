/*
 * Builds parameterised INSERT and UPDATE texts for one table row, with out.values holding one
 * value per "?" mark in the order the marks appear. The insert leaves out null columns, and a null
 * key either becomes an inline generator call or is dropped. The update sets the changed non-key
 * columns in column order and puts the key value last, for the where clause.
 */
#include "firebird/RowStatements.h"

#include <algorithm>

namespace fb {

RowStatement InsertRowStatement(const QString &table, const QStringList &columns, const QVariantList &row,
                                int keyColumn, const QString &generator)
{
    QStringList names, marks;
    RowStatement out;
    for (int c = 0; c < columns.size(); ++c) {
        // Example: columns ID,NOME, keyColumn 0, row (null,"X"), generator G gives "insert into T
        // (ID,NOME) values (GEN_ID(G,1),?)" with the single value "X"; the generator call takes no
        // bound value.
        if (c == keyColumn && row[c].isNull()) {
            if (generator.isEmpty())
                continue;
            names << columns[c];
            marks << QStringLiteral("GEN_ID(%1,1)").arg(generator);
            continue;
        }
        if (row[c].isNull())
            continue;
        names << columns[c];
        marks << QStringLiteral("?");
        out.values << row[c];
    }
    // A row whose columns are all null, with no generator for its key, leaves sql empty, which
    // callers read as nothing to write.
    if (!names.isEmpty())
        out.sql = QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(u',')
                  + QStringLiteral(") values (") + marks.join(u',') + u')';
    return out;
}

RowStatement UpdateRowStatement(const QString &table, const QStringList &columns, const QVariantList &row,
                                QList<int> changed, int keyColumn, const QVariant &keyValue)
{
    // `changed` is taken by value, so removing the key here and sorting below leave the caller's
    // list untouched.
    changed.removeAll(keyColumn);
    RowStatement out;
    if (changed.isEmpty())
        return out;
    // Sorting puts the set clauses and their values in column order, whatever order the changes
    // were recorded in.
    std::sort(changed.begin(), changed.end());
    QStringList sets;
    for (int c : changed) {
        sets << columns[c] + QStringLiteral(" = ?");
        out.values << row[c];
    }
    // The key's value goes last to match the trailing "?" of the where clause.
    out.values << keyValue;
    out.sql = QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
              + QStringLiteral(" where ") + columns[keyColumn] + QStringLiteral(" = ?");
    return out;
}

} // namespace fb
