#pragma once
// registers: the rules of the small registers (groups, cost centres, clients, suppliers).
// Plain functions of texts and the database, so they can be driven without a screen.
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

} // namespace registers
