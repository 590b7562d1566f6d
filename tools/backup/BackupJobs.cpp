/*
 * Runs the backup tool's jobs against the database this workstation uses. CurrentDatabase fills a
 * DatabaseInUse (engine target plus path), and its connectString feeds every connection opened
 * here. Backup writes to a ".parcial" file and renames it only on success. RestoreIntoNewFile and
 * ReplaceDatabase restore through the service and then open the result as a check. Verify restores
 * into a temporary folder, counts each user table's rows in both databases with CountRows, and
 * pairs the counts by table name.
 */
#include "BackupJobs.h"

#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/FirebirdConnection.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/WorkstationFiles.h"

#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace backup {

QString DatabaseInUse::connectString() const
{
    // A blank server means the local engine, so the bare path is used; otherwise server " srv "
    // and path "/d/x.fdb" give "srv:/d/x.fdb".
    return target.server.trimmed().isEmpty() ? path : target.server.trimmed() + u':' + path;
}

QString DatabaseInUse::describe() const
{
    return target.server.trimmed().isEmpty() ? QStringLiteral("Banco local: %1").arg(path)
                                             : QStringLiteral("Servidor %1: %2").arg(target.server.trimmed(), path);
}

DatabaseInUse CurrentDatabase()
{
    DatabaseInUse db;
    db.target.server = TLogon::readServerAddress().trimmed();
    db.target.user = TLogon::connectionUser();
    db.target.password = TLogon::connectionPassword();
    // A local engine opens the workstation's database file; a server uses the path read for that
    // server.
    db.path = db.target.server.isEmpty() ? vx::Paths::databaseFile() : TLogon::serverDatabasePath();
    return db;
}

QString BackupFolder()
{
    // Only the trimmed first line of SetupBackup.Ini counts; a missing file or a blank first line
    // falls back to the Backup folder.
    QString folder = vx::ReadWorkstationLines(vx::Paths::inEstoque(QStringLiteral("SetupBackup.Ini"))).value(0).trimmed();
    if (folder.isEmpty())
        folder = vx::Paths::inEstoque(QStringLiteral("Backup"));
    QDir().mkpath(folder);
    return folder;
}

QString BackupFileName(const QDateTime &when, const QString &suffix)
{
    // The timestamp has one-second resolution, so two backups with the same suffix in the same
    // second get the same name, and Backup lets the later replace the earlier.
    return QStringLiteral("ESTFBTRAMELA22_%1%2.fbk").arg(when.toString(QStringLiteral("yyyyMMdd_HHmmss")), suffix);
}

QString Backup(const DatabaseInUse &db, const QString &folder, const fb::Progress &progress, const QString &suffix,
               const QDateTime &when)
{
    QDir().mkpath(folder);
    // An invalid when, which is the default, stands for the current time.
    const QString file = QDir(folder).filePath(BackupFileName(when.isValid() ? when : QDateTime::currentDateTime(), suffix));
    const QString part = file + QStringLiteral(".parcial");
    try {
        // The service writes to the partial name, so a file with the final name appears only after
        // a complete backup.
        fb::BackupDatabase(db.target, db.path, part, progress);
    } catch (...) {
        // A stopped backup's writer (the engine's own thread, on a local file) can still create or
        // close the file just after the service answered: remove it until it stays gone.
        for (int i = 0; i < 20; ++i) {
            // Up to 20 tries 50 ms apart, about one second in all, before the error is rethrown.
            QFile::remove(part);
            QThread::msleep(50);
            if (!QFile::exists(part))
                break;
        }
        QFile::remove(part);
        throw;
    }
    // Removing any existing file first lets the rename succeed, because QFile::rename does not
    // overwrite.
    QFile::remove(file);
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        throw vx::DbError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(file));
    }
    return file;
}

