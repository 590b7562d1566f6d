#pragma once
// autobackup (store): what the database remembers of the automatic backups, the one row (ID 1) of
// BACKUP_AUTOMATICO. The backup program opens its own connection, so every call names it; the
// table is made on first use, since the backup may run before any workstation has started.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace fb {
class Connection;
class Transaction;
} // namespace fb

namespace autobackup {

struct State {
    bool known = false;            // the table exists
    QDate day;                     // the day of the last successful backup
    QDateTime created;             // when the first run set it up
    QDateTime lastBackup;          // last successful backup
    QString lastFile;
    QString workstation;           // who made it
    QDateTime resultAt;            // the last attempt
    QString result;                // "OK" or why it failed
    QDateTime lastVerified;        // last successful verify
    QString verifyResult;
    bool lastFailed() const { return resultAt.isValid() && result != QStringLiteral("OK"); }
};

// The table and its row, made when missing (another workstation making them at the same moment
// is no failure). Throws DbError.
void EnsureStateRow(fb::Connection &c, const QDateTime &now);
// The row as it stands; not known when the table is missing.
State ReadStateRow(fb::Connection &c);
// Locks the row in `tx` (the election: whoever holds it makes the day's backup) and returns the
// day of the last successful backup. A row another workstation holds throws a conflict.
QDate LockStateRow(fb::Connection &c, fb::Transaction &tx);
// The day's backup done, written in `tx`.
void RecordBackup(fb::Connection &c, fb::Transaction &tx, const QDateTime &now, const QString &file,
                  const QString &workstation);
// A failed attempt, in a unit of its own.
void RecordFailure(fb::Connection &c, const QDateTime &now, const QString &why, const QString &workstation);
// The weekly verification: passed (when and what), or what failed.
void RecordVerified(fb::Connection &c, const QDateTime &now, const QString &result);
void RecordVerifyFailure(fb::Connection &c, const QString &result);

} // namespace autobackup
