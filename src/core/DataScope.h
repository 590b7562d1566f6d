#pragma once
// The data scopes every screen and rule reads and writes through, and the one place a
// database refusal becomes Portuguese.
#include "platform/Errors.h"

#include <QString>

namespace vx {
class MemTable;
}

// Puts `sql` into the named shared query (left closed, so no transaction stays open) and loads
// the working set from the same statement.
void LoadWorkingSet(vx::MemTable &set, const QString &queryName, const QString &sql);

// A row of the working set that no longer exists in the table (deleted at another workstation).
class RowGone : public vx::DbError {
public:
    using DbError::DbError;
};

// Writes the pending rows of a working set back by ID. A row that is gone from the table is
// reported as RowGone rather than counted as written; other refusals come as DbError.
void WritePendingRows(vx::MemTable &set, const QString &table);

// The user's message for a write the database refused: what was not saved, why in plain
// Portuguese, and the database's own words for support.
QString RefusalMessage(const QString &what, const vx::DbError &error);

