/*
 * Adapts an in-memory table to the report data-source interface by forwarding each call to the
 * referenced table. Row access by position goes straight to the table without moving its cursor.
 * Display text is looked up by column index, which is resolved from the column name on each call.
 */
#include "MemTableSource.h"

#include "base/MemTable.h"

namespace vx::report {

void MemTableSource::first()
{
    m_table.first();
}

bool MemTableSource::eof() const
{
    return m_table.eof();
}

void MemTableSource::next()
{
    m_table.next();
}

QVariant MemTableSource::value(const QString &column) const
{
    return m_table.value(column);
}

QString MemTableSource::displayText(const QString &column) const
{
    return displayTextAt(m_table.currentRow(), column);
}

int MemTableSource::position() const
{
    // An empty table at its end reports -1 as "no row". Otherwise this returns the table's current
    // row, even at eof on a non-empty table.
    return m_table.eof() && m_table.isEmpty() ? -1 : m_table.currentRow();
}

QVariant MemTableSource::valueAt(int position, const QString &column) const
{
    return m_table.value(position, column);
}

QString MemTableSource::displayTextAt(int position, const QString &column) const
{
    return m_table.displayText(position, m_table.columnIndex(column));
}

QStringList MemTableSource::columnNames() const
{
    QStringList names;
    for (const MemTable::Column &c : m_table.columns())
        names.append(c.name);
    return names;
}

} // namespace vx::report
