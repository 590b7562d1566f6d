#pragma once
// vx::MemTable: the in-memory table behind every working set, report result and document line
// list. Rows are loaded in full from a cursor that is then closed, so no Firebird transaction
// stays open while a screen is. Edits stay in the table until a screen confirms; they are then
// written back by key, one statement per changed or new row.
#include "base/Errors.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMetaType>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace vx {

// A row of a working set that no longer exists in its table (deleted at another workstation):
// writing it back changed nothing.
class RowGone : public DbError {
public:
    RowGone(const QString &message, QVariant key) : DbError(message), m_key(std::move(key)) {}
    const QVariant &key() const { return m_key; }   // the row's key, as it was read
private:
    QVariant m_key;
};

class MemTable : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString name;                  // upper case
        QMetaType::Type type = QMetaType::QString;   // Int, LongLong, Double, QString, QDate, QTime, QDateTime, QByteArray, Bool
        QString caption;               // grid header; the name when empty
        QString displayFormat;         // FormatFloat mask for numbers, "dd/mm/yy" default for dates
    };

    // What the table loads from: a cursor read once, first to last (the database's, in core).
    class RowSource {
    public:
        virtual ~RowSource() = default;
        virtual QVector<Column> columns() const = 0;
        virtual bool next() = 0;                    // false at the end
        virtual QVariant value(int column) const = 0;   // invalid for null
    };

    // A row to write back, in storage order: an appended one with every value, or a changed one
    // with its values (nulls typed as their column's), the columns changed and the key it was
    // read with.
    struct PendingRow {
        bool appended = false;
        QVariantList values;
        QList<int> changed;
        QVariant key;
    };

    // What the user changed in one row: its key (null for a row not yet written) and values.
    struct PendingEdit {
        QVariant key;
        QHash<QString, QVariant> values;
    };

    explicit MemTable(QObject *parent = nullptr);

    // Structure
    void defineColumns(const QVector<Column> &columns);
    void addColumn(const QString &name, QMetaType::Type type, const QString &displayFormat = {});
    int columnIndex(const QString &name) const;    // -1 when missing; case-insensitive
    bool hasColumn(const QString &name) const { return columnIndex(name) >= 0; }
    const QVector<Column> &columns() const { return m_columns; }
    void setCaption(const QString &column, const QString &caption);
    void setDisplayFormat(const QString &column, const QString &mask);

    // Replaces the rows with every row of the source (columns taken from it when none are
    // defined); pending changes go. The cursor is on the first row.
    void load(RowSource &source);
    // The same from values a screen computed, each row in the order of columns().
    void loadRows(QVector<QVector<QVariant>> rows);
    void clear();                      // rows only

    // Cursor over the visible rows (filter and sort applied)
    int count() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    int currentRow() const { return m_current; }
    bool setCurrentRow(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof || m_view.isEmpty(); }
    bool bof() const { return m_bof || m_view.isEmpty(); }

    // Values of the current row (or of a visible row)
    QVariant value(const QString &column) const;
    QVariant value(int row, const QString &column) const;
    bool isNull(const QString &column) const;
    QString text(const QString &column) const;     // null -> ""; numbers in general format
    double number(const QString &column) const;    // null -> 0
    int integer(const QString &column) const;      // null -> 0
    qint64 integer64(const QString &column) const; // null -> 0
    QString displayText(int row, int col) const;   // with the column's display format

    // Editing: changes are pending until written back (or discarded)
    void setValue(const QString &column, const QVariant &value); // current row
    void setValue(int row, const QString &column, const QVariant &value);
    // Sets a column in every stored row as if it had been loaded so (nothing pending): for the
    // working columns a screen computes over a whole set. The view is not filtered or sorted again.
    void fillColumn(const QString &column, const std::function<QVariant(int storageRow)> &value);
    int append();                      // new row at the end, becomes current; returns its index
    void deleteCurrent();              // removes the row from the set (not from the database)
    bool isModified(int row) const;    // changed or appended
    bool isAppended(int row) const;
    bool hasPendingChanges() const;
    QStringList changedColumns(int row) const;

    // Pending edits by key, to carry them over a reload (the rows read again keep what the user
    // changed in them; appended rows come back appended).
    QVector<PendingEdit> pendingEdits(const QString &keyColumn = QStringLiteral("ID")) const;
    void reapply(const QVector<PendingEdit> &edits, const QString &keyColumn = QStringLiteral("ID"));

    // Locate: first visible row whose column equals value (texts compared case-insensitively
    // when asked); it becomes current. Returns false and keeps the cursor when none matches.
    bool locate(const QString &column, const QVariant &value, bool caseInsensitive = false, bool partial = false);

    // Filter and sort over the loaded rows
    void setFilter(std::function<bool(const MemTable &, int storageRow)> accept);
    void clearFilter();
    // "COL1;COL2" or "COL1 DESC;COL2"; texts compare as texts, numbers as numbers, nulls first.
    void sortBy(const QString &columns);

    // Storage access for filters and reports
    QVariant storageValue(int storageRow, int col) const { return m_rows[storageRow].values[col]; }
    QVariant storageValue(int storageRow, const QString &column) const;
    int storageIndex(int viewRow) const { return m_view[viewRow]; }

    // The rows changed or appended since loading (or the last acceptChanges()), the key being
    // column `keyColumn`. They stay pending: acceptChanges() once the transaction that wrote them
    // commits, so a rolled-back write can be tried again.
    QVector<PendingRow> pendingRows(int keyColumn) const;
    void acceptChanges();
    // Every pending change goes: changed values return to what was loaded, appended rows go.
    void discardChanges();

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void currentRowChanged(int row);

private:
    struct Row {
        QVector<QVariant> values;
        QHash<int, QVariant> original;   // loaded value of each changed column
        bool appended = false;
    };

    void rebuildView();
    void reindex();
    void keepCursorInRange();   // after rows went: the same row number, or the last
    QVariant coerce(int col, const QVariant &v) const;
    int storageRowOfKey(int keyCol, const QVariant &key) const;

    QVector<Column> m_columns;
    QHash<QString, int> m_index;                // upper-case name -> column
    QVector<Row> m_rows;                        // storage
    QVector<int> m_view;                        // visible storage rows, in order
    std::function<bool(const MemTable &, int)> m_filter;
    QString m_sort;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace vx
