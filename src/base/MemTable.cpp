/*
 * Keeps rows in memory and serves them to Qt views as a flat table model, with a dataset-style
 * cursor for code that walks the rows one by one. m_rows holds the rows in storage order, and
 * m_view lists the storage indices that pass the filter, in sort order. The cursor and every row
 * argument index m_view, while filters and fillColumn see storage indices. Each row records the
 * loaded value of every column edited since, plus an appended flag; from these, pendingEdits and
 * pendingRows build what must be written, and acceptChanges or discardChanges settles it. Columns
 * come first, from defineColumns, addColumn or the first load, and each structural change is
 * wrapped in a model reset.
 */
#include "base/MemTable.h"
#include "base/Locale.h"
#include "base/RowOrder.h"

#include <QDate>
#include <algorithm>

namespace vx {

MemTable::MemTable(QObject *parent) : QAbstractTableModel(parent) {}

// Names are upper-cased so the name hash in columnIndex finds them. Existing rows are dropped,
// since their cells no longer match the layout, and the cursor goes off with both ends flagged.
void MemTable::defineColumns(const QVector<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    for (auto &c : m_columns)
        c.name = c.name.toUpper();
    reindex();
    m_rows.clear();
    m_view.clear();
    m_current = -1;
    m_eof = m_bof = true;
    endResetModel();
}

void MemTable::addColumn(const QString &name, QMetaType::Type type, const QString &displayFormat)
{
    beginResetModel();
    m_columns.push_back({name.toUpper(), type, {}, displayFormat});
    reindex();
    // Every existing row gets a null cell, so each row keeps exactly one value per column.
    for (auto &r : m_rows)
        r.values.push_back(QVariant());
    endResetModel();
}

// Reports look columns up by name for every cell: a hash of the upper-case names, tried with the
// name as given first (callers mostly write it in upper case already).
int MemTable::columnIndex(const QString &name) const
{
    if (auto it = m_index.constFind(name); it != m_index.cend())
        return it.value();
    return m_index.value(name.toUpper(), -1);
}

void MemTable::reindex()
{
    m_index.clear();
    // Walking from the last column down lets the lower index overwrite the higher one in the hash.
    for (int i = int(m_columns.size()); i-- > 0;)
        m_index.insert(m_columns[i].name, i);   // the first of two equal names wins
}

void MemTable::setCaption(const QString &column, const QString &caption)
{
    if (int c = columnIndex(column); c >= 0) {
        m_columns[c].caption = caption;
        // Unknown columns are ignored; the header signal makes attached views repaint the caption.
        emit headerDataChanged(Qt::Horizontal, c, c);
    }
}

void MemTable::setDisplayFormat(const QString &column, const QString &mask)
{
    if (int c = columnIndex(column); c >= 0)
        m_columns[c].displayFormat = mask;
}

void MemTable::load(RowSource &source)
{
    beginResetModel();
    const QVector<Column> given = source.columns();
    // A table with no columns takes the source's; otherwise its own columns stay, and source
    // columns it lacks are ignored.
    if (m_columns.isEmpty()) {
        m_columns = given;
        for (auto &c : m_columns)
            c.name = c.name.toUpper();
        reindex();
    }
    // map[c] is the source index of own column c, matched case-insensitively, or -1. For own
    // columns CODIGO, NOME and source columns nome, codigo, preco, map is [1, 0] and preco is
    // dropped; an unmapped column stays null.
    QVector<int> map(m_columns.size(), -1);
    for (int c = 0; c < m_columns.size(); ++c)
        for (int g = 0; g < given.size(); ++g)
            if (given[g].name.compare(m_columns[c].name, Qt::CaseInsensitive) == 0) {
                map[c] = g;
                break;
            }
    m_rows.clear();
    try {
        while (source.next()) {
            Row row;
            row.values.resize(m_columns.size());
            for (int c = 0; c < m_columns.size(); ++c)
                if (map[c] >= 0)
                    row.values[c] = coerce(c, source.value(map[c]));
            m_rows.push_back(std::move(row));
        }
    } catch (...) {
        rebuildView();
        endResetModel();
        m_current = -1;
        first();
        throw;
    }
    rebuildView();
    endResetModel();
    m_current = -1;
    first();
}

void MemTable::loadRows(QVector<QVector<QVariant>> rows)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (QVector<QVariant> &values : rows) {
        Row row;
        // Each row is padded with nulls or cut to the column count before its values are coerced
        // to the column types.
        values.resize(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            values[c] = coerce(c, values[c]);
        row.values = std::move(values);
        m_rows.push_back(std::move(row));
    }
    rebuildView();
    endResetModel();
    m_current = -1;
    first();
}

void MemTable::clear()
{
    // Columns, filter and sort stay; only the rows go.
    beginResetModel();
    m_rows.clear();
    m_view.clear();
    endResetModel();
    m_current = -1;
    m_eof = m_bof = true;
    emit currentRowChanged(-1);
}

bool MemTable::setCurrentRow(int row)
{
    // An out-of-range row leaves the cursor where it was. A valid one clears both end flags, which
    // first and last then set again.
    if (row < 0 || row >= m_view.size())
        return false;
    m_current = row;
    m_eof = m_bof = false;
    emit currentRowChanged(row);
    return true;
}

void MemTable::first()
{
    if (m_view.isEmpty()) {
        m_current = -1;
        m_eof = m_bof = true;
        emit currentRowChanged(-1);
        return;
    }
    setCurrentRow(0);
    // bof is set even when there are rows, as a dataset reports at its first record.
    m_bof = true;
}

void MemTable::last()
{
    if (m_view.isEmpty())
        return first();
    setCurrentRow(int(m_view.size()) - 1);
    m_eof = true;
}

void MemTable::next()
{
    // At the last row the cursor stays and only eof is set: with 3 rows and the cursor at 2, next
    // leaves it at 2 with eof true.
    if (m_current + 1 < m_view.size())
        setCurrentRow(m_current + 1);
    else
        m_eof = true;
}

void MemTable::prior()
{
    if (m_current > 0)
        setCurrentRow(m_current - 1);
    else
        m_bof = true;
}

QVariant MemTable::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    // row is a view position mapped through m_view; an unknown column or row gives an invalid
    // QVariant, as does the cursor at -1.
    if (c < 0 || row < 0 || row >= m_view.size())
        return {};
    return m_rows[m_view[row]].values[c];
}

