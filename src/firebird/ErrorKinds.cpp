/*
 * Sorts a vx::DbError into broad kinds by the Firebird status codes it carries. Each kind is
 * tested against its own fixed code list, and one error can match several kinds. For example,
 * isc_shutdown counts as both ConnectionLost and InUse, and isc_lock_timeout as both Conflict and
 * LockTimeout.
 */
#include "firebird/ErrorKinds.h"

#include <ibase.h>

#include <algorithm>
#include <initializer_list>

namespace fb {

namespace {
// True as soon as the error carries any listed code; an empty list gives false.
bool hasAny(const vx::DbError &e, std::initializer_list<long> codes)
{
    return std::any_of(codes.begin(), codes.end(), [&](long c) { return e.has(c); });
}
} // namespace

bool Is(const vx::DbError &e, ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Conflict:
        return hasAny(e, {isc_update_conflict, isc_deadlock, isc_lock_conflict, isc_lock_timeout});
    case ErrorKind::LockTimeout:
        return e.has(isc_lock_timeout);
    case ErrorKind::ConnectionLost:
        return hasAny(e, {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost,
                          isc_shutdown, isc_att_shutdown});
    case ErrorKind::Truncation:
        return e.has(isc_string_truncation);
    case ErrorKind::DuplicateKey:
        return hasAny(e, {isc_unique_key_violation, isc_no_dup});
    case ErrorKind::Conversion:
        return hasAny(e, {isc_convert_error, isc_arith_except});
    case ErrorKind::NotValid:
        return hasAny(e, {isc_not_valid, isc_check_constraint});
    case ErrorKind::OlderOnDiskFormat:
        return e.has(isc_wrong_ods);
    case ErrorKind::FileUnreadable:
        return e.has(isc_io_error);
    case ErrorKind::Damaged:
        return hasAny(e, {isc_bad_db_format, isc_db_corrupt, isc_bad_checksum, isc_bug_check, isc_io_read_err});
    case ErrorKind::InUse:
        return hasAny(e, {isc_already_opened, isc_lock_dir_access, isc_shutdown, isc_shutinprog});
    case ErrorKind::AlreadyOpened:
        return e.has(isc_already_opened);
    case ErrorKind::ObjectInUse:
        return hasAny(e, {isc_obj_in_use, isc_gbak_db_in_use});
    case ErrorKind::NetworkRefused:
        return hasAny(e, {isc_network_error, isc_unavailable});
    case ErrorKind::Login:
        return e.has(isc_login);
    case ErrorKind::BackupFormat:
        // Every message of the backup tool (gbak) is of its own facility.
        return std::any_of(e.codes().begin(), e.codes().end(), [](long c) { return c / 100000 == 3363L; });
    }
    // A kind value outside the switch matches nothing.
    return false;
}

} // namespace fb
