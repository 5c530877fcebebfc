// The program's own state files over POSIX: private folders and files, flock,
// ftruncate and rename.
#include "dos/dos_private_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/dos.h"
#include "dos/dos_handle.h"
#include "dos/errno_map.h"
#include "dos/fault_seam.h"

namespace {

int16_t fail_with(int err, DosOp op) {
    const int16_t code = dos_code_for_errno(err, op);
    if (code < 0) dos_state.crit_error = code;
    dos_state.dos_error = code != 0 ? code : DOS_ACCESS_DENIED;
    return -1;
}

void enter() {
    dos_state.dos_error = 0;
    dos_state.crit_error = 0;
}

// Creates every missing folder on the way to name's own folder, mode 0700.
int make_parent_folders(const char* name) {
    char path[PATH_MAX];
    const size_t len = std::strlen(name);
    if (len >= sizeof path) return ENAMETOOLONG;
    std::memcpy(path, name, len + 1);
    for (size_t i = 1; i < len; ++i) {
        if (path[i] != '/') continue;
        path[i] = '\0';
        if (mkdir(path, 0700) != 0 && errno != EEXIST) return errno;
        struct stat st;
        if (stat(path, &st) != 0) return errno;
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
        path[i] = '/';
    }
    return 0;
}

// Moves a descriptor above the terminal's streams and into a 16-bit handle.
int16_t to_handle(int fd, DosOp op) {
    int err = 0;
    const int handle = descriptor_to_handle(fd, &err);
    if (handle < 0) return fail_with(err, op);
    return static_cast<int16_t>(handle);
}

int16_t open_private(const char* name, int flags) {
    enter();
    if (name == nullptr || *name == '\0') return fail_with(ENOENT, DosOp::Create);
    if (int err = dos_take_injected_errno(DosOp::Create)) return fail_with(err, DosOp::Create);
    if (int err = make_parent_folders(name)) return fail_with(err, DosOp::Create);
    int fd;
    do {
        fd = open(name, flags | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail_with(errno, DosOp::Create);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail_with(EACCES, DosOp::Create);
    }
    return to_handle(fd, DosOp::Create);
}

}  // namespace

int16_t dos_open_private(const char* name) {
    return open_private(name, O_RDWR | O_APPEND);
}

int16_t dos_create_private(const char* name) {
    return open_private(name, O_WRONLY | O_TRUNC);
}

bool dos_lock(int16_t handle, bool exclusive) {
    enter();
    if (handle < kFirstHandle) return fail_with(EBADF, DosOp::Open) == 0;
    int rc;
    do {
        rc = flock(handle, exclusive ? LOCK_EX : LOCK_SH);
    } while (rc < 0 && errno == EINTR);
    return rc == 0 || fail_with(errno, DosOp::Open) == 0;
}

void dos_unlock(int16_t handle) {
    if (handle >= kFirstHandle) flock(handle, LOCK_UN);
}

bool dos_truncate(int16_t handle, int64_t size) {
    enter();
    if (handle < kFirstHandle || size < 0) return fail_with(EINVAL, DosOp::Write) == 0;
    int rc;
    do {
        rc = ftruncate(handle, static_cast<off_t>(size));
    } while (rc < 0 && errno == EINTR);
    return rc == 0 || fail_with(errno, DosOp::Write) == 0;
}

void dos_now(int64_t* sec, uint32_t* nsec) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    *sec = static_cast<int64_t>(now.tv_sec);
    *nsec = static_cast<uint32_t>(now.tv_nsec);
}

bool dos_full_path(const char* name, char* out, size_t size) {
    char full[PATH_MAX];
    if (name == nullptr || realpath(name, full) == nullptr) return false;
    const size_t len = std::strlen(full);
    if (len >= size) return false;
    std::memcpy(out, full, len + 1);
    return true;
}