QVariant MemTable::value(const QString &column) const { return value(m_current, column); }
bool MemTable::isNull(const QString &column) const { return value(column).isNull(); }

QString MemTable::text(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    // Doubles and dates come out in the Brazilian short format, so 12.5 gives "12,5".
    switch (v.metaType().id()) {
    case QMetaType::Double:
        return FloatToStr(v.toDouble());
    case QMetaType::QDate:
        return DateToStr(v.toDate());
    default:
        return v.toString();
    }
}

double MemTable::number(const QString &column) const { return value(column).toDouble(); }
int MemTable::integer(const QString &column) const { return value(column).toInt(); }
qint64 MemTable::integer64(const QString &column) const { return value(column).toLongLong(); }

QString MemTable::displayText(int row, int col) const
{
    if (row < 0 || row >= m_view.size() || col < 0 || col >= m_columns.size())
        return {};
    const QVariant v = m_rows[m_view[row]].values[col];
    if (v.isNull())
        return {};
    const Column &c = m_columns[col];
    // The column's declared type decides, not the value's. An integer column with a mask is
    // formatted through FormatFloat as a double, so 42 with "000000" shows "000042".
    switch (c.type) {
    case QMetaType::Double:
        return c.displayFormat.isEmpty() ? FloatToStr(v.toDouble()) : FormatFloat(c.displayFormat, v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return c.displayFormat.isEmpty() ? v.toString() : FormatFloat(c.displayFormat, v.toDouble());
    case QMetaType::QDate:
        return c.displayFormat.isEmpty() ? DateToStr(v.toDate()) : FormatDate(c.displayFormat, v.toDate());
    default:
        return v.toString();
    }
}

QVariant MemTable::coerce(int col, const QVariant &v) const
{
    // Every empty cell becomes the same untyped null; numbers convert to the column type, a
    // date-time keeps only its date, and other column types keep the value as given.
    if (v.isNull() || !v.isValid())
        return {};
    QVariant out = v;
    switch (m_columns[col].type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        out.convert(QMetaType(m_columns[col].type));
        break;
    case QMetaType::QDate:
        if (v.metaType().id() == QMetaType::QDateTime)
            out = v.toDateTime().date();
        else
            out.convert(QMetaType(QMetaType::QDate));
        break;
    case QMetaType::QString:
        out = v.toString();
        break;
    default:
        break;
    }
    return out;
}

void MemTable::setValue(int row, const QString &column, const QVariant &v)
{
    const int c = columnIndex(column);
    if (c < 0 || row < 0 || row >= m_view.size())
        return;
    Row &r = m_rows[m_view[row]];
    QVariant nv = coerce(c, v);
    // Nullness is compared as well, so a null and a zero or empty value count as different.
    if (r.values[c] == nv && r.values[c].isNull() == nv.isNull())
        return;
    // The first change keeps the loaded value; setting it back removes the entry, so the row no
    // longer counts as edited. Loaded 5, set to 7: original holds 5. Set to 9: original still
    // holds 5. Set to 5: the entry is removed.
    if (!r.original.contains(c))
        r.original.insert(c, r.values[c]);
    else if (const QVariant &was = r.original[c]; was == nv && was.isNull() == nv.isNull())
        r.original.remove(c);   // back to what was loaded: nothing to write
    r.values[c] = nv;
    emit dataChanged(index(row, c), index(row, c));
}

void MemTable::setValue(const QString &column, const QVariant &v) { setValue(m_current, column, v); }

void MemTable::fillColumn(const QString &column, const std::function<QVariant(int storageRow)> &value)
{
    const int c = columnIndex(column);
    if (c < 0)
        return;
    // Every storage row is filled, filtered ones included, and the change tracking is bypassed, so
    // filled values never count as pending.
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].values[c] = coerce(c, value(i));
    if (!m_view.isEmpty())
        emit dataChanged(index(0, c), index(int(m_view.size()) - 1, c));
}

