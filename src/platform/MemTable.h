#pragma once
// The in-memory table behind every working set, report result and document line list.
// Rows are loaded in full from a query, which is then cleared, so no Firebird transaction stays
// open while a screen is. Pending changes are written back by ID, one UPDATE per changed row.
#include <QAbstractTableModel>
#include <QMetaType>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QSqlQuery;

namespace vx {

class MemTable : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString name;                  // upper case
        QMetaType::Type type = QMetaType::QString;
        QString caption;               // grid header; the name when empty
        QString displayFormat;         // FormatFloat mask for numbers, "dd/mm/yy" default for dates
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

    // Loading: all rows of an executed SELECT (columns taken from it when none are defined);
    // the query is cleared afterwards. Throws DbError on a failed fetch.
    void loadFromQuery(QSqlQuery &query);
    void load(const QSqlDatabase &db, const QString &sql);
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
    QString displayText(int row, int col) const;   // with the column's display format

    // Editing
    void setValue(const QString &column, const QVariant &value); // current row
    void setValue(int row, const QString &column, const QVariant &value);
    int append();                      // new row at the end, becomes current; returns its index
    void deleteCurrent();              // removes the row from the set (not from the database)
    bool isModified(int row) const;
    bool hasPendingChanges() const;

    // Locate: first visible row whose column equals value (texts compared case-insensitively
    // when asked); it becomes current. Returns false and keeps the cursor when none matches.
    bool locate(const QString &column, const QVariant &value, bool caseInsensitive = false, bool partial = false);

    // Filter and sort over the loaded rows
    void setFilter(std::function<bool(const MemTable &, int storageRow)> accept);
    void clearFilter();
    // "COL1;COL2" or "COL1 DESC;COL2"; texts compare as texts, numbers as numbers, nulls first.
    void sortBy(const QString &columns);

    // Storage access for filters and reports
    QVariant storageValue(int storageRow, int col) const { return m_rows[storageRow][col]; }
    QVariant storageValue(int storageRow, const QString &column) const;
    int storageIndex(int viewRow) const { return m_view[viewRow]; }

    // Write the changed columns of every changed row back to `table`, matching `keyColumn`.
    // Values are bound, never spliced into the text. Returns the number of rows written;
    // throws DbError when a statement fails (rows written before it stay written).
    int applyUpdates(const QSqlDatabase &db, const QString &table, const QString &keyColumn = QStringLiteral("ID"));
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
    void rebuildView();
    QVariant coerce(int col, const QVariant &v) const;

    QVector<Column> m_columns;
    QVector<QVector<QVariant>> m_rows;          // storage
    QVector<QSet<int>> m_changed;               // changed columns per storage row
    QVector<int> m_view;                        // visible storage rows, in order
    std::function<bool(const MemTable &, int)> m_filter;
    QString m_sort;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace vx
