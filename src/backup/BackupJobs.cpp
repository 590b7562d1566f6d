/*
 * Makes, restores and checks backups of the database this workstation uses, through the fb service
 * calls. Backup has the engine write into a private partial file, hashes it, renames it into place
 * and writes a contents record beside it. Verify reads that record back with ReadContents and
 * compares the file's size, its SHA-256 and the per-table record counts against a restored
 * temporary copy. ReplaceDatabase takes a safety Backup before restoring over the live path, and
 * both restore paths open the result afterwards to confirm it. Explain turns engine errors into
 * advice for the user, and UsersDatabase with RequireMaster reads the users of the database in use
 * for the master check.
 */
#include "backup/BackupJobs.h"

#include "data/DataModule.h"
#include "core/DataScope.h"
#include "firebird/ErrorKinds.h"
#include "firebird/FirebirdConnection.h"
#include "firebird/FirebirdService.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "base/WorkstationFiles.h"
#include "users/UserRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace backup {

// The server is trimmed before use. With server "host" and path "/d/x.fdb" the result is
// "host:/d/x.fdb"; with a blank server it is just the path.
QString DatabaseInUse::connectString() const
{
    return target.server.trimmed().isEmpty() ? path : target.server.trimmed() + u':' + path;
}

QString DatabaseInUse::describe() const
{
    return target.server.trimmed().isEmpty() ? QStringLiteral("Banco local: %1").arg(path)
                                             : QStringLiteral("Servidor %1: %2").arg(target.server.trimmed(), path);
}

// The server address decides which path is used: a blank one means this workstation's local
// database file, otherwise the path the server knows from the logon settings. The credentials come
// from those logon settings either way.
DatabaseInUse CurrentDatabase()
{
    DatabaseInUse db;
    db.target.server = TLogon::readServerAddress().trimmed();
    db.target.user = TLogon::connectionUser();
    db.target.password = TLogon::connectionPassword();
    db.path = db.target.server.isEmpty() ? vx::Paths::databaseFile() : TLogon::serverDatabasePath();
    return db;
}

namespace {

// Owner read and write only (0600) for backup and record files; the folder form adds owner execute
// (0700) so the owner can enter it.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerOnly | QFileDevice::ExeOwner;

// An empty file only this user may read, for the engine or this program to write into: the
// backup's rows are never readable by another account, not even while it is being written.
void createPrivateFile(const QString &file)
{
#ifndef Q_OS_WIN
    // O_EXCL makes the call fail if anything already has this name, and O_NOFOLLOW refuses a
    // symbolic link as the last component, so the engine writes into a file made here with mode
    // 0600. Callers remove any stale file first.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw vx::DbError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
#else
    // NewOnly is the counterpart of O_EXCL here: opening fails if the file already exists.
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw vx::DbError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(file, f.errorString()));
#endif
}

} // namespace

void PrepareBackupFolder(const QString &folder)
{
    // Taken before mkpath, because afterwards the folder exists either way and the check below
    // could no longer tell a folder made here from one the user already had.
    const bool existed = QFileInfo(folder).isDir();
    if (!existed && !QDir().mkpath(folder))
        throw vx::DbError(QStringLiteral("A pasta dos backups %1 não pôde ser criada. Confira se o disco está ligado e se "
                                         "você pode gravar nele, ou escolha outra pasta na linha 1 de SetupBackup.Ini.")
                              .arg(QDir::toNativeSeparators(folder)));
    // A folder the user named and keeps for other things too keeps its permissions: the backups
    // in it are this user's only anyway.
    if (!existed || QDir::cleanPath(folder) == QDir::cleanPath(vx::Paths::inEstoque(QStringLiteral("Backup"))))
        QFile::setPermissions(folder, kOwnerFolder);
}

QString BackupFolder()
{
    // Only the first line of the settings file is read, trimmed; a missing file or a blank line
    // falls back to the default Backup folder.
    QString folder = vx::ReadWorkstationLines(vx::Paths::inEstoque(QStringLiteral("SetupBackup.Ini"))).value(0).trimmed();
    if (folder.isEmpty())
        folder = vx::Paths::inEstoque(QStringLiteral("Backup"));
    // Errors are dropped so the window can still open and show the folder; Backup calls
    // PrepareBackupFolder again, and that call throws.
    try {
        PrepareBackupFolder(folder);
    } catch (const vx::DbError &) {
        // Said when a backup is made there.
    }
    return folder;
}