int MemTable::append()
{
    // The new row goes at the end of the view whatever the sort or filter, until the next rebuild,
    // and becomes current.
    const int row = int(m_view.size());
    beginInsertRows({}, row, row);
    Row r;
    r.values.resize(m_columns.size());
    r.appended = true;
    m_rows.push_back(std::move(r));
    m_view.push_back(int(m_rows.size()) - 1);
    endInsertRows();
    setCurrentRow(row);
    return row;
}

void MemTable::deleteCurrent()
{
    if (m_current < 0 || m_current >= m_view.size())
        return;
    beginResetModel();
    // Removing a storage row shifts the storage indices after it, so the view must be rebuilt. The
    // row leaves no trace in the change tracking.
    m_rows.removeAt(m_view[m_current]);
    rebuildView();
    endResetModel();
    keepCursorInRange();
}

void MemTable::keepCursorInRange()
{
    // After rows go, the cursor is clamped to the last row; an empty table goes through first() to
    // -1.
    if (m_current >= m_view.size())
        m_current = int(m_view.size()) - 1;
    if (m_current < 0)
        first();
    else
        setCurrentRow(m_current);
}

bool MemTable::isModified(int row) const
{
    if (row < 0 || row >= m_view.size())
        return false;
    const Row &r = m_rows[m_view[row]];
    return r.appended || !r.original.isEmpty();
}

bool MemTable::isAppended(int row) const { return row >= 0 && row < m_view.size() && m_rows[m_view[row]].appended; }

bool MemTable::hasPendingChanges() const
{
    // Every stored row is counted, filtered ones included.
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.appended || !r.original.isEmpty(); });
}

QStringList MemTable::changedColumns(int row) const
{
    QStringList out;
    if (row < 0 || row >= m_view.size())
        return out;
    const Row &r = m_rows[m_view[row]];
    for (int c = 0; c < m_columns.size(); ++c)
        if (r.original.contains(c) || (r.appended && !r.values[c].isNull()))
            out << m_columns[c].name;
    return out;
}

