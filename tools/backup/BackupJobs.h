#pragma once
// The work of vardenix-backup: backup, restore and verify of the database this workstation uses.
// The window and the command line both call these.
#include "firebird/FirebirdService.h"

#include <QDateTime>
#include <QString>
#include <QVector>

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
// folder. Created when missing.
QString BackupFolder();

// "ESTFBTRAMELA22_AAAAMMDD_HHMMSS.fbk" (with a suffix such as "_antes-da-restauracao").
QString BackupFileName(const QDateTime &when, const QString &suffix = QString());

// Writes the backup into `folder` under a dated name; a failure leaves no file behind.
// Returns the file's path. `when` names the file (default: now).
QString Backup(const DatabaseInUse &db, const QString &folder, const fb::Progress &progress = {},
               const QString &suffix = QString(), const QDateTime &when = QDateTime());

// Restores `backupFile` into `newFile` (on the database's engine). Never overwrites: an existing
// file is refused.
void RestoreIntoNewFile(const DatabaseInUse &db, const QString &backupFile, const QString &newFile,
                        const fb::Progress &progress = {});

// Replaces the database in use by `backupFile`, after a safety backup of it into `folder`.
// Returns the safety backup's path. Fails (and replaces nothing) while anyone is connected.
QString ReplaceDatabase(const DatabaseInUse &db, const QString &backupFile, const QString &folder,
                        const fb::Progress &progress = {});

struct TableCount {
    QString table;
    qint64 source = 0;
    qint64 restored = 0;
};
struct Verification {
    QVector<TableCount> tables;
    bool ok() const;
    QString report() const;   // one line per table, Portuguese
};

// Restores `backupFile` into a temporary file of this workstation and compares every table's
// row count with the database in use.
Verification Verify(const DatabaseInUse &db, const QString &backupFile, const fb::Progress &progress = {});

// Row counts of every user table of a database (connect string as a connection opens it).
QVector<QPair<QString, qint64>> CountRows(const QString &connectString);

} // namespace backup
