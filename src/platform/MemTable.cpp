/*
 * An in-memory table of rows loaded from SQL, exposed as a Qt item model with a dataset-style
 * cursor. Rows live in m_rows; m_view lists the storage indices that pass the filter, in sort
 * order. The row arguments of value, setValue, setCurrentRow and the model methods are positions
 * in that view. setValue marks the changed columns of a storage row in m_changed, and applyUpdates
 * turns those marks into one UPDATE per row, keyed by a chosen column. Loading, filtering, sorting
 * and deleting reset the model and then move the cursor, so attached views and the current row
 * stay in step.
 */
#include "platform/MemTable.h"
#include "platform/Errors.h"
#include "platform/Locale.h"

#include <QDate>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace vx {

MemTable::MemTable(QObject *parent) : QAbstractTableModel(parent) {}

void MemTable::defineColumns(const QVector<Column> &columns)
{
    // Redefining the columns drops all rows, pending changes and the cursor.
    beginResetModel();
    m_columns = columns;
    for (auto &c : m_columns)
        c.name = c.name.toUpper();
    m_rows.clear();
    m_changed.clear();
    m_view.clear();
    m_current = -1;
    m_eof = m_bof = true;
    endResetModel();
}

void MemTable::addColumn(const QString &name, QMetaType::Type type, const QString &displayFormat)
{
    beginResetModel();
    m_columns.push_back({name.toUpper(), type, {}, displayFormat});
    // Existing rows get an empty value in the new column; their pending-change sets are left as
    // they are.
    for (auto &r : m_rows)
        r.push_back(QVariant());
    endResetModel();
}

int MemTable::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void MemTable::setCaption(const QString &column, const QString &caption)
{
    if (int c = columnIndex(column); c >= 0) {
        m_columns[c].caption = caption;
        emit headerDataChanged(Qt::Horizontal, c, c);
    }
}

void MemTable::setDisplayFormat(const QString &column, const QString &mask)
{
    if (int c = columnIndex(column); c >= 0)
        m_columns[c].displayFormat = mask;
}

