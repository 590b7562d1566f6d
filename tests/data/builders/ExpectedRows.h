#pragma once
// Builders read as data: a builder's rows, one a line, compared with tests/data/builders/expected/
// <case>.txt. With VX_UPDATE_EXPECTED=1 the files are written from what the builders make
// (read them before committing).
#include "base/MemTable.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace vxtest {

// A value as the expected files show it: numbers with three decimals, dates as dd/mm/yyyy,
// null as "-".
inline QString shown(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("-");
    switch (v.typeId()) {
    case QMetaType::Double: return QString::number(v.toDouble(), 'f', 3);
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default: return v.toString();
    }
}

// The header line, then the table's rows as they stand (filter and order applied).
inline QStringList dump(const vx::MemTable &t, const QStringList &columns)
{
    QStringList out{columns.join(QStringLiteral(" | "))};
    for (int row = 0; row < t.count(); ++row) {
        QStringList cells;
        for (const QString &c : columns)
            cells << shown(t.value(row, c));
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

// Compares the rows with the case's file, or writes the file when asked to.
inline void expectRows(const QString &name, const QStringList &rows)
{
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/data/builders/expected/") + name + QStringLiteral(".txt"));
    if (qEnvironmentVariableIsSet("VX_UPDATE_EXPECTED")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.fileName().toStdString();
        file.write((rows.join(u'\n') + u'\n').toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing " << file.fileName().toStdString()
                                                << " (VX_UPDATE_EXPECTED=1 writes it)";
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString()) << name.toStdString();
}

} // namespace vxtest
