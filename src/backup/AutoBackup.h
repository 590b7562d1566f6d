#pragma once
// The day's automatic backup: one workstation (or the server's timer) elected through the database,
// rotation of the files it named, a weekly verify, and backup.log beside the backups.
#include "backup/BackupJobs.h"
#include "data/AutoBackupStore.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>
#include <optional>

namespace backup {

// SetupBackup.Ini: line 1 the folder, line 2 the daily backups kept, line 3 the monthly ones.
struct AutoSettings {
    QString folder;
    int daily = 7;
    int monthly = 12;
    bool enabled() const { return daily > 0; }
};
AutoSettings ReadAutoSettings();

// "ESTFBTRAMELA22_AAAAMMDD_HHMMSS_automatico.fbk": the only files rotation ever deletes.
QString AutoFileName(const QDateTime &when);
std::optional<QDateTime> AutoFileTime(const QString &fileName);

// Keeps the newest backup of each of the last `daily` days and the first backup of each of the
// last `monthly` months; deletes the other automatic backups. Returns the names deleted.
QStringList Rotate(const QString &folder, int daily, int monthly);

// backup.log: one line per backup or verification, "data | operação | arquivo | tamanho | resultado".
QString LogFile(const QString &folder);
void AppendLog(const QString &folder, const QDateTime &when, const QString &operation, const QString &file,
               qint64 size, const QString &result);

// What the database remembers of the automatic backups.
using AutoState = autobackup::State;
AutoState ReadState(const QString &connectString);

struct AutoJobs {
    // Writes a backup dated `when` into the folder; returns its path. Default: Backup().
    std::function<QString(const DatabaseInUse &, const QString &folder, const QDateTime &when, const fb::Progress &)> backup;
    // Default: Verify().
    std::function<Verification(const DatabaseInUse &, const QString &file, const fb::Progress &)> verify;
};

enum class Outcome { Disabled, Skipped, Done, Failed };
struct AutoResult {
    Outcome outcome = Outcome::Skipped;
    QString file;
    QString message;               // Portuguese: what happened
    bool verified = false;         // a verify ran and passed
    bool verifyFailed = false;     // a verify ran and did not pass
};

// The day's work, at `now`: elect (a locked row of BACKUP_AUTOMATICO, so two workstations make
// one backup), back up, rotate, verify once a week, log. `cancel` stops a running backup (the
// program is closing); nothing half-written stays. Never throws.
AutoResult RunAutomatic(const DatabaseInUse &db, const AutoSettings &settings, const QDateTime &now,
                        const std::atomic_bool *cancel = nullptr, const AutoJobs &jobs = {});

// What a login shows once, Portuguese; empty when all is well: the last automatic backup failed,
// or the last verified one is more than 7 days old.
QString LoginNotice(const AutoState &state, const AutoSettings &settings, const QDateTime &now);

// The status line's text after a run: when the last backup was made.
QString StatusText(const AutoState &state);

} // namespace backup
