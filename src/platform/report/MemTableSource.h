#pragma once
// vx::report::MemTableSource: an in-memory table as a report's data.

#include "ReportDataSource.h"

namespace vx {
class MemTable;
}

namespace vx::report {

// Reads an in-memory table in its current order (filter and sort applied), with each
// column's display format. The table's cursor moves; its rows are not copied.
class MemTableSource : public ReportDataSource {
public:
    explicit MemTableSource(MemTable &table) : m_table(table) {}
    void first() override;
    bool eof() const override;
    void next() override;
    QVariant value(const QString &column) const override;
    QString displayText(const QString &column) const override;
    QStringList columnNames() const override;
    int position() const override;
    QVariant valueAt(int position, const QString &column) const override;
    QString displayTextAt(int position, const QString &column) const override;

private:
    MemTable &m_table;
};

} // namespace vx::report