QString ContentsFile(const QString &backupFile) { return backupFile + QStringLiteral(".conteudo"); }

// The whole file goes through the hash in one addData call. A file that cannot be opened or read
// yields an empty array, which never equals a recorded hash because ReadContents rejects records
// without one.
QByteArray FileSha256(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return QByteArray();
    return h.result().toHex();
}

void WriteContents(const QString &backupFile, const Contents &c)
{
    // One item per line with its keyword first, so ReadContents can parse the record back line by
    // line; the counted flag is written as one of two fixed sentences.
    QByteArray text = QByteArrayLiteral("# Vardenix: o que este backup guarda, para a verificacao\n");
    text += "tamanho " + QByteArray::number(c.size) + '\n';
    text += "sha256 " + c.sha256 + '\n';
    text += c.counted ? QByteArrayLiteral("contagens gravadas pelo backup\n") : QByteArrayLiteral("contagens desconhecidas\n");
    for (const auto &[table, n] : c.tables)
        text += "tabela " + table.toUtf8() + ' ' + QByteArray::number(n) + '\n';
    // QSaveFile writes to a temporary file and puts it under the record's name only on commit.
    QSaveFile f(ContentsFile(backupFile));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw vx::DbError(QStringLiteral("Não foi possível gravar %1.").arg(ContentsFile(backupFile)));
    f.setPermissions(kOwnerOnly);
    if (!f.commit())
        throw vx::DbError(QStringLiteral("Não foi possível gravar %1.").arg(ContentsFile(backupFile)));
    // Repeated on the committed file under its final name.
    QFile::setPermissions(ContentsFile(backupFile), kOwnerOnly);
}

std::optional<Contents> ReadContents(const QString &backupFile)
{
    QFile f(ContentsFile(backupFile));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Contents c;
    bool sized = false;
    // Unknown lines, including the heading, are ignored. A later size or hash line overwrites an
    // earlier one, and table lines accumulate.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("tamanho "))
            c.size = line.mid(8).toLongLong(&sized);
        else if (line.startsWith("sha256 "))
            c.sha256 = line.mid(7).trimmed();
        else if (line == "contagens gravadas pelo backup")
            c.counted = true;
        else if (line.startsWith("tabela ")) {
            // The count is the text after the last space, so a table name containing spaces
            // survives: "tabela MY TABLE 42" gives rest "MY TABLE 42", sp 8, name "MY TABLE" and
            // 42. A line with no name, such as "tabela 42", has sp -1 and is skipped.
            const QByteArray rest = line.mid(7);
            const qsizetype sp = rest.lastIndexOf(' ');
            bool ok = false;
            const qint64 n = rest.mid(sp + 1).toLongLong(&ok);
            if (sp > 0 && ok)
                c.tables.append({QString::fromUtf8(rest.left(sp)), n});
        }
    }
    if (!sized || c.sha256.isEmpty())
        return std::nullopt;   // not a record this program wrote
    return c;
}

QString BackupFileName(const QDateTime &when, const QString &suffix)
{
    // The suffix goes between the yyyyMMdd_HHmmss stamp and .fbk, so names with the same suffix
    // sort in time order.
    return QStringLiteral("ESTFBTRAMELA22_%1%2.fbk").arg(when.toString(QStringLiteral("yyyyMMdd_HHmmss")), suffix);
}

QString Backup(const DatabaseInUse &db, const QString &folder, const fb::Progress &progress, const QString &suffix,
               const QDateTime &when)
{
    // Throws here, before any file is touched, when the folder cannot be made.
    PrepareBackupFolder(folder);
    // An invalid QDateTime, the default, means now.
    const QString file = QDir(folder).filePath(BackupFileName(when.isValid() ? when : QDateTime::currentDateTime(), suffix));
    // The engine writes under this partial name, and the .fbk name is given only to a backup whose
    // service call returned.
    const QString part = file + QStringLiteral(".parcial");
    fb::RecordsWritten written;
    try {
        // createPrivateFile refuses an existing file, so a partial file left by an earlier run is
        // removed first.
        QFile::remove(part);
        createPrivateFile(part);
        fb::BackupDatabase(db.target, db.path, part, progress, &written);
    } catch (...) {
        // A stopped backup's writer (the engine's own thread, on a local file) can still create or
        // close the file just after the service answered: remove it until it stays gone.
        for (int i = 0; i < 20; ++i) {
            QFile::remove(part);
            QThread::msleep(50);
            if (!QFile::exists(part))
                break;
        }
        QFile::remove(part);
        throw;
    }
    QFile::setPermissions(part, kOwnerOnly);
    Contents contents;
    // Size and hash are taken from the partial file before the rename, so the record describes
    // exactly the bytes the engine left.
    contents.size = QFileInfo(part).size();
    contents.sha256 = FileSha256(part);
    contents.counted = written.known;
    contents.tables = written.tables;
    // QFile::rename does not overwrite an existing target, so any backup and record under the same
    // name are removed first; the old record would otherwise sit beside a different file.
    QFile::remove(file);
    QFile::remove(ContentsFile(file));
    // On a failed rename the partial file is removed too, so nothing of this backup remains.
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        throw vx::DbError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(file));
    }
    // Without its record a backup is still checked by restoring it: a record that cannot be
    // written costs the counts, not the backup.
    try {
        WriteContents(file, contents);
    } catch (const vx::DbError &) {
    }
    return file;
}

