#pragma once
#include <QString>
#include <functional>

class NamedQuery;

// Walks every row of an open users query from the first and calls onMatch for each row whose
// NOME and SENHA match the typed name and password (trimmed, case-insensitive). A row that
// still holds a plain password is rewritten as a hash once the walk is over.
// Returns the number of matching rows.
int WalkMatchingUsers(NamedQuery &users, const QString &typedName, const QString &typedPassword,
                      const std::function<void(NamedQuery &row)> &onMatch);
