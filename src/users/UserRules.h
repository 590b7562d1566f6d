#pragma once
// users: the rules of the users table TRAMELA (login match, rights mask, user rows), as plain
// functions of texts and the database.
#include "data/UserStore.h"
#include "base/Errors.h"

#include <QString>
#include <QVector>
#include <stdexcept>

namespace vx {
class MemTable;
}

namespace users {

// Longest name TRAMELA.NOME holds.
inline constexpr int kNameWidth = 15;

// The rights boxes from top to bottom carry these bits; 128, "Sugestão de Compra", is this
// program's own (an older workstation's user screen shows the first seven and, on confirming a
// user there, drops it).
inline constexpr int kRightBits[8] = {1, 2, 4, 8, 16, 32, 64, 128};
inline constexpr int kRightCount = 8;

// Sum of the bits whose box is ticked; a null or missing mask counts as 0 when loading.
int MaskFromTicks(const QVector<bool> &ticked);
QVector<bool> TicksFromMask(int mask);

// Loads every user into `users`; the users query is left closed.
void LoadUsers(vx::MemTable &users);

// Draws an id from the generator SENHA and inserts a row holding only that id.
qint64 InsertBlankUser();

// Thrown when a name does not fit TRAMELA.NOME; nothing is written.
class NameTooLong : public std::runtime_error {
public:
    NameTooLong() : std::runtime_error("name too long") {}
};

// Writes the current user's pending NOME and MASTER, the typed password (hashed; blanks keep
// the stored one) and the rights mask, in one unit. A name that does not fit throws NameTooLong
// before anything is written; a user deleted at another workstation throws vx::RowGone.
void SaveUser(vx::MemTable &users, const QString &typedPassword, int mask);

void DeleteUser(qint64 id);

// Rows made by "&Novo" and never named.
void DeleteUnnamedUsers();

// The one check of a typed name and password, for the login, the re-authentication and the
// tools that ask for a user: every user whose NOME and SENHA match (trimmed, case-insensitive),
// in the table's order; a row with no name is nobody's. A row that still holds a plain password
// is rewritten as a hash.
// Failures are counted by name in the database, so another start or another workstation does
// not begin afresh: after kFreeFailures of them in a day each further check of that name waits
// LoginDelaySeconds since the latest, and one asked sooner throws TooManyAttempts without
// looking at the password. A match clears the name's count.
QVector<UserRow> MatchingUsers(const QString &typedName, const QString &typedPassword);

inline constexpr int kFreeFailures = 4;
// 0 below kFreeFailures; then 30 s, doubling with each failure, up to 15 min.
int LoginDelaySeconds(int failures);
// "30 segundos", "1 minuto", "8 minutos": a wait as the user reads it, rounded up.
QString WaitText(int seconds);

class TooManyAttempts : public vx::Error {
public:
    explicit TooManyAttempts(int waitSeconds);
    int waitSeconds() const { return m_wait; }

private:
    int m_wait;
};

} // namespace users
