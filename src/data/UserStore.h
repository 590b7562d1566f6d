#pragma once
// users (store): every read and write of the users table TRAMELA. Values are bound, never
// spliced; no other file names the table.
#include <QString>
#include <QVector>

namespace vx {
class MemTable;
}

namespace users {

// One user as the login reads it; a null number is 0.
struct UserRow {
    qint64 id = 0;
    QString name;            // NOME
    QString storedPassword;  // SENHA: a hash, or the plain text of an older installation
    QString master;          // MASTER, "S" or "N"
    int rights = 0;          // CODVEND, the rights mask
};

// Every user, in the table's order.
QVector<UserRow> AllUsers();

// Failed checks of one typed name (FALHAS_LOGIN), timed by the database's clock, which every
// workstation of a shop shares.
struct LoginFailures {
    int count = 0;           // in the last day
    qint64 msSinceLast = 0;  // since the latest of them
};
LoginFailures RecentLoginFailures(const QString &name);
// Adds one, and drops those older than a day (of any name) where no other workstation is at it.
void RecordLoginFailure(const QString &name, const QString &workstation);
void ClearLoginFailures(const QString &name);

// Loads every user into the user screen's working set; no select stays open (it would hold a
// transaction for as long as the screen is shown).
void LoadUserRows(vx::MemTable &users);
// Writes the working set's pending rows as a part of the caller's unit.
void ApplyUserRows(vx::MemTable &users);

void StorePasswordHash(qint64 id, const QString &hash);
// Returns the rows changed: 0 when the user is gone.
qint64 StoreRights(qint64 id, int mask);

// Draws an id from the generator SENHA and inserts a row holding only that id.
qint64 InsertBlankUserRow();
void DeleteUserRow(qint64 id);
// Rows made by "&Novo" and never named.
void DeleteUnnamedUserRows();

} // namespace users