static QMetaType::Type typeOfField(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return QMetaType::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return QMetaType::Double;
    case QMetaType::QDate:
        return QMetaType::QDate;
    case QMetaType::QDateTime:
        return QMetaType::QDateTime;
    case QMetaType::QTime:
        return QMetaType::QTime;
    case QMetaType::QByteArray:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

void MemTable::loadFromQuery(QSqlQuery &query)
{
    beginResetModel();
    const QSqlRecord rec = query.record();
    // With no columns defined, the query's fields define them, upper-cased and typed by
    // typeOfField. Otherwise only the defined columns are filled, matched to fields by name.
    if (m_columns.isEmpty()) {
        for (int i = 0; i < rec.count(); ++i)
            m_columns.push_back({rec.fieldName(i).toUpper(), typeOfField(rec.field(i)), {}, {}});
    }
    // A column with no matching field maps to -1 and stays null in every row.
    QVector<int> map(m_columns.size(), -1);
    for (int c = 0; c < m_columns.size(); ++c)
        map[c] = rec.indexOf(m_columns[c].name);
    m_rows.clear();
    m_changed.clear();
    while (query.next()) {
        QVector<QVariant> row(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            if (map[c] >= 0 && !query.isNull(map[c]))
                row[c] = coerce(c, query.value(map[c]));
        m_rows.push_back(std::move(row));
    }
    // The error is read before clear() discards the query's state. Rows fetched before a failure
    // are kept and the cursor goes to the first of them; only then is DbError thrown.
    const QSqlError err = query.lastError();
    query.clear();
    // Every storage row starts with an empty change set.
    m_changed.resize(m_rows.size());
    rebuildView();
    endResetModel();
    // The cursor is set after the reset, so currentRowChanged fires for the new data.
    m_current = -1;
    first();
    if (err.isValid())
        throw DbError(err.text());
}

void MemTable::load(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Forward-only is enough, because the rows are read once into memory.
    q.setForwardOnly(true);
    if (!q.exec(sql) || q.lastError().isValid())
        throw DbError(q.lastError().text());
    loadFromQuery(q);
}

void MemTable::clear()
{
    beginResetModel();
    // The columns are kept; only the rows, the marks and the cursor go.
    m_rows.clear();
    m_changed.clear();
    m_view.clear();
    endResetModel();
    m_current = -1;
    m_eof = m_bof = true;
    emit currentRowChanged(-1);
}

bool MemTable::setCurrentRow(int row)
{
    // A row outside the view is rejected without moving the cursor or emitting anything. A valid
    // row clears both end flags.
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
    // bof is raised after setCurrentRow has cleared it, so the cursor stands on the first row and
    // is at the start; last() does the same with eof.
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
    if (m_current + 1 < m_view.size()) {
        setCurrentRow(m_current + 1);
    } else {
        // Past the last row the cursor stays put and only eof is raised; prior() does the same
        // with bof at the first row.
        m_eof = true;
    }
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
    // An out-of-range row or an unknown column gives an invalid QVariant. That is also what the
    // current-row accessors return when there is no current row (-1).
    if (c < 0 || row < 0 || row >= m_view.size())
        return {};
    return m_rows[m_view[row]][c];
}

QVariant MemTable::value(const QString &column) const { return value(m_current, column); }
bool MemTable::isNull(const QString &column) const { return value(column).isNull(); }

QString MemTable::text(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return {};
    // Doubles and dates come back in the Brazilian formats, for example 12.5 as "12,5" and a date
    // as "dd/mm/yy". Other types use QVariant's own string conversion.
    switch (v.metaType().id()) {
    case QMetaType::Double:
        return FloatToStr(v.toDouble());
    case QMetaType::QDate:
        return DateToStr(v.toDate());
    default:
        return v.toString();
    }
}

// A null cell reads as 0 here and in integer().
double MemTable::number(const QString &column) const { return value(column).toDouble(); }
int MemTable::integer(const QString &column) const { return value(column).toInt(); }

QString MemTable::displayText(int row, int col) const
{
    if (row < 0 || row >= m_view.size() || col < 0 || col >= m_columns.size())
        return {};
    const QVariant v = m_rows[m_view[row]][col];
    if (v.isNull())
        return {};
    const Column &c = m_columns[col];
    switch (c.type) {
    case QMetaType::Double:
    case QMetaType::Int:
        // An Int column with a display format also goes through FormatFloat, so with "000000" the
        // value 42 shows as "000042".
        return c.displayFormat.isEmpty() ? (c.type == QMetaType::Int ? v.toString() : FloatToStr(v.toDouble()))
                                         : FormatFloat(c.displayFormat, v.toDouble());
    case QMetaType::QDate:
        return c.displayFormat.isEmpty() ? DateToStr(v.toDate()) : FormatDate(c.displayFormat, v.toDate());
    default:
        return v.toString();
    }
}

QVariant MemTable::coerce(int col, const QVariant &v) const
{
    // Null or invalid input is always stored as an invalid QVariant, whatever the column's type.
    if (v.isNull() || !v.isValid())
        return {};
    QVariant out = v;
    switch (m_columns[col].type) {
    case QMetaType::Int:
        out.convert(QMetaType(QMetaType::Int));
        break;
    case QMetaType::Double:
        out.convert(QMetaType(QMetaType::Double));
        break;
    case QMetaType::QDate:
        // A date-and-time value in a date column keeps only its date.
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
    const int s = m_view[row];
    QVariant nv = coerce(c, v);
    // An equal value with the same nullness neither marks the row nor emits dataChanged, so
    // writing back a loaded value leaves no pending change.
    if (m_rows[s][c] == nv && m_rows[s][c].isNull() == nv.isNull())
        return;
    m_rows[s][c] = nv;
    // Marks belong to storage rows, so they survive filtering and re-sorting.
    m_changed[s].insert(c);
    emit dataChanged(index(row, c), index(row, c));
}

void MemTable::setValue(const QString &column, const QVariant &v) { setValue(m_current, column, v); }

int MemTable::append()
{
    // The new, all-null row goes at the end of the view without rebuildView, so it stays there
    // regardless of the filter or sort until the next filter or sort change.
    const int row = int(m_view.size());
    beginInsertRows({}, row, row);
    m_rows.push_back(QVector<QVariant>(m_columns.size()));
    m_changed.push_back({});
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
    const int s = m_view[m_current];
    // Removing from storage shifts the later indices, so the view is rebuilt rather than patched.
    m_rows.removeAt(s);
    m_changed.removeAt(s);
    rebuildView();
    endResetModel();
    // The cursor keeps its position, so the next row moves into it. Deleting the last row moves
    // the cursor to the new last row; deleting the only row leaves the table empty through
    // first().
    if (m_current >= m_view.size())
        m_current = int(m_view.size()) - 1;
    if (m_current < 0)
        first();
    else
        setCurrentRow(m_current);
}

bool MemTable::isModified(int row) const { return row >= 0 && row < m_view.size() && !m_changed[m_view[row]].isEmpty(); }

bool MemTable::hasPendingChanges() const
{
    return std::any_of(m_changed.begin(), m_changed.end(), [](const QSet<int> &s) { return !s.isEmpty(); });
}

bool MemTable::locate(const QString &column, const QVariant &v, bool caseInsensitive, bool partial)
{
    const int c = columnIndex(column);
    if (c < 0)
        return false;
    // Text matching is used for string columns, or whenever case-insensitive or partial matching
    // is asked for. Partial "AB" matches "ABC"; case-insensitive "ab" matches "AB".
    const bool textual = m_columns[c].type == QMetaType::QString || caseInsensitive || partial;
    const QString want = v.toString();
    for (int r = 0; r < m_view.size(); ++r) {
        const QVariant &cell = m_rows[m_view[r]][c];
        bool match;
        if (textual) {
            const QString have = cell.toString();
            const auto cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            match = partial ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
        } else if (m_columns[c].type == QMetaType::Int || m_columns[c].type == QMetaType::Double) {
            // Numbers compare as doubles, so an Int 5 matches 5.0. A null cell never matches.
            match = !cell.isNull() && cell.toDouble() == v.toDouble();
        } else {
            match = cell == v;
        }
        // The first matching view row becomes current; with no match, the cursor stays where it
        // was.
        if (match)
            return setCurrentRow(r);
    }
    return false;
}

void MemTable::setFilter(std::function<bool(const MemTable &, int)> accept)
{
    beginResetModel();
    m_filter = std::move(accept);
    rebuildView();
    endResetModel();
    first();
}

void MemTable::clearFilter() { setFilter({}); }

void MemTable::sortBy(const QString &columns)
{
    beginResetModel();
    // The sort spec is a list of column names separated by ";", each optionally followed by
    // "DESC", for example "NOME;PRECO DESC". Unknown names are skipped.
    m_sort = columns;
    rebuildView();
    endResetModel();
    first();
}

QVariant MemTable::storageValue(int storageRow, const QString &column) const
{
    const int c = columnIndex(column);
    return c < 0 ? QVariant() : m_rows[storageRow][c];
}

void MemTable::rebuildView()
{
    m_view.clear();
    // The view holds the filtered storage indices in storage order, and keeps that order when
    // there is no sort spec.
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_filter || m_filter(*this, i))
            m_view.push_back(i);
    if (m_sort.trimmed().isEmpty())
        return;
    struct Key { int col; bool desc; };
    QVector<Key> keys;
    for (const QString &part : m_sort.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        const int c = columnIndex(words.value(0));
        if (c >= 0)
            keys.push_back({c, words.size() > 1 && words[1].compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0});
    }
    // stable_sort keeps storage order among rows that are equal on every key.
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (const Key &k : keys) {
            const QVariant &va = m_rows[a][k.col], &vb = m_rows[b][k.col];
            int cmp;
            // A null sorts before any value in ascending order and after every value with DESC.
            if (va.isNull() || vb.isNull())
                cmp = va.isNull() == vb.isNull() ? 0 : (va.isNull() ? -1 : 1);
            else
                switch (m_columns[k.col].type) {
                case QMetaType::Int:
                case QMetaType::Double:
                    cmp = va.toDouble() < vb.toDouble() ? -1 : (va.toDouble() > vb.toDouble() ? 1 : 0);
                    break;
                case QMetaType::QDate:
                    cmp = va.toDate() < vb.toDate() ? -1 : (va.toDate() > vb.toDate() ? 1 : 0);
                    break;
                default:
                    // Strings use QString::compare's default case-sensitive ordering of UTF-16
                    // units.
                    cmp = va.toString().compare(vb.toString());
                }
            if (cmp != 0)
                return k.desc ? cmp > 0 : cmp < 0;
        }
        return false;
    });
}

