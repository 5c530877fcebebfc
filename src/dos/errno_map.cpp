// The one table from errno values to DOS error codes and critical-error values.
//
//   ENOENT                       2 file not found, 3 when the directory is missing
//   ENOTDIR, ENAMETOOLONG, ELOOP 3 path not found (the path cannot be followed)
//   EMFILE, ENFILE               4 too many open files
//   EACCES, EPERM, EISDIR,
//   ETXTBSY                      5 access denied
//   EBADF                        6 invalid handle
//   EROFS                       -1 disk is write-protected (critical)
//   ENXIO, ENODEV, ENOMEDIUM    -3 drive not ready (critical)
//   EIO                         -12 read fault on a read, -11 write fault on a
//                               write or a sync, -13 general failure otherwise
//                               (critical)
//   ENOSPC, EDQUOT on a write    0: a full disk is a short write, not an error
//   anything else               31 (1Fh) general failure, which callers show as
//                               "General Error"
#include "dos/errno_map.h"

#include <cerrno>

#include "dos/dos.h"

namespace {
constexpr int16_t DOS_GENERAL_FAILURE = 31;
}

int16_t dos_code_for_errno(int err, DosOp op, bool dir_exists) {
    switch (err) {
        case 0:
            return 0;
        case ENOENT:
            return dir_exists ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return DOS_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE:
            return DOS_TOO_MANY_FILES;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY:
            return DOS_ACCESS_DENIED;
        case EBADF:
            return DOS_INVALID_HANDLE;
        case EROFS:
            return CRIT_WRITE_PROTECTED;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
            return CRIT_DRIVE_NOT_READY;
        case EIO:
            if (op == DosOp::Read) return CRIT_READ_FAULT;
            if (op == DosOp::Write || op == DosOp::Sync) return CRIT_WRITE_FAULT;
            return CRIT_GENERAL_FAILURE;
        case ENOSPC:
        case EDQUOT:
            return op == DosOp::Write ? 0 : DOS_GENERAL_FAILURE;
        default:
            return DOS_GENERAL_FAILURE;
    }
}
