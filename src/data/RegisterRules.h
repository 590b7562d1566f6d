#pragma once
// registers: the rules of the small registers (groups, cost centres, clients, suppliers).
// Plain functions of texts and the database, so they can be driven without a screen.
#include "base/Errors.h"
#include "data/GroupStore.h"

#include <QString>
#include <optional>

namespace registers {

// A code box read as a register code: decimal digits with an optional sign that fit the
// INTEGER column. Anything else ("X1", "1,5", "$1F", "") has no code.
std::optional<int> WholeCode(const QString &text);

// Registers of numbered names: groups (TIPOS) and cost centres (GENERO).
using NumberedNames = groups::NumberedNames;

// "Confirme": a code that is no whole number counts as 0; an existing code is renamed, a new
// one inserted. Returns the code written.
int ConfirmNumberedName(const NumberedNames &t, const QString &codeText, const QString &name);

} // namespace registers