QVector<MemTable::PendingEdit> MemTable::pendingEdits(const QString &keyColumn) const
{
    QVector<PendingEdit> out;
    const int key = columnIndex(keyColumn);
    for (const Row &r : m_rows) {
        if (!r.appended && r.original.isEmpty())
            continue;
        PendingEdit e;
        // A loaded row is keyed by its current key value, and an appended row keeps a null key,
        // which reapply uses to tell the two apart. With an unknown key column every key is null,
        // so reapply turns each edit into a new row.
        if (key >= 0 && !r.appended)
            e.key = r.values[key];
        for (int c = 0; c < m_columns.size(); ++c)
            if (r.original.contains(c) || (r.appended && !r.values[c].isNull()))
                e.values.insert(m_columns[c].name, r.values[c]);
        out << e;
    }
    return out;
}

int MemTable::storageRowOfKey(int keyCol, const QVariant &key) const
{
    for (int s = 0; s < m_rows.size(); ++s)
        if (!m_rows[s].appended && !m_rows[s].values[keyCol].isNull() && m_rows[s].values[keyCol] == key)
            return s;
    return -1;
}

void MemTable::reapply(const QVector<PendingEdit> &edits, const QString &keyColumn)
{
    const int key = columnIndex(keyColumn);
    for (const PendingEdit &e : edits) {
        // An edit without a key is rebuilt as a new appended row, with one model reset for each
        // such edit.
        if (e.key.isNull()) {
            beginResetModel();
            Row r;
            r.values.resize(m_columns.size());
            r.appended = true;
            for (auto it = e.values.cbegin(); it != e.values.cend(); ++it)
                if (int c = columnIndex(it.key()); c >= 0)
                    r.values[c] = coerce(c, it.value());
            m_rows.push_back(std::move(r));
            rebuildView();
            endResetModel();
            continue;
        }
        // The key is coerced to the key column's type first, so a key held as the text "12" still
        // finds the integer 12.
        const int s = key < 0 ? -1 : storageRowOfKey(key, coerce(key, e.key));
        if (s < 0)
            continue;   // gone meanwhile: nothing to put the edits on
        Row &r = m_rows[s];
        for (auto it = e.values.cbegin(); it != e.values.cend(); ++it) {
            const int c = columnIndex(it.key());
            if (c < 0)
                continue;
            const QVariant nv = coerce(c, it.value());
            if (r.values[c] == nv && r.values[c].isNull() == nv.isNull())
                continue;
            // Originals are taken from the rows as they are now, so the edits are pending again
            // against the reloaded data.
            if (!r.original.contains(c))
                r.original.insert(c, r.values[c]);
            r.values[c] = nv;
        }
    }
    emit dataChanged(index(0, 0), index(qMax(0, rowCount() - 1), qMax(0, columnCount() - 1)));
    if (m_current >= 0)
        emit currentRowChanged(m_current);
}

bool MemTable::locate(const QString &column, const QVariant &v, bool caseInsensitive, bool partial)
{
    const int c = columnIndex(column);
    if (c < 0)
        return false;
    const QMetaType::Type type = m_columns[c].type;
    const bool numeric = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double;
    // Matching is by text when the column holds text or either option is asked for, so "ab" with
    // both options finds "Abacate". Numeric columns compare as doubles, with null cells never
    // matching. Other types use QVariant equality.
    const bool textual = type == QMetaType::QString || caseInsensitive || partial;
    const QString want = v.toString();
    for (int r = 0; r < m_view.size(); ++r) {
        const QVariant &cell = m_rows[m_view[r]].values[c];
        bool match;
        if (textual) {
            const QString have = cell.toString();
            const auto cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            match = partial ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
        } else if (numeric) {
            match = !cell.isNull() && cell.toDouble() == v.toDouble();
        } else {
            match = cell == v;
        }
        // The first match in view order becomes current; with no match the cursor stays.
        if (match)
            return setCurrentRow(r);
    }
    return false;
}

