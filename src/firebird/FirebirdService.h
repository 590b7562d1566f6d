#pragma once
// fb::Service: backup and restore through Firebird's service manager (the API gbak uses).
// The backup stream travels through the service connection, so the .fbk lands on this
// workstation whether the database is a local file or lives on a server.
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace fb {

struct ServiceTarget {
    QString server;     // "" for the embedded engine, else "host[/port]"
    QString user;
    QString password;
};

// Called with the bytes done so far; return false to cancel.
using Progress = std::function<bool(qint64 bytesDone)>;

// The records the backup service reports writing, table by table, in its order. A server
// sending the backup here cannot report them (its verbose mode needs a file of its own).
struct RecordsWritten {
    bool known = false;
    QVector<QPair<QString, qint64>> tables;
};

// Writes an online backup of `database` (the path as the server sees it) into `backupFile`.
// Throws fb::Error (or vx::DbError for a file that cannot be written). `written`, when given,
// receives the service's own count of each table's records.
void BackupDatabase(const ServiceTarget &target, const QString &database, const QString &backupFile,
                    const Progress &progress = {}, RecordsWritten *written = nullptr);

// Restores `backupFile` (a file of this workstation) into `database`, a new file unless
// `replace`. Throws fb::Error.
void RestoreDatabase(const ServiceTarget &target, const QString &backupFile, const QString &database, bool replace,
                     const Progress &progress = {});

// The engine's validation of `database` (every table's pages and indexes, the database left in
// use): the lines that name a fault, without their time; empty when all is sound. Throws fb::Error.
QStringList ValidateDatabase(const ServiceTarget &target, const QString &database);

} // namespace fb
