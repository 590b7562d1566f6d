// The embedded engine's lock folder in a temporary area other accounts can write: whatever is
// planted at its name is never entered or changed, and every process of the user reaches one folder.
#include "firebird/EngineFolders.h"
#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the entry's permission bits, including the setuid, setgid and sticky bits. It uses lstat,
// so a link is examined itself and not followed. It returns 0 when the path cannot be examined, so
// a path that is still missing afterwards compares equal to one that was missing before.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

struct PlantCase {
    const char *name;
    // Puts something at the lock folder's name; returns a path whose state must not change.
    std::function<QString(const QString &name, const QString &scratch)> plant;
    // True when the planted entry must make PrepareEngineFolders give up the name in the temporary
    // area and use the folder under the home path instead.
    bool fallsBack;
};

TEST(EngineFoldersTest, WhateverIsPlantedAtTheLockFolderNameIsLeftAloneAndTheUserGetsAFolderOfTheirOwn)
{
    // The name stays in use in only two cases: when it is free and when it holds a folder the user
    // owns. In the open-to-all case the mode check further down shows that the folder is brought
    // back to 0700.
    const std::vector<PlantCase> cases = {
        {"nothing there", [](const QString &, const QString &) { return QString(); }, false},
        {"our own folder left open to all",
         [](const QString &name, const QString &) {
             QDir().mkpath(name);
             ::chmod(QFile::encodeName(name).constData(), 0777);
             // An empty path means there is nothing outside the lock folder to watch.
             return QString();
         },
         false},
        {"a link to another account's folder",
         [](const QString &name, const QString &scratch) {
             const QString victim = scratch + QStringLiteral("/alvo");
             QDir().mkpath(victim);
             ::chmod(QFile::encodeName(victim).constData(), 0755);
             QFile::link(victim, name);
             // The link's target is watched, not the link. Entering the target or changing its
             // mode would show up as a changed mode or a changed entry list.
             return victim;
         },
         true},
        {"a link to nowhere (the folder would be made where it points)",
         [](const QString &name, const QString &scratch) {
             const QString victim = scratch + QStringLiteral("/ainda-nao-existe");
             QFile::link(victim, name);
             // The target does not exist, so its mode reads 0 before the call. If the folder were
             // created through the link, the mode afterwards would be non-zero.
             return victim;
         },
         true},
        {"a file",
         [](const QString &name, const QString &) {
             QFile f(name);
             f.open(QIODevice::WriteOnly);
             f.write("x");
             // The planted file itself is watched, so writing into it or changing its mode would
             // be caught.
             return name;
         },
         true},
    };
    for (const PlantCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fresh folders, so nothing planted by one case can affect the
        // next.
        QTemporaryDir tmp, home, scratch;
        // This is the name the engine folder is expected to take: the prefix followed by the
        // numeric user id. For example, uid 1000 gives ".../vardenix-firebird-1000".
        const QString name = tmp.path() + QStringLiteral("/vardenix-firebird-") + QString::number(::getuid());
        const QString watched = c.plant(name, scratch.path());
        // The state is recorded before the call so that the checks after it show the planted entry
        // was left exactly as it was.
        const mode_t before = watched.isEmpty() ? 0 : modeOf(watched);
        const QStringList inside = watched.isEmpty() ? QStringList() : QDir(watched).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const fb::EngineFolders f = fb::PrepareEngineFolders(tmp.path(), home.path());
        // On fallback the lock folder is .cache/vardenix/firebird-lock under the home path.
        // Otherwise it is the name in the temporary area itself.
        EXPECT_EQ(f.lock, c.fallsBack ? home.path() + QStringLiteral("/.cache/vardenix/firebird-lock") : name);
        EXPECT_EQ(modeOf(f.lock), mode_t(0700));
        EXPECT_TRUE(QFileInfo(f.lock).isDir() && !QFileInfo(f.lock).isSymLink());
        // A notice is expected only when the fallback is taken, and whenever it is.
        EXPECT_EQ(f.notice.isEmpty(), !c.fallsBack) << f.notice.toStdString();
        if (!watched.isEmpty()) {
            EXPECT_EQ(modeOf(watched), before);
            EXPECT_EQ(QDir(watched).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), inside);
        }
        // A second process of the user reaches the same folder.
        EXPECT_EQ(fb::PrepareEngineFolders(tmp.path(), home.path()).lock, f.lock);
    }
}

TEST(EngineFoldersTest, AFolderOfAnotherAccountIsNeverTakenOver)
{
    // Only root can give a folder to another account with chown. Without root the test is skipped,
    // not failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another account";
    QTemporaryDir tmp, home;
    const QString name = tmp.path() + QStringLiteral("/vardenix-firebird-") + QString::number(::getuid());
    ASSERT_TRUE(QDir().mkpath(name));
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0777), 0);
    // The folder is given to an account id other than the user's, with a mode open to all.
    ASSERT_EQ(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
    const fb::EngineFolders f = fb::PrepareEngineFolders(tmp.path(), home.path());
    EXPECT_EQ(f.lock, home.path() + QStringLiteral("/.cache/vardenix/firebird-lock"));
    EXPECT_TRUE(f.notice.contains(QStringLiteral("pertence a outro usuário"))) << f.notice.toStdString();
    // The mode is still 0777, so the other account's folder was neither taken over nor changed.
    EXPECT_EQ(modeOf(name), mode_t(0777));
}

TEST(EngineFoldersTest, WithNoFolderOfItsOwnTheUserIsToldInPortuguese)
{
    QTemporaryDir tmp, home, scratch;
    // Both candidate places are links to the same scratch folder, so no folder of the user's own
    // can be reached.
    QFile::link(scratch.path(), tmp.path() + QStringLiteral("/vardenix-firebird-") + QString::number(::getuid()));
    QDir().mkpath(home.path() + QStringLiteral("/.cache/vardenix"));
    QFile::link(scratch.path(), home.path() + QStringLiteral("/.cache/vardenix/firebird-lock"));
    try {
        fb::PrepareEngineFolders(tmp.path(), home.path());
        ADD_FAILURE() << "no folder of the user's own, and no error";
    } catch (const vx::DbError &e) {
        // The message must also name FIREBIRD_LOCK.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("O Firebird não tem uma pasta de trabalho só deste usuário"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("FIREBIRD_LOCK"))) << e.message().toStdString();
    }
    // The scratch folder stays empty, which shows nothing was created through either link.
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

} // namespace
