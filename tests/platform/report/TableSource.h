#pragma once

#include "platform/report/ReportDataSource.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// Rows typed in the test, read by the engine as any other source; counts how it is read.
class TableSource : public vx::report::ReportDataSource {
public:
    TableSource(QStringList columns, QList<QVariantList> rows) : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

    void first() override { m_pos = 0; ++firsts; }
    bool eof() const override { return m_pos >= m_rows.size(); }
    void next() override { ++m_pos; ++nexts; }
    QVariant value(const QString &column) const override
    {
        const int c = m_columns.indexOf(column);
        return c < 0 || eof() ? QVariant() : m_rows[m_pos].value(c);
    }
    QStringList columnNames() const override { return m_columns; }

    int firsts = 0;
    int nexts = 0;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
};
