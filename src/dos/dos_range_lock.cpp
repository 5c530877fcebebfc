// Range locks over fcntl's open file description locks (F_OFD_SETLKW).
#include "dos/dos_range_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "dos/dos.h"
#include "dos/dos_handle.h"
#include "dos/errno_map.h"
#include "dos/fault_seam.h"

namespace {

int set_lock(int fd, short type, int64_t offset, int64_t count) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(count);
    range.l_pid = 0;  // an open file description lock names no process
    int rc;
    do {
        rc = fcntl(fd, F_OFD_SETLKW, &range);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? errno : 0;
}

}  // namespace

DosRangeLock dos_lock_range(int16_t handle, int64_t offset, int64_t count) {
    dos_state.dos_error = 0;
    dos_state.crit_error = 0;
    if (handle < kFirstHandle || offset < 0 || count <= 0) {
        dos_state.dos_error = DOS_INVALID_HANDLE;
        return DosRangeLock::Failed;
    }
    int err = dos_take_injected_errno(DosOp::Lock);
    if (err == 0) err = set_lock(handle, F_WRLCK, offset, count);
    if (err == 0) return DosRangeLock::Held;
    // NFS without its lock daemon, some FUSE and network file systems: the
    // write-back goes ahead unlocked there, as it would without locks at all.
    if (err == EINVAL || err == ENOLCK) return DosRangeLock::Unsupported;
    const int16_t code = dos_code_for_errno(err, DosOp::Lock);
    if (code < 0) dos_state.crit_error = code;
    dos_state.dos_error = code != 0 ? code : DOS_ACCESS_DENIED;
    return DosRangeLock::Failed;
}

void dos_unlock_range(int16_t handle, int64_t offset, int64_t count) {
    if (handle < kFirstHandle || offset < 0 || count <= 0) return;
    const int saved = errno;
    set_lock(handle, F_UNLCK, offset, count);
    errno = saved;
}
