/*
 * Runs the day's automatic backup and keeps its records. RunAutomatic opens the database and locks
 * the state row, so only the workstation holding it backs up. It then writes the file through the
 * backup job, commits the day, appends to backup.log, rotates old automatic files and, at most
 * weekly, restores and checks the newest one. AutoFileTime parses the file names that Rotate and
 * newestAutoFile depend on. LoginNotice and StatusText turn the stored state, plus the log's last
 * backup failure, into the texts shown at login and in the status line.
 */
#include "backup/AutoBackup.h"

#include "data/AutoBackupStore.h"
#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "base/WorkstationFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTextStream>
#include <map>
#include <set>

namespace backup {

namespace {

// A missing line, a non-number or a negative value gives the fallback, while 0 is kept. For the
// monthly count, "-3" or an absent line gives 12.
int countLine(const QStringList &lines, int i, int fallback)
{
    bool ok = false;
    const int n = lines.value(i).trimmed().toInt(&ok);
    return ok && n >= 0 ? n : fallback;
}

// lastLoggedFailure parses the log's first column back with this same pattern, so the two must
// change together.
QString stamp(const QDateTime &t) { return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }
QString shortStamp(const QDateTime &t) { return t.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")); }

QString sizeText(qint64 bytes)
{
    // A negative size marks a line with no file, such as a failure or a removal, and prints as a
    // dash.
    if (bytes < 0)
        return QStringLiteral("-");
    return QLocale(QLocale::Portuguese, QLocale::Brazil).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// The engine's words stay for support, on one line.
QString oneLine(const QString &s)
{
    QString t = s.simplified();
    // lastLoggedFailure splits log lines on '|', so a pipe in the engine's message would shift the
    // result column.
    t.replace(u'|', u'/');
    return t.left(450);
}

// A note in the state row that does not get written: the log beside the backups still says it.
void record(const std::function<void()> &write)
{
    // Only database errors are swallowed here; any other exception thrown by write still
    // propagates.
    try {
        write();
    } catch (const vx::DbError &) {
    }
}

QString workstationName()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("estação") : host.left(100);
}

QString newestAutoFile(const QString &folder)
{
    QString best;
    QDateTime bestTime;
    // Files are ranked by the time in their name, not by modification time. Names that match the
    // glob but not AutoFileTime's exact pattern are ignored, and an empty string means none was
    // found.
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*_automatico.fbk")}, QDir::Files)) {
        const auto t = AutoFileTime(name);
        if (t && (!bestTime.isValid() || *t > bestTime)) {
            bestTime = *t;
            best = QDir(folder).filePath(name);
        }
    }
    return best;
}

struct LoggedFailure {
    QDateTime when;
    QString reason;
};
// The last backup line of the log, when it is a failure.
std::optional<LoggedFailure> lastLoggedFailure(const QString &folder)
{
    QFile f(LogFile(folder));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString last;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.section(u'|', 1, 1).trimmed() == QStringLiteral("backup"))
            last = line;
    const QString result = last.section(u'|', 4).trimmed();
    // With no backup line, last is empty, and so is result, which is not "OK". The isEmpty test
    // keeps that case from reading as a failure.
    if (last.isEmpty() || result == QStringLiteral("OK"))
        return std::nullopt;
    // An unparseable date gives an invalid time, which LoginNotice ignores.
    return LoggedFailure{QDateTime::fromString(last.section(u'|', 0, 0).trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                         result};
}

} // namespace

AutoSettings ReadAutoSettings()
{
    const QStringList lines = vx::ReadWorkstationLines(vx::Paths::inEstoque(QStringLiteral("SetupBackup.Ini")));
    AutoSettings s;
    s.folder = lines.value(0).trimmed();
    // An empty first line, or no file at all, puts the backups in the Backup folder under Estoque.
    if (s.folder.isEmpty())
        s.folder = vx::Paths::inEstoque(QStringLiteral("Backup"));
    s.daily = countLine(lines, 1, 7);
    s.monthly = countLine(lines, 2, 12);
    return s;
}

QString AutoFileName(const QDateTime &when)
{
    return BackupFileName(when, QStringLiteral("_automatico"));
}

std::optional<QDateTime> AutoFileTime(const QString &fileName)
{
    // The pattern is anchored at both ends, so ".fbk.parcial" leftovers and backups with other
    // suffixes never match, and rotation never deletes them.
    static const QRegularExpression re(QStringLiteral("^ESTFBTRAMELA22_(\\d{8}_\\d{6})_automatico\\.fbk$"));
    const auto m = re.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    // Eight digits can still form an impossible date, such as month 13, which fromString rejects.
    const QDateTime t = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd_HHmmss"));
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QStringList Rotate(const QString &folder, int daily, int monthly)
{
    // Files are keyed by the time in their name and walked oldest first. newestOfDay therefore
    // ends with each day's last file, and try_emplace keeps each month's first.
    std::map<QDateTime, QString> files;   // oldest first
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*_automatico.fbk")}, QDir::Files))
        if (const auto t = AutoFileTime(name))
            files[*t] = name;
    std::set<QString> keep;
    std::map<QDate, QString> newestOfDay;
    std::map<std::pair<int, int>, QString> firstOfMonth;
    for (const auto &[t, name] : files) {
        newestOfDay[t.date()] = name;
        firstOfMonth.try_emplace({t.date().year(), t.date().month()}, name);
    }
    int n = 0;
    // Days are walked newest first, and only days that have a backup are counted. With daily 7 and
    // backups on 10 scattered days, the newest file of each of the 7 most recent of those days is
    // kept.
    for (auto it = newestOfDay.rbegin(); it != newestOfDay.rend() && n < daily; ++it, ++n)
        keep.insert(it->second);
    n = 0;
    // A file can be kept by both loops; the set holds it once.
    for (auto it = firstOfMonth.rbegin(); it != firstOfMonth.rend() && n < monthly; ++it, ++n)
        keep.insert(it->second);
    QStringList deleted;
    for (const auto &[t, name] : files)
        if (!keep.count(name) && QFile::remove(QDir(folder).filePath(name))) {
            QFile::remove(ContentsFile(QDir(folder).filePath(name)));   // its record goes with it
            deleted << name;
        }
    return deleted;
}

QString LogFile(const QString &folder) { return QDir(folder).filePath(QStringLiteral("backup.log")); }

void AppendLog(const QString &folder, const QDateTime &when, const QString &operation, const QString &file,
               qint64 size, const QString &result)
{
    try {
        PrepareBackupFolder(folder);
    } catch (const vx::DbError &) {
        return;   // a folder that cannot be made: the database and the login notice say it
    }
    QFile f(LogFile(folder));
    const bool created = !f.exists();
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;   // a folder that cannot be written: the database and the login notice say it
    // Owner-only permissions are set only when this call created the log.
    if (created)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The line has five columns, and only the file's base name is logged. A missing file shows
    // "-", so a failure line reads "… | backup | - | - | FALHOU: …".
    const QString line = QStringList{stamp(when), operation, file.isEmpty() ? QStringLiteral("-") : QFileInfo(file).fileName(),
                                     sizeText(size), oneLine(result)}
                             .join(QStringLiteral(" | "));
    f.write(line.toUtf8() + '\n');
}

AutoState ReadState(const QString &connectString)
{
    fb::Connection c;
    c.open(connectString, TLogon::connectionUser(), TLogon::connectionPassword());
    return autobackup::ReadStateRow(c);
}

AutoResult RunAutomatic(const DatabaseInUse &db, const AutoSettings &settings, const QDateTime &now,
                        const std::atomic_bool *cancel, const AutoJobs &jobs)
{
    AutoResult r;
    if (!settings.enabled()) {
        r.outcome = Outcome::Disabled;
        r.message = QStringLiteral("Backup automático desligado (SetupBackup.Ini, linha 2 = 0).");
        return r;
    }
    // Callers such as tests may pass their own jobs; empty functions fall back to Backup and
    // Verify.
    const auto backupJob = jobs.backup ? jobs.backup
                                       : [](const DatabaseInUse &d, const QString &folder, const QDateTime &when,
                                            const fb::Progress &p) { return Backup(d, folder, p, QStringLiteral("_automatico"), when); };
    const auto verifyJob = jobs.verify ? jobs.verify
                                       : [](const DatabaseInUse &d, const QString &file, const fb::Progress &p) { return Verify(d, file, p); };
    // The callback returns false once cancel is set, which is how a closing program stops the
    // backup or verify. A null cancel never stops them.
    const fb::Progress progress = [cancel](qint64) { return !(cancel && cancel->load()); };
    // A failure is logged with no file and size -1. r is returned by copy.
    const auto fail = [&](const QString &why) {
        r.outcome = Outcome::Failed;
        r.message = QStringLiteral("O backup automático falhou: %1").arg(why);
        AppendLog(settings.folder, now, QStringLiteral("backup"), QString(), -1, QStringLiteral("FALHOU: ") + why);
        return r;
    };

    fb::Connection c;
    try {
        c.open(db.connectString(), db.target.user, db.target.password);
        // Ensuring the row first gives LockStateRow a row to lock on the very first run.
        autobackup::EnsureStateRow(c, now);
    } catch (const vx::Error &e) {
        return fail(QStringLiteral("o banco de dados não pôde ser aberto. %1").arg(oneLine(Explain(e))));
    }

    // The election: whoever holds the row makes the day's backup; the others see it held, or done.
    std::unique_ptr<fb::Transaction> tx;
    try {
        tx = std::make_unique<fb::Transaction>(c, fb::TransactionOptions{false, 0});
        // The lock returns the day of the last backup. If that day is today, the outcome stays
        // Skipped and nothing is logged.
        if (autobackup::LockStateRow(c, *tx) == now.date()) {
            r.message = QStringLiteral("O backup de hoje já foi feito.");
            return r;
        }
    } catch (const vx::DbError &e) {
        // A lock conflict means another workstation holds the row, so the run is Skipped, not
        // Failed.
        if (IsConflict(e)) {
            r.message = QStringLiteral("Outra estação está fazendo o backup de hoje.");
            return r;
        }
        return fail(oneLine(Explain(e)));
    }

    // Left by a backup that was stopped with its program: never a backup.
    for (const QString &name : QDir(settings.folder).entryList({QStringLiteral("*_automatico.fbk.parcial")}, QDir::Files))
        QFile::remove(QDir(settings.folder).filePath(name));

    QString file;
    try {
        PrepareBackupFolder(settings.folder);
        file = backupJob(db, settings.folder, now, progress);
    } catch (const vx::Error &e) {
        const QString why = cancel && cancel->load() ? QStringLiteral("interrompido ao fechar o programa.") : oneLine(Explain(e));
        // The transaction is rolled back first, so the day stays open and the row is no longer
        // held when the failure is recorded on the bare connection.
        tx->rollback();
        record([&] { autobackup::RecordFailure(c, now, why, workstationName()); });
        return fail(why);
    }
    const qint64 size = QFileInfo(file).size();
    try {
        autobackup::RecordBackup(c, *tx, now, QFileInfo(file).fileName(), workstationName());
        tx->commit();
    } catch (const vx::DbError &) {
        // The file is good; the day stays open, so the next start makes another rather than miss one.
    }
    // The transaction is released before the rotation and verification that follow.
    tx.reset();
    AppendLog(settings.folder, now, QStringLiteral("backup"), file, size, QStringLiteral("OK"));
    r.outcome = Outcome::Done;
    r.file = file;
    r.message = QStringLiteral("Backup gravado em %1.").arg(file);

    // Rotation runs only after a successful backup, and each deleted file gets its own log line.
    for (const QString &gone : Rotate(settings.folder, settings.daily, settings.monthly))
        AppendLog(settings.folder, now, QStringLiteral("removido"), gone, -1, QStringLiteral("mais antigo que os guardados"));

    // Once a week the newest backup is restored, counted against what it wrote, and validated.
    AutoState state;
    try {
        // The state is read again on a new attachment. If it cannot be read, the verification is
        // skipped, but the result stays Done.
        state = ReadState(db.connectString());
    } catch (const vx::Error &) {
        return r;
    }
    // The check is skipped while fewer than 7 days have passed. After a verification on the 1st,
    // the next runs on the 8th. A state never verified runs at once.
    if (state.lastVerified.isValid() && state.lastVerified.date().daysTo(now.date()) < 7)
        return r;
    // The newest file is the latest by name, usually the one just written.
    const QString newest = newestAutoFile(settings.folder);
    if (newest.isEmpty())
        return r;
    QString result;
    try {
        const Verification v = verifyJob(db, newest, progress);
        r.verified = v.ok();
        if (!v.ok())
            result = QStringLiteral("NÃO CONFERE: ") + v.problems().join(QStringLiteral(", "));
        else if (v.counted)
            result = QStringLiteral("OK: as %1 tabelas conferem").arg(v.tables.size());
        else
            result = QStringLiteral("OK: restaurado e validado (sem o registro do que o backup gravou em cada tabela)");
    } catch (const vx::Error &e) {
        result = QStringLiteral("NÃO CONFERE: a restauração falhou (%1)").arg(oneLine(Explain(e)));
    }
    // The flag is set whenever the check did not pass, including when the restore threw.
    r.verifyFailed = !r.verified;
    AppendLog(settings.folder, now, QStringLiteral("verificação"), newest, QFileInfo(newest).size(), result);
    // Storing the result is best effort; the log line above already holds it.
    if (r.verified)
        record([&] { autobackup::RecordVerified(c, now, result); });
    else
        record([&] { autobackup::RecordVerifyFailure(c, oneLine(result)); });
    return r;
}

QString LoginNotice(const AutoState &state, const AutoSettings &settings, const QDateTime &now)
{
    if (!settings.enabled())
        return QString();
    QStringList parts;
    QDateTime failedAt;
    QString why;
    if (state.lastFailed()) {
        failedAt = state.resultAt;
        why = state.result;
    }
    // The log wins when its last backup failure is newer than the stored result. For example, when
    // the database could not be opened, no failure reached the row.
    if (const auto logged = lastLoggedFailure(settings.folder); logged && logged->when.isValid()
        && (!state.resultAt.isValid() || logged->when > state.resultAt)) {
        failedAt = logged->when;
        why = logged->reason;
        // The prefix "FALHOU: " is 8 characters long.
        if (why.startsWith(QStringLiteral("FALHOU: ")))
            why = why.mid(8);
    }
    if (failedAt.isValid())
        parts << QStringLiteral("O último backup automático falhou (%1):\n%2\n\n"
                                "Confira se a pasta dos backups (%3) existe e tem espaço livre, e se o servidor está "
                                "ligado. Depois abra o Vardenix Backup e clique em \"Fazer Backup\".")
                     .arg(shortStamp(failedAt), why, QDir::toNativeSeparators(settings.folder));
    if (state.known) {
        // Without any verification, the row's creation time is used. Since the test is > 7, a
        // warning first appears 8 days after that, one day after RunAutomatic would have tried a
        // check.
        const QDateTime since = state.lastVerified.isValid() ? state.lastVerified : state.created;
        if (since.isValid() && since.date().daysTo(now.date()) > 7) {
            const QString when = state.lastVerified.isValid()
                                     ? QStringLiteral("O último backup verificado é de %1 (há %2 dias).")
                                           .arg(state.lastVerified.toString(QStringLiteral("dd/MM/yyyy")))
                                           .arg(state.lastVerified.date().daysTo(now.date()))
                                     : QStringLiteral("Nenhum backup foi verificado ainda.");
            parts << when + QStringLiteral(" Abra o Vardenix Backup, clique em \"Verificar...\" e escolha o backup mais "
                                           "recente da pasta %1.")
                                .arg(QDir::toNativeSeparators(settings.folder));
        }
    }
    // With neither part, the result is an empty string, meaning nothing is shown.
    return parts.join(QStringLiteral("\n\n"));
}

QString StatusText(const AutoState &state)
{
    // When no backup has ever succeeded, the text is the failure time or "none yet".
    if (!state.lastBackup.isValid())
        return state.lastFailed() ? QStringLiteral("Backup falhou em %1").arg(shortStamp(state.resultAt))
                                  : QStringLiteral("Nenhum backup automático ainda");
    QString s = QStringLiteral("Último backup: %1").arg(shortStamp(state.lastBackup));
    // A failure is mentioned only when it is newer than the last good backup.
    if (state.lastFailed() && state.resultAt > state.lastBackup)
        s += QStringLiteral(" (o de %1 falhou)").arg(shortStamp(state.resultAt));
    return s;
}

} // namespace backup
