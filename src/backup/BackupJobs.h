#pragma once
// The work of vardenix-backup: backup, restore and verify of the database this workstation uses.
// The window and the command line both call these.
#include "firebird/FirebirdService.h"
#include "base/Errors.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

class TLogon;

namespace backup {

struct DatabaseInUse {
    fb::ServiceTarget target;   // the engine that holds it: embedded, or the server of SetupRede.Ini
    QString path;               // as that engine sees it
    QString connectString() const;   // what a connection opens: path, or server:path
    QString describe() const;        // for the user
};

// The database the program opens on this workstation (SetupRede.Ini, SetupBanco.Ini).
DatabaseInUse CurrentDatabase();

// Where backups go: line 1 of SetupBackup.Ini beside SetupBanco.Ini, else Backup in the system's
// folder. Created when missing (see PrepareBackupFolder).
QString BackupFolder();

// "ESTFBTRAMELA22_AAAAMMDD_HHMMSS.fbk" (with a suffix such as "_antes-da-restauracao").
QString BackupFileName(const QDateTime &when, const QString &suffix = QString());

// Writes the backup into `folder` under a dated name, readable by this user only, with its record
// of contents beside it; a failure leaves no file behind. Returns the file's path. `when` names
// the file (default: now).
QString Backup(const DatabaseInUse &db, const QString &folder, const fb::Progress &progress = {},
               const QString &suffix = QString(), const QDateTime &when = QDateTime());

// Restores `backupFile` into `newFile` (on the database's engine). Never overwrites: an existing
// file is refused.
void RestoreIntoNewFile(const DatabaseInUse &db, const QString &backupFile, const QString &newFile,
                        const fb::Progress &progress = {});

// Replaces the database in use by `backupFile`, after a safety backup of it into `folder`.
// Returns the safety backup's path. Fails (and replaces nothing) while anyone is connected.
// Callers first re-authenticate a master user (RequireMaster, or the program's dialog).
QString ReplaceDatabase(const DatabaseInUse &db, const QString &backupFile, const QString &folder,
                        const fb::Progress &progress = {});

// What a backup holds, written beside it when it is made ("<backup>.conteudo"): its size and
// SHA-256, and the records the backup service reported writing for each table (not known for a
// backup a server sent here).
struct Contents {
    qint64 size = -1;
    QByteArray sha256;   // hex
    bool counted = false;
    QVector<QPair<QString, qint64>> tables;
};
QString ContentsFile(const QString &backupFile);
std::optional<Contents> ReadContents(const QString &backupFile);
void WriteContents(const QString &backupFile, const Contents &contents);
QByteArray FileSha256(const QString &file);   // hex; empty when it cannot be read

struct TableCount {
    QString table;
    qint64 source = -1;     // records the backup wrote (-1: not known, or not in the record)
    qint64 restored = -1;   // rows of the restored copy (-1: not in the copy)
};
struct Verification {
    bool recorded = false;       // the backup has its record of contents
    bool counted = false;        // ... with the records written per table
    bool intact = true;          // size and SHA-256 as recorded (true when there is no record)
    QVector<TableCount> tables;
    QStringList faults;          // the engine's validation of the restored copy
    bool ok() const;
    QStringList problems() const;   // Portuguese, one per fault found
    QString report() const;         // one line per table, then the checks, Portuguese
    QString summary() const;        // the outcome in one Portuguese paragraph
};

// Restores `backupFile` into a temporary file of this workstation, counts every table of the copy
// against the records the backup wrote (its record of contents), checks the file is the one
// written, and has the engine validate the copy. A backup without a record (an older one, or one
// from elsewhere) is checked by the restore and the validation alone. The live database is never
// compared: whatever it holds now, a sound backup stays sound. Throws when the restore fails.
Verification Verify(const DatabaseInUse &db, const QString &backupFile, const fb::Progress &progress = {});

// What went wrong, in Portuguese, for the user: the reason, what to do, and the engine's own
// words after "Mensagem do banco de dados".
QString Explain(const vx::Error &error);

// The data module the re-authentication reads the users through, opened on the database in use
// while this lives (one already open on it is used as it is).
class UsersDatabase {
public:
    explicit UsersDatabase(const DatabaseInUse &db);   // throws vx::DbError, Portuguese
    ~UsersDatabase();
    UsersDatabase(const UsersDatabase &) = delete;
    UsersDatabase &operator=(const UsersDatabase &) = delete;

private:
    std::unique_ptr<TLogon> m_own;
};

// The program's re-authentication of a master user, for the command line: the user's name and
// password checked against the users of the database in use as the program checks them. Throws
// vx::DbError (Portuguese) for a wrong name or password and for a user who is not a master.
void RequireMaster(const DatabaseInUse &db, const QString &name, const QString &password);

// Where a backup folder is made: 0700 when this program makes it (the default folder is
// tightened when it already exists). Throws vx::DbError when it cannot be made.
void PrepareBackupFolder(const QString &folder);

// Row counts of every user table of a database (connect string as a connection opens it).
QVector<QPair<QString, qint64>> CountRows(const QString &connectString);

} // namespace backup