void RestoreIntoNewFile(const DatabaseInUse &db, const QString &backupFile, const QString &newFile,
                        const fb::Progress &progress)
{
    // The existence check is possible only for a local database, because a server's path cannot be
    // seen from here; for a server the check is left to the restore.
    if (db.target.server.trimmed().isEmpty() && QFileInfo::exists(newFile))
        throw vx::DbError(QStringLiteral("O arquivo %1 já existe; escolha um arquivo novo.").arg(newFile));
    // Passes false where ReplaceDatabase passes true to restore over the live path.
    fb::RestoreDatabase(db.target, backupFile, newFile, false, progress);
    // The service reports some failures only in its output: open the result to be sure.
    fb::Connection check;
    // A copy of db with only the path changed, so connectString yields server:newFile for a server
    // and newFile for a local database.
    DatabaseInUse restored = db;
    restored.path = newFile;
    check.open(restored.connectString(), db.target.user, db.target.password);
    check.close();
}

QString ReplaceDatabase(const DatabaseInUse &db, const QString &backupFile, const QString &folder,
                        const fb::Progress &progress)
{
    // Taken before the restore, so if it throws nothing is replaced; the suffix marks the safety
    // backup in its file name.
    const QString safety = Backup(db, folder, progress, QStringLiteral("_antes-da-restauracao"));
    // Restores over the live path; the result is then opened for the same reason as in
    // RestoreIntoNewFile.
    fb::RestoreDatabase(db.target, backupFile, db.path, true, progress);
    fb::Connection check;
    check.open(db.connectString(), db.target.user, db.target.password);
    check.close();
    return safety;
}

QVector<QPair<QString, qint64>> CountRows(const QString &connectString)
{
    // Opens with the program's own connection user and password, not the credentials of a
    // DatabaseInUse.
    fb::Connection c;
    c.open(connectString, TLogon::connectionUser(), TLogon::connectionPassword());
    QStringList tables;
    {
        // Non-system relations without view BLR, which are the tables and not the views. The
        // catalogue pads names with spaces, hence the trims, and the inner scope ends this query
        // before the counts run on the same connection.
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
        // Embedded double quotes are doubled, so a table named a"b is queried as "a""b".
        quoted.replace(u'"', QStringLiteral("\"\""));
        counts.append({t, Scalar(QStringLiteral("select count(*) from \"%1\"").arg(quoted), {}, &c).toLongLong()});
    }
    c.close();
    return counts;
}

bool Verification::ok() const { return problems().isEmpty(); }

QStringList Verification::problems() const
{
    QStringList out;
    // An empty table list counts as a failure even when every other check passes.
    if (tables.isEmpty())
        out << QStringLiteral("nenhuma tabela restaurada");
    if (!intact)
        out << QStringLiteral("o arquivo não é mais o que o backup gravou (outro tamanho ou conteúdo: cortado ou danificado)");
    // Table mismatches are reported only when the record had counts. A -1 on either side prints as
    // "-", so a table missing from the copy with 10 in the backup reads "T (backup 10, cópia -)".
    if (counted)
        for (const TableCount &t : tables)
            if (t.source != t.restored)
                out << QStringLiteral("%1 (backup %2, cópia %3)")
                           .arg(t.table, t.source < 0 ? QStringLiteral("-") : QString::number(t.source),
                                t.restored < 0 ? QStringLiteral("-") : QString::number(t.restored));
    for (const QString &f : faults)
        out << QStringLiteral("validação da cópia: %1").arg(f);
    return out;
}

