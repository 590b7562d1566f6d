#pragma once
// settings: the company record, the single row of EMPRESA.
#include <QStringList>
#include <QVariantList>

namespace vx {
class MemTable;
}

namespace settings {

// The record's every column, in one row (none when the table is empty).
void LoadCompany(vx::MemTable &copy);

// Writes the given columns of the one row in one unit. A database without the row gets it,
// rather than the values vanishing into an UPDATE of nothing. Refusals reach the caller.
void WriteCompany(const QStringList &columns, const QVariantList &values);

} // namespace settings