void MemTable::setFilter(std::function<bool(const MemTable &, int)> accept)
{
    beginResetModel();
    // The predicate receives storage row indices; an empty function lets every row through.
    m_filter = std::move(accept);
    rebuildView();
    endResetModel();
    first();
}

void MemTable::clearFilter() { setFilter({}); }

void MemTable::sortBy(const QString &columns)
{
    beginResetModel();
    // The order is kept and re-applied on every rebuild. The text has the form "NOME;PRECO DESC":
    // parts separated by ';', each a column name and an optional DESC.
    m_sort = columns;
    rebuildView();
    endResetModel();
    first();
}

QVariant MemTable::storageValue(int storageRow, const QString &column) const
{
    const int c = columnIndex(column);
    // storageRow must be a valid storage index, as filter predicates receive; an unknown column
    // gives an invalid QVariant.
    return c < 0 ? QVariant() : m_rows[storageRow].values[c];
}

void MemTable::rebuildView()
{
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_filter || m_filter(*this, i))
            m_view.push_back(i);
    if (m_sort.trimmed().isEmpty())
        return;
    QVector<SortKey> keys;
    for (const QString &part : m_sort.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        // Parts that name no known column are skipped.
        if (const int c = columnIndex(words.value(0)); c >= 0)
            keys.push_back({c, m_columns[c].type,
                            words.size() > 1 && words[1].compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0});
    }
    OrderRows(m_view, keys, [this](int row, int column) -> const QVariant & { return m_rows[row].values[column]; });
}

QVector<MemTable::PendingRow> MemTable::pendingRows(int keyColumn) const
{
    QVector<PendingRow> out;
    for (const Row &r : m_rows) {
        if (r.appended) {
            // An appended row goes with all its values, an empty list of changed columns, and its
            // current key.
            out.push_back({true, r.values, {}, r.values.value(keyColumn)});
            continue;
        }
        if (r.original.isEmpty())
            continue;
        // Nulls go typed, as the column's.
        QVariantList values = r.values;
        for (int c = 0; c < values.size(); ++c)
            if (values[c].isNull())
                values[c] = QVariant(QMetaType(m_columns[c].type));
        // The row is found by the key it was read with.
        out.push_back({false, values, r.original.keys(), r.original.value(keyColumn, r.values.value(keyColumn))});
    }
    return out;
}

void MemTable::acceptChanges()
{
    // The current values become the new baseline; no signal is sent, since nothing shown changes.
    for (Row &r : m_rows) {
        r.original.clear();
        r.appended = false;
    }
}

void MemTable::discardChanges()
{
    beginResetModel();
    for (Row &r : m_rows) {
        // Each edited cell gets its loaded value back, and the appended rows are then removed.
        for (auto it = r.original.cbegin(); it != r.original.cend(); ++it)
            r.values[it.key()] = it.value();
        r.original.clear();
    }
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.appended; }), m_rows.end());
    rebuildView();
    endResetModel();
    keepCursorInRange();
}

// A flat model: only the invisible root has rows, as many as the view.
int MemTable::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_view.size()); }
int MemTable::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant MemTable::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(idx.row(), idx.column());
    // The edit role returns the stored value unformatted; numeric columns are right-aligned.
    if (role == Qt::EditRole)
        return m_rows[m_view[idx.row()]].values[idx.column()];
    if (role == Qt::TextAlignmentRole) {
        const auto t = m_columns[idx.column()].type;
        if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

bool MemTable::setData(const QModelIndex &idx, const QVariant &v, int role)
{
    if (!idx.isValid() || role != Qt::EditRole)
        return false;
    // Goes through setValue so the change is tracked; true is returned even when the value was the
    // same.
    setValue(idx.row(), m_columns[idx.column()].name, v);
    return true;
}

QVariant MemTable::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal && section >= 0 && section < m_columns.size())
        return m_columns[section].caption.isEmpty() ? m_columns[section].name : m_columns[section].caption;
    return {};
}

Qt::ItemFlags MemTable::flags(const QModelIndex &idx) const
{
    return idx.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable) : Qt::NoItemFlags;
}

} // namespace vx