QString Verification::report() const
{
    QStringList lines;
    for (const TableCount &t : tables) {
        // Without counts only the copy's rows are shown, since Verify leaves source at -1 for
        // every table then.
        if (!counted) {
            lines << QStringLiteral("%1: cópia %2").arg(t.table).arg(t.restored);
            continue;
        }
        lines << QStringLiteral("%1: backup %2, cópia %3%4")
                     .arg(t.table, t.source < 0 ? QStringLiteral("-") : QString::number(t.source),
                          t.restored < 0 ? QStringLiteral("-") : QString::number(t.restored),
                          t.source == t.restored ? QString() : QStringLiteral("  <-- DIFERENTE"));
    }
    // The file line appears only when a record exists; without one, intact stays true and is not
    // reported.
    if (recorded)
        lines << (intact ? QStringLiteral("Arquivo: o mesmo que o backup gravou (tamanho e SHA-256).")
                         : QStringLiteral("Arquivo: DIFERENTE do que o backup gravou (tamanho ou SHA-256)."));
    lines << (faults.isEmpty() ? QStringLiteral("Validação da cópia restaurada: sem erros.")
                               : QStringLiteral("Validação da cópia restaurada: ") + faults.join(QStringLiteral("; ")));
    return lines.join(u'\n');
}

QString Verification::summary() const
{
    // Failure takes precedence over both success texts; which success text is shown depends on
    // whether per-table counts were compared.
    if (!ok())
        return QStringLiteral("O backup NÃO confere: %1.\nFaça um backup novo e verifique-o; não use este para restaurar.")
            .arg(problems().join(QStringLiteral("; ")));
    if (counted)
        return QStringLiteral("Backup verificado: restaurado numa cópia com todos os registros que ele gravou em cada "
                              "tabela, e a cópia validada pelo banco de dados.");
    return QStringLiteral("Backup verificado pela restauração numa cópia e pela validação dela. Este backup não tem o "
                          "registro do que gravou em cada tabela (feito por uma versão anterior, em outro lugar ou pelo "
                          "servidor), por isso as tabelas não foram contadas contra ele.");
}

Verification Verify(const DatabaseInUse &db, const QString &backupFile, const fb::Progress &progress)
{
    // QTemporaryDir removes itself and the restored copy when this function returns, so the copy
    // exists only for this check.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw vx::DbError(QStringLiteral("Não foi possível criar uma pasta temporária para a verificação."));
    const QString temp = dir.filePath(QStringLiteral("verificacao.fdb"));
    // A blank server makes the restore land on this workstation's engine, whichever engine holds
    // the live database; only the credentials are carried over.
    DatabaseInUse local;
    local.target.user = db.target.user;
    local.target.password = db.target.password;
    // A failed restore throws before any Verification exists, so callers get an exception rather
    // than a failed result.
    fb::RestoreDatabase(local.target, backupFile, temp, false, progress);

    Verification v;
    const std::optional<Contents> contents = ReadContents(backupFile);
    v.recorded = contents.has_value();
    v.counted = contents && contents->counted;
    // intact keeps its default of true when there is no record; with one, both the size and the
    // hash must match.
    if (contents)
        v.intact = QFileInfo(backupFile).size() == contents->size && FileSha256(backupFile) == contents->sha256;
    const auto restored = CountRows(temp);
    // Record tables come first, in record order, with their copy count or -1; then come the copy's
    // tables that the record lacks, with source -1. A record {A 5, B 3} and a copy {A 5, C 2} give
    // A 5/5, B 3/-1 and C -1/2, and problems() reports B and C.
    if (v.counted) {
        for (const auto &[table, n] : contents->tables) {
            TableCount tc{table, n, -1};
            for (const auto &[t2, n2] : restored)
                if (t2 == table)
                    tc.restored = n2;
            v.tables.append(tc);
        }
        for (const auto &[t2, n2] : restored) {
            bool known = false;
            for (const auto &[table, n] : contents->tables)
                known = known || table == t2;
            if (!known)
                v.tables.append({t2, -1, n2});
        }
    } else {
        for (const auto &[t, n] : restored)
            v.tables.append({t, -1, n});
    }
    // Validation runs on the temporary copy, not on the live database.
    v.faults = fb::ValidateDatabase(local.target, temp);
    return v;
}

namespace {

// Plain substring test on text the caller has already lowered.
bool mentions(const QString &low, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (low.contains(QLatin1String(w)))
            return true;
    return false;
}

} // namespace

