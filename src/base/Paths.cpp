/*
 * Builds every path from one root: the one given to setRoot, or else a per-platform default, with
 * Estoque, ulvina and imagens beneath it and file names joined with forward slashes.
 * makePrivatePath creates missing folders from the top down, each with owner-only permissions, and
 * ensureDirs applies it to the three working folders.
 */
#include "base/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace vx::Paths {

namespace {
QString g_root;

QString defaultRoot()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Tramela");
#else
    return QDir::homePath() + QStringLiteral("/Tramela");
#endif
}
} // namespace

void setRoot(const QString &r) { g_root = r; }
// An empty root counts as unset, so setRoot with an empty string brings back the default.
QString root() { return g_root.isEmpty() ? defaultRoot() : g_root; }
QString estoqueDir() { return root() + QStringLiteral("/Estoque"); }
QString ulvinaDir() { return root() + QStringLiteral("/ulvina"); }
QString imagesDir() { return estoqueDir() + QStringLiteral("/imagens"); }

// Only the database file is turned into native separators; every other path keeps forward slashes.
QString databaseFile() { return QDir::toNativeSeparators(inEstoque(QStringLiteral("ESTFBTRAMELA22.FDB"))); }
QString setupRedeIni() { return inEstoque(QStringLiteral("SetupRede.Ini")); }
QString connectionIni() { return inEstoque(QStringLiteral("SetupBanco.Ini")); }
QString serverPathIni() { return inEstoque(QStringLiteral("SetupServidor.Ini")); }
QString templogoIni() { return inEstoque(QStringLiteral("templogo.ini")); }
QString instanceLock() { return inRoot(QStringLiteral("InstanciaIniciadaVardenix.lock")); }
QString productPhoto(const QString &code) { return imagesDir() + u'/' + code + QStringLiteral(".jpg"); }

QString inRoot(const QString &f) { return root() + u'/' + f; }
QString inEstoque(const QString &f) { return estoqueDir() + u'/' + f; }
QString inUlvina(const QString &f) { return ulvinaDir() + u'/' + f; }

bool makePrivatePath(const QString &dir)
{
    const QFileInfo info(dir);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // A filesystem root is its own parent, which ends the recursion there.
    if (parent != info.absoluteFilePath() && !QFileInfo(parent).isDir() && !makePrivatePath(parent))
        return false;
    // Another process may have made it meanwhile.
    return QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || QFileInfo(dir).isDir();
}

// Stops at the first folder that cannot be made; imagens is last, since it lies inside Estoque.
bool ensureDirs() { return makePrivatePath(estoqueDir()) && makePrivatePath(ulvinaDir()) && makePrivatePath(imagesDir()); }

} // namespace vx::Paths