int MemTable::applyUpdates(const QSqlDatabase &db, const QString &table, const QString &keyColumn)
{
    const int key = columnIndex(keyColumn);
    // A missing key column throws before anything is written or cleared.
    if (key < 0)
        throw DbError(QStringLiteral("Coluna %1 ausente").arg(keyColumn));
    int written = 0;
    for (int s = 0; s < m_rows.size(); ++s) {
        if (m_changed[s].isEmpty())
            continue;
        QList<int> cols = m_changed[s].values();
        std::sort(cols.begin(), cols.end());
        // The update never sets the key. A row whose only change was the key gets no statement,
        // but its marks are still cleared.
        cols.removeAll(key);
        if (!cols.isEmpty()) {
            QStringList sets;
            for (int c : cols)
                sets << m_columns[c].name + QStringLiteral(" = ?");
            QSqlQuery q(db);
            q.prepare(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                      + QStringLiteral(" where ") + m_columns[key].name + QStringLiteral(" = ?"));
            for (int c : cols) {
                const QVariant &v = m_rows[s][c];
                // A null is bound as a null of the column's type, for example a null Double.
                q.addBindValue(v.isNull() ? QVariant(QMetaType(m_columns[c].type)) : v);
            }
            q.addBindValue(m_rows[s][key]);
            // On the first failure DbError propagates. Rows already written have had their marks
            // cleared; this row and the later ones keep theirs.
            if (!q.exec() || q.lastError().isValid())
                throw DbError(q.lastError().text());
            ++written;
        }
        m_changed[s].clear();
    }
    // Returns the number of UPDATE statements run, not the number of rows the database changed.
    return written;
}

void MemTable::discardChanges()
{
    // Only the marks are dropped; the edited values stay in memory as they were edited.
    for (auto &c : m_changed)
        c.clear();
}

int MemTable::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_view.size()); }
int MemTable::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant MemTable::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(idx.row(), idx.column());
    // EditRole returns the stored value, not the formatted text.
    if (role == Qt::EditRole)
        return m_rows[m_view[idx.row()]][idx.column()];
    if (role == Qt::TextAlignmentRole) {
        const auto t = m_columns[idx.column()].type;
        if (t == QMetaType::Int || t == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

bool MemTable::setData(const QModelIndex &idx, const QVariant &v, int role)
{
    if (!idx.isValid() || role != Qt::EditRole)
        return false;
    // Returns true even when setValue ignored the write.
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
    // Cells are flagged editable, but the grid AddGrid builds turns editing off with
    // NoEditTriggers.
    return idx.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable) : Qt::NoItemFlags;
}

} // namespace vx