QString Explain(const vx::Error &error)
{
    // Only errors raised by the engine layer get advice; any other vx::Error is returned as its
    // message.
    const auto *engine = dynamic_cast<const fb::Error *>(&error);
    if (!engine)
        return error.message();   // this program's own words, Portuguese already
    const QString raw = error.message().trimmed();
    const QString low = raw.toLower();
    QString why;
    // The checks run in this order and the first match wins. Several try the engine's error kind
    // before the message's words, so a message containing both "permission denied" and "not found"
    // is treated as a permission problem.
    if (fb::Is(*engine, fb::ErrorKind::AlreadyOpened) || low.contains(QStringLiteral("incompatible with current")))
        why = QStringLiteral("O banco de dados está aberto por outro programa desta estação que usa o Firebird de outro "
                             "modo (uma versão anterior do Vardenix, ou outro programa). Feche esse programa e tente de novo.");
    else if (fb::Is(*engine, fb::ErrorKind::ObjectInUse) || mentions(low, {"in use", "shutdown"}))
        why = QStringLiteral("O banco de dados está em uso. Feche o Vardenix em todas as estações (e o backup automático "
                             "que esteja em andamento) e tente de novo.");
    else if (fb::Is(*engine, fb::ErrorKind::NetworkRefused) || mentions(low, {"network request", "connection refused", "connection rejected"}))
        why = QStringLiteral("O servidor do banco de dados não respondeu. Confira se ele está ligado e na rede, se o "
                             "Firebird está rodando nele e se o endereço de SetupRede.Ini está certo.");
    else if (fb::Is(*engine, fb::ErrorKind::Login) || low.contains(QStringLiteral("user name and password")))
        why = QStringLiteral("O Firebird recusou o usuário e a senha do banco de dados. Confira as linhas 1 e 2 de "
                             "SetupBanco.Ini (o usuário e a senha do Firebird).");
    else if (low.contains(QStringLiteral("no space left")))
        why = QStringLiteral("Não há espaço livre no disco. Libere espaço, ou escolha outra pasta para os backups "
                             "(linha 1 de SetupBackup.Ini).");
    else if (mentions(low, {"permission denied", "access denied"}))
        why = QStringLiteral("Sem permissão para ler ou gravar um dos arquivos. Confira as permissões do arquivo e da pasta.");
    else if (mentions(low, {"no such file", "cannot find the file", "not found"}))
        why = QStringLiteral("Um dos arquivos não foi encontrado. Confira o caminho do banco de dados e do backup.");
    else if (fb::Is(*engine, fb::ErrorKind::BackupFormat) || mentions(low, {"end of file", "expected backup", "not a valid backup", "bad backup", "gbak"}))
        why = QStringLiteral("O arquivo não é um backup que o Firebird consiga ler: está cortado, danificado ou não é um "
                             "backup. Use outro backup.");
    else
        why = QStringLiteral("Tente de novo; se continuar, chame o suporte com a mensagem abaixo.");
    // The engine's own trimmed text is appended after the advice, whichever branch chose it.
    return why + QStringLiteral("\n\nMensagem do banco de dados: ") + raw;
}

UsersDatabase::UsersDatabase(const DatabaseInUse &db)
{
    // A connected logon already on the same connect string is used as it is, leaving m_own empty;
    // otherwise a new logon is opened, owned and freed with this object.
    if (TLogon *open = TLogon::current(); open && open->isConnected() && open->databaseName() == db.connectString())
        return;
    m_own = std::make_unique<TLogon>();
    if (!m_own->open(db.connectString()))
        throw vx::DbError(m_own->openProblem());
}

UsersDatabase::~UsersDatabase() = default;

void RequireMaster(const DatabaseInUse &db, const QString &name, const QString &password)
{
    const UsersDatabase users(db);
    // users is held across this call so the users are read through a data module open on db.
    const QVector<users::UserRow> matched = users::MatchingUsers(name, password);
    if (matched.isEmpty())
        throw vx::DbError(QStringLiteral("Usuário ou Senha -> Está Incorreta"));
    // As the program's dialog: the last matching row decides.
    if (matched.last().master != QStringLiteral("S"))
        throw vx::DbError(QStringLiteral("O usuário %1 não é master: só um usuário master pode substituir o banco de dados em uso.")
                              .arg(name.trimmed().toUpper()));
}

} // namespace backup
