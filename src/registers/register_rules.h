#pragma once
// Rules shared by the small registers (groups, cost centres, clients, suppliers), as plain
// functions of texts and the database so they can be driven without a screen.
#include "platform/Errors.h"

#include <QString>
#include <optional>

namespace vx {
class MemTable;
}

namespace registers {

// A code box read as a register code: decimal digits with an optional sign that fit the
// INTEGER column. Anything else ("X1", "1,5", "$1F", "") has no code.
std::optional<int> WholeCode(const QString &text);

// Puts `sql` into the named shared query (left closed, so no transaction stays open) and loads
// the working set from the same statement.
void LoadWorkingSet(vx::MemTable &set, const QString &queryName, const QString &sql);

// Highest CODIGO of the table, 0 when there is none.
int HighestCode(const QString &table);

// Probe of the whole table, not of a working set.
bool CodeExists(const QString &table, int code);

void DeleteById(const QString &table, int id);

// Registers of numbered names: groups (TIPOS) and cost centres (GENERO).
struct NumberedNames {
    QString table;        // as written in the statements: "tipos", "genero"
    QString nameColumn;   // "nome", "genero"
    QString generator;    // "TIPO", "GENERO"
    int nameWidth = 0;    // the column's width; longer names are cut
};

// "Confirme": a code that is no whole number counts as 0; an existing code is renamed, a new
// one inserted. Returns the code written.
int ConfirmNumberedName(const NumberedNames &t, const QString &codeText, const QString &name);

// A new client or supplier row holding only ID and CODIGO.
void InsertPartyCode(const QString &table, const QString &generator, int code);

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

} // namespace registers