void RestoreIntoNewFile(const DatabaseInUse &db, const QString &backupFile, const QString &newFile,
                        const fb::Progress &progress)
{
    // Existence can only be checked on the local engine; on a server the path is the server's own,
    // so no check is made here.
    if (db.target.server.trimmed().isEmpty() && QFileInfo::exists(newFile))
        throw vx::DbError(QStringLiteral("O arquivo %1 já existe; escolha um arquivo novo.").arg(newFile));
    fb::RestoreDatabase(db.target, backupFile, newFile, false, progress);
    // The service reports some failures only in its output: open the result to be sure.
    fb::Connection check;
    // Copying db keeps the server and credentials, so the check connects through the same engine,
    // only to the new path.
    DatabaseInUse restored = db;
    restored.path = newFile;
    check.open(restored.connectString(), db.target.user, db.target.password);
    check.close();
}

QString ReplaceDatabase(const DatabaseInUse &db, const QString &backupFile, const QString &folder,
                        const fb::Progress &progress)
{
    // The safety backup runs first; if it throws, the restore over the database in use never
    // starts.
    const QString safety = Backup(db, folder, progress, QStringLiteral("_antes-da-restauracao"));
    // Restores over the in-use database's own path; the connection below then opens it to confirm
    // it works.
    fb::RestoreDatabase(db.target, backupFile, db.path, true, progress);
    fb::Connection check;
    check.open(db.connectString(), db.target.user, db.target.password);
    check.close();
    return safety;
}

QVector<QPair<QString, qint64>> CountRows(const QString &connectString)
{
    fb::Connection c;
    c.open(connectString, TLogon::connectionUser(), TLogon::connectionPassword());
    QStringList tables;
    {
        // Selects non-system tables and skips views (those have view BLR), ordered by name; trim
        // strips the padding of the catalogue's fixed-width names. The scope closes this query
        // before the counts run.
        QueryScope q(QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                    "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                    "order by rdb$relation_name"),
                     {}, &c);
        while (q.next())
            tables << q.value(0).toString().trimmed();
    }
    QVector<QPair<QString, qint64>> counts;
    for (const QString &t : tables) {
        // Names come from the catalogue, quoted as identifiers.
        QString quoted = t;
        // Doubling embedded double quotes keeps the name a valid quoted identifier: A"B becomes
        // "A""B".
        quoted.replace(u'"', QStringLiteral("\"\""));
        counts.append({t, Scalar(QStringLiteral("select count(*) from \"%1\"").arg(quoted), {}, &c).toLongLong()});
    }
    c.close();
    return counts;
}

bool Verification::ok() const
{
    // An empty list counts as a failure, so a verification that found no tables never reports
    // success.
    if (tables.isEmpty())
        return false;
    for (const TableCount &t : tables)
        if (t.source != t.restored)
            return false;
    return true;
}

QString Verification::report() const
{
    QStringList lines;
    for (const TableCount &t : tables)
        lines << QStringLiteral("%1: banco %2, cópia %3%4")
                     .arg(t.table)
                     .arg(t.source)
                     .arg(t.restored)
                     .arg(t.source == t.restored ? QString() : QStringLiteral("  <-- DIFERENTE"));
    return lines.join(u'\n');
}

Verification Verify(const DatabaseInUse &db, const QString &backupFile, const fb::Progress &progress)
{
    // The temporary folder and the restored file in it are deleted when dir goes out of scope.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw vx::DbError(QStringLiteral("Não foi possível criar uma pasta temporária para a verificação."));
    const QString temp = dir.filePath(QStringLiteral("verificacao.fdb"));
    // No server is set, so the restore goes to this workstation's engine, using the credentials of
    // the database in use.
    DatabaseInUse local;
    local.target.user = db.target.user;
    local.target.password = db.target.password;
    fb::RestoreDatabase(local.target, backupFile, temp, false, progress);

    const auto restored = CountRows(temp);
    const auto source = CountRows(db.connectString());
    Verification v;
    // Source tables come first, in catalogue order, each paired with its restored count or with -1
    // when the copy lacks it; tables found only in the copy are then appended with a source of -1.
    for (const auto &[table, n] : source) {
        TableCount tc{table, n, -1};
        for (const auto &[t2, n2] : restored)
            if (t2 == table)
                tc.restored = n2;
        v.tables.append(tc);
    }
    for (const auto &[t2, n2] : restored) {
        bool known = false;
        for (const auto &[table, n] : source)
            known = known || table == t2;
        if (!known)
            v.tables.append({t2, -1, n2});
    }
    return v;
}

} // namespace backup
