#pragma once
// vx::report::ReportDataSource: the rows a report reads, first to last.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vx::report {

// The text a bound column shows when no mask is given: general number form with the
// decimal comma, short dates "dd/MM/yy", a time only when it is not midnight.
QString defaultDisplayText(const QVariant &value);

// A forward-only cursor the layout reads once, first to last. The engine never copies it.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // A column that does not exist reads as an invalid QVariant (printed empty, summed as 0).
    virtual QVariant value(const QString &column) const = 0;
    // The column's own display form; sources with display formats per column override this.
    virtual QString displayText(const QString &column) const { return defaultDisplayText(value(column)); }
    // Lets footers see the last row of their group after the cursor has moved on; a source that
    // cannot list its columns still gets the columns the report's items are bound to.
    virtual QStringList columnNames() const { return {}; }
    // A source that can read a row it has passed again numbers its rows (-1: it cannot). The
    // layout then keeps the last row's number for footers instead of copying each row's cells.
    virtual int position() const { return -1; }
    virtual QVariant valueAt(int position, const QString &column) const;
    virtual QString displayTextAt(int position, const QString &column) const;
};

// What a band sees: the current row, or for group footers and the summary the last row printed.
class RowView {
public:
    virtual ~RowView() = default;
    virtual bool valid() const = 0;
    virtual QVariant value(const QString &column) const = 0;
    virtual QString displayText(const QString &column) const = 0;
};

} // namespace vx::report
