#pragma once
// fb::Service: backup and restore through Firebird's service manager (the API gbak uses).
// The backup stream travels through the service connection, so the .fbk lands on this
// workstation whether the database is a local file or lives on a server.
#include <QString>

#include <functional>

namespace fb {

struct ServiceTarget {
    QString server;     // "" for the embedded engine, else "host[/port]"
    QString user;
    QString password;
};

// Called with the bytes done so far; return false to cancel.
using Progress = std::function<bool(qint64 bytesDone)>;

// Writes an online backup of `database` (the path as the server sees it) into `backupFile`.
// Throws fb::Error (or vx::DbError for a file that cannot be written).
void BackupDatabase(const ServiceTarget &target, const QString &database, const QString &backupFile,
                    const Progress &progress = {});

// Restores `backupFile` (a file of this workstation) into `database`, a new file unless
// `replace`. Throws fb::Error.
void RestoreDatabase(const ServiceTarget &target, const QString &backupFile, const QString &database, bool replace,
                     const Progress &progress = {});

} // namespace fb
