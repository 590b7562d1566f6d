#pragma once
// Schema, UpgradeSchema: creating a database file and bringing an older one up to date.
#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Connection;
}

// Creating a database file (vardenix-initdb and the test fixtures; the program itself creates
// no tables) and bringing an older database up to date at every start.
namespace Schema {

// The statements of db/schema.sql, in order.
QStringList statements();
// The statements of a script with one statement per ";" at a line's end; "--" lines left out.
QStringList splitStatements(const QString &script);

// Creates an empty database file with the Firebird client library; QIBASE cannot.
// Throws vx::DbError. Refuses a file that exists.
void createDatabaseFile(const QString &path, const QString &user, const QString &password);

// Runs the schema statements on an open connection. Throws vx::DbError.
void createTables(fb::Connection &db);

// The widest user name TRAMELA.NOME holds.
inline constexpr int MasterNameWidth = 15;

// Creates the file, its tables and rows, and the first master user (password hashed).
// With demo, adds a small believable shop. A failure after the file was made removes that file;
// a file that was there already (or appears meanwhile) is refused and left as it is.
void createDatabase(const QString &path, const QString &user, const QString &password,
                    const QString &masterName, const QString &masterPassword, bool demo);

// The demo shop: company, groups, cost centres, clients, suppliers, products and ledger lines.
void insertDemoData(fb::Connection &db);

// The indexes the program's searches need: those of db/schema.sql, and one on the ledger's and
// the products' ID, which an older database has no key for. An older database may have none of
// them; the program works without, only slower, and the old program is not affected by them.
// Returns the CREATE INDEX statements of those with no active index on the same first column.
QStringList MissingSearchIndexes(fb::Connection &db);
// Runs each statement in a transaction of its own. One the engine refuses (another workstation
// holds the table) is written to the log and left for the next start. `done` is told after
// each. Returns how many were made.
int CreateSearchIndexes(fb::Connection &db, const QStringList &statements, const std::function<void(int)> &done = {});

// FALHAS_LOGIN: one row for each failed check of a user's name and password, which the
// program's own login and re-authentication count; older workstations never read it. Creates it
// when missing (two workstations at once included). False when the database refuses: the log
// says why, once, and logins go on without the count.
bool EnsureLoginFailureTable();

} // namespace Schema

// The start-up upgrade: eight probes of rdb$relation_fields on the query Atualiza, an ALTER on
// Atualiza2 for each column that is missing; then TRAMELA.SENHA is widened so a hash fits, and
// the table of failed logins and the program's own tables that are missing are made
// (Schema::CreateOwnTables). A refusal is told in Portuguese, the engine's words after
// "Mensagem do banco de dados"; the failed-logins table's own refusal only goes to the log.
void UpgradeSchema();
