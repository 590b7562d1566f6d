#pragma once
// fb::EngineFolders: where this user's embedded engine keeps its locks and its own configuration.
// Every program of the workstation (the main program, vardenix-initdb, vardenix-backup) runs the
// engine with a shared lock manager through these folders, so they open one local file together.
#include <QString>

namespace fb {

struct EngineFolders {
    QString lock;     // FIREBIRD_LOCK: the engine's lock files, this user's only
    QString root;     // FIREBIRD: a firebird.conf of our own, beside links to the installed engine
    QString notice;   // Portuguese, for the log: a folder refused on the way (a link, another user's)
};

// Picks and makes the lock folder: `tempDir`/vardenix-firebird-<uid>, else
// `homeDir`/.cache/vardenix/firebird-lock. A name that is a symbolic link, not a folder, or another
// user's is never entered nor changed: the next one is taken. Each folder is left 0700. Throws
// vx::DbError (Portuguese) when none will do.
// Every process of the user must reach the same folder, or two engines would write one file
// without knowing of each other: the choice depends on nothing a process's environment changes
// (not XDG_RUNTIME_DIR, which a job started by cron or su lacks, nor TMPDIR).
EngineFolders PrepareEngineFolders(const QString &tempDir, const QString &homeDir);

// Makes `path` a folder only this user may use (0700), or checks that it is one, without following
// a symbolic link at that name. False, with the reason in `why` (Portuguese), when it is not ours.
bool MakePrivateFolder(const QString &path, QString *why = nullptr);

// The engine's configuration in `root`: firebird.conf (a shared lock manager), the character
// sets module and links to the installed engine's files. False when no installed engine is found.
bool WriteEngineRoot(const QString &root);

} // namespace fb
