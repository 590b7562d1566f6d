/*
 * Prepares the per-user folders that the embedded Firebird engine runs from. PrepareEngineFolders
 * picks and secures a lock folder, then names a root folder inside it. WriteEngineRoot fills that
 * root with firebird.conf, links to the installed engine's files and copies of its character sets
 * module. Every folder is created and checked through MakePrivateFolder, which creates one level
 * with mkdir and not a whole path. So the lock folder has to exist before WriteEngineRoot is
 * called on the root that PrepareEngineFolders returns.
 */
#include "firebird/EngineFolders.h"
#include "base/Errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fb {

namespace {

// Firebird 3's embedded engine runs Super by default: the first process takes the file for
// itself and every other one is refused ("Database already opened with engine instance,
// incompatible with current"). With a shared lock manager the processes coordinate through the
// lock folder, as Classic servers do.
const QByteArray kEngineConf = QByteArrayLiteral(
    "# Written by the Vardenix programs at every start: their embedded engine.\n"
    "# A lock manager shared through FIREBIRD_LOCK, so that the program and its backup tool\n"
    "# open one local database file at the same time.\n"
    "ServerMode = SuperClassic\n"
    "# Each attachment has a cache of its own in this mode (256 pages by default): as large as the\n"
    "# shared one of the default mode, so that large ledgers and their indexes are written as fast.\n"
    "DefaultDbCachePages = 2048\n");

// The installed engine's own folder (Debian: /usr/lib/<arch>/firebird/3.0).
QString installedEngineRoot()
{
    // The per-architecture folders under /usr/lib are tried first, then the fixed locations. The
    // first one holding intl/libfbintl.so wins. An empty result makes WriteEngineRoot return
    // false.
    QStringList candidates;
    for (const QString &arch : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidates << QStringLiteral("/usr/lib/%1/firebird/3.0").arg(arch);
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/usr/lib64/firebird/3.0")
               << QStringLiteral("/opt/firebird");
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/intl/libfbintl.so")))
            return c;
    return QString();
}

// When the file already has these exact bytes nothing is written. Otherwise QSaveFile writes a
// temporary file and commit replaces the target in one step, so a process starting at the same
// moment reads either the old file or the new one.
bool writeIfChanged(const QString &path, const QByteArray &content)
{
    // A missing file fails to open here and falls through to the write.
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size() && f.commit();
}

// The engine refuses its character sets module through a link: a copy, renewed when the
// installed one changes.
bool copyIfChanged(const QString &from, const QString &to)
{
    const QFileInfo src(from), dst(to);
    // A regular file with the source's size and modification time is kept. A symbolic link at the
    // destination is always replaced by a copy.
    if (dst.exists() && !dst.isSymLink() && dst.size() == src.size() && dst.lastModified() == src.lastModified())
        return true;
    // The partial copy carries the process id, so two processes copying at once write different
    // files. For example, pid 4321 gives libfbintl.so.4321.
    const QString part = to + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    QFile copy(part);
    // The source's modification time is stamped on the copy so that the check at the top matches
    // on the next start. If this fails, the next start only copies again.
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(src.lastModified(), QFileDevice::FileModificationTime);
    copy.close();
    // The rename puts the finished copy in place in one step, so the engine never loads a
    // half-written module. On failure the partial file is removed.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

bool linkTo(const QString &target, const QString &link)
{
    const QFileInfo l(link);
    // An existing link is kept only when it already points at the target's absolute path. Any
    // other file or link at that name is removed and linked again.
    if (l.isSymLink() && l.symLinkTarget() == QFileInfo(target).absoluteFilePath())
        return true;
    if (l.isSymLink() || l.exists())
        QFile::remove(link);
    return QFile::link(target, link);
}

} // namespace

bool MakePrivateFolder(const QString &path, QString *why)
{
#ifdef Q_OS_WIN
    // On Windows the folder is only created; no ownership or mode is checked and `why` is left
    // unset.
    Q_UNUSED(why);
    return QDir().mkpath(path);
#else
    const auto say = [why](const QString &s) {
        if (why)
            *why = s;
        return false;
    };
    const QByteArray p = QFile::encodeName(path);
    // An existing folder (EEXIST) is not refused here; it is checked below like a new one. The
    // 0700 given to mkdir is reduced by the umask, and the fchmod below tightens it.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return say(QStringLiteral("a pasta %1 não pôde ser criada (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // Opened without following a link, then checked and tightened through that handle: a link
    // planted at this name is never entered, nor is what it points to changed.
    const int fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_DIRECTORY makes it fail on anything
    // that is not a folder.
    if (fd < 0)
        return say(QStringLiteral("%1 é um atalho (link simbólico) ou não é uma pasta").arg(path));
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    // The owner is compared with the effective user id.
    if (ok && st.st_uid != ::geteuid()) {
        ::close(fd);
        return say(QStringLiteral("a pasta %1 pertence a outro usuário").arg(path));
    }
    // Any group or other bit forces 0700. For example, 0755 & 077 = 055, which is nonzero, so
    // fchmod runs.
    if (ok && (st.st_mode & 077))
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok ? true : say(QStringLiteral("a pasta %1 não pôde ser reservada a este usuário").arg(path));
#endif
}

bool WriteEngineRoot(const QString &root)
{
    const QString installed = installedEngineRoot();
    if (installed.isEmpty() || !MakePrivateFolder(root) || !MakePrivateFolder(root + QStringLiteral("/intl")))
        return false;
    // Items missing from the installed engine are skipped. The first link that fails returns
    // false, leaving the links already made in place.
    for (const char *name : {"plugins", "UDF", "lib", "firebird.msg", "plugins.conf"}) {
        const QString n = QString::fromLatin1(name);
        if (QFileInfo::exists(installed + u'/' + n) && !linkTo(installed + u'/' + n, root + u'/' + n))
            return false;
    }
    for (const char *name : {"intl/libfbintl.so", "intl/fbintl.conf"}) {
        const QString n = QString::fromLatin1(name);
        // The canonical path resolves links inside the installed tree, so the real file is copied
        // and its size and time are compared.
        if (QFileInfo::exists(installed + u'/' + n) && !copyIfChanged(QFileInfo(installed + u'/' + n).canonicalFilePath(), root + u'/' + n))
            return false;
    }
    return writeIfChanged(root + QStringLiteral("/firebird.conf"), kEngineConf);
}

EngineFolders PrepareEngineFolders(const QString &tempDir, const QString &homeDir)
{
    QStringList candidates;
#ifdef Q_OS_WIN
    candidates << tempDir + QStringLiteral("/vardenix-firebird");
#else
    // The uid keeps users who share one temp folder apart. For example, uid 1000 gives
    // tempDir/vardenix-firebird-1000.
    candidates << tempDir + QStringLiteral("/vardenix-firebird-") + QString::number(::getuid());
#endif
    const QString cache = homeDir + QStringLiteral("/.cache/vardenix");
    candidates << cache + QStringLiteral("/firebird-lock");
    EngineFolders f;
    QStringList refused;
    for (const QString &c : candidates) {
        // Only the cache parent is made with mkpath; the candidate itself goes through
        // MakePrivateFolder so that it is checked.
        if (c.startsWith(cache))
            QDir().mkpath(cache);
        QString why;
        if (MakePrivateFolder(c, &why)) {
            f.lock = c;
            break;
        }
        refused << why;
    }
    if (f.lock.isEmpty())
        throw vx::DbError(QStringLiteral("O Firebird não tem uma pasta de trabalho só deste usuário: %1.\n"
                                       "Apague o que ocupa esses nomes, ou indique uma pasta sua em FIREBIRD_LOCK.")
                            .arg(refused.join(QStringLiteral("; "))));
    // The notice is set only when an earlier candidate was refused and a later one was accepted.
    if (!refused.isEmpty())
        f.notice = QStringLiteral("Pasta de trabalho do Firebird recusada (%1); usando %2.").arg(refused.join(QStringLiteral("; ")), f.lock);
    // The root sits inside the lock folder, which now exists, so WriteEngineRoot can create it
    // with a single mkdir.
    f.root = f.lock + QStringLiteral("/motor");
    return f;
}

} // namespace fb
