#pragma once
// fb::ErrorKind, fb::Is: what an engine error means, for the layers above. Only this layer reads
// the engine's status codes; the others ask by meaning.
#include "base/Errors.h"

namespace fb {

enum class ErrorKind {
    Conflict,           // another attachment's change: update conflict, deadlock, lock conflict or time-out
    LockTimeout,        // the wait for another attachment's row ran out
    ConnectionLost,     // the network or the attachment is gone, or the database shut down
    Truncation,         // a text longer than its column
    DuplicateKey,       // a unique key or index refused the value
    Conversion,         // a value the column's type cannot take, an arithmetic overflow
    NotValid,           // a validation or check constraint refused the value
    OlderOnDiskFormat,  // a database file of an older engine (its on-disk structure)
    FileUnreadable,     // the engine could not open or read the file (I/O error)
    Damaged,            // not a database, or a damaged one
    InUse,              // held by another engine or program, or shut down for maintenance
    AlreadyOpened,      // opened by another engine of this computer in another mode
    ObjectInUse,        // an object, or the database being backed up or restored, is in use
    NetworkRefused,     // the server did not answer or refused the network request
    Login,              // the user name and password were refused
    BackupFormat,       // a backup tool's error: the file is no backup it can read
};

// True when `error` carries a status code of that kind.
bool Is(const vx::DbError &error, ErrorKind kind);

} // namespace fb
