// The six file services over POSIX. Each starts by clearing dos_error and
// crit_error, and leaves in dos_error the code of its own outcome: 0, a DOS error
// code, or a critical-error value, which is also kept in crit_error.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/copy_origin.h"
#include "dos/dos.h"
#include "dos/dos_handle.h"
#include "dos/errno_map.h"
#include "dos/fault_seam.h"
#include "platform/broken_pipe.h"
#include "platform/removed_on_signal.h"

static_assert(sizeof(off_t) == 8, "file offsets must be 64-bit");

namespace {

// DOS codes for requests that never reach the system.
constexpr int16_t DOS_INVALID_FUNCTION = 1;  // seek method other than 0, 1, 2
constexpr int16_t DOS_INVALID_ACCESS = 12;   // open access code other than 0, 1, 2

void dos_enter() {
    dos_state.dos_error = 0;
    dos_state.crit_error = 0;
    dos_state.last_errno = 0;
}

int16_t fail_code(int16_t code) {
    if (code < 0) dos_state.crit_error = code;
    dos_state.dos_error = code;
    return -1;
}

// A failure the system reported: its DOS code, and its errno beside it.
int16_t fail_errno(int16_t code, int err) {
    dos_state.last_errno = err;
    return fail_code(code);
}

int16_t fail(int err, DosOp op) {
    return fail_errno(dos_code_for_errno(err, op), err);
}

// An open that found no file: 2 when the directory is there, 3 when it is not.
bool parent_dir_exists(const char* name) {
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr || slash == name) return true;
    char dir[PATH_MAX];
    size_t len = static_cast<size_t>(slash - name);
    if (len >= sizeof dir) return true;
    std::memcpy(dir, name, len);
    dir[len] = '\0';
    struct stat st;
    return stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
}

int16_t fail_open(int err, DosOp op, const char* name) {
    return fail_errno(dos_code_for_errno(err, op, err != ENOENT || parent_dir_exists(name)), err);
}

// A read or write refused on a handle that is open, but not for that direction,
// is access denied, as DOS reports it; a handle that is not open is invalid.
int16_t transfer_error(int err, int16_t handle, DosOp op) {
    if (err == EBADF && fcntl(handle, F_GETFL) >= 0) return DOS_ACCESS_DENIED;
    return dos_code_for_errno(err, op);
}

int16_t fail_transfer(int err, int16_t handle, DosOp op) {
    return fail_errno(transfer_error(err, handle, op), err);
}

// Opens without blocking (a FIFO or a device must not hang the open), never as a
// controlling terminal, and closed on exec.
int open_fd(const char* name, int flags, int* err) {
    int fd;
    do {
        fd = open(name, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    *err = fd < 0 ? errno : 0;
    return fd;
}

// A block device set read-only (blockdev --setro, losetup -r) still opens for
// writing, and then refuses every write: the device is asked.
bool read_only_block_device(int fd) {
    struct stat st;
    int read_only = 0;
    return fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && ioctl(fd, BLKROGET, &read_only) == 0 &&
           read_only != 0;
}

// Turns a freshly opened descriptor into a handle: blocking again, not a
// directory, above the terminal's streams and within a 16-bit handle.
int16_t finish_open(int fd, DosOp op) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        return fail_errno(DOS_ACCESS_DENIED, EISDIR);
    }
    int err = 0;
    const int handle = descriptor_to_handle(fd, &err);
    if (handle < 0) return fail(err, op);
    return static_cast<int16_t>(handle);
}

size_t transfer_size(uint32_t count) {
    return count > INT32_MAX ? INT32_MAX : count;
}

// A read that would reach past the largest offset there is fails as a whole
// (EINVAL), though the bytes before it are there: it stops at that offset.
size_t read_size(uint32_t count, int64_t offset) {
    const size_t size = transfer_size(count);
    return offset >= 0 && static_cast<uint64_t>(INT64_MAX - offset) < size
               ? static_cast<size_t>(INT64_MAX - offset)
               : size;
}

}  // namespace

int16_t dos_create(const char* name) {
    dos_enter();
    if (name == nullptr) name = "";
    if (int err = dos_take_injected_errno(DosOp::Create))
        return fail_open(err, DosOp::Create, name);
    platform::ignore_broken_pipe();
    int err = 0;
    int fd = open_fd(name, O_WRONLY | O_CREAT | O_TRUNC, &err);
    if (fd < 0) return fail_open(err, DosOp::Create, name);
    return finish_open(fd, DosOp::Create);
}

int16_t dos_create_beside(const char* name, char* temp, size_t temp_size, char* target,
                          size_t target_size) {
    dos_enter();
    if (name == nullptr) name = "";
    if (int err = dos_take_injected_errno(DosOp::Create))
        return fail_open(err, DosOp::Create, name);
    platform::ignore_broken_pipe();
    // A symbolic link keeps its place: the file it leads to is the one replaced.
    char resolved[PATH_MAX];
    struct stat link;
    const char* place = name;
    if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode) && realpath(name, resolved) != nullptr)
        place = resolved;
    if (std::strlen(place) >= target_size) return fail(ENAMETOOLONG, DosOp::Create);
    std::strcpy(target, place);
    struct stat old;
    const bool replaces = stat(place, &old) == 0;
    const char* slash = std::strrchr(place, '/');
    const int dir_len = slash == nullptr ? 0 : static_cast<int>(slash - place + 1);
    const char* base = place + dir_len;
    int err = EEXIST;
    int fd = -1;
    for (unsigned tries = 0; fd < 0 && err == EEXIST && tries < 100; ++tries) {
        const int n = std::snprintf(temp, temp_size, "%.*s.%s.%ld-%u.part", dir_len, place, base,
                                    static_cast<long>(getpid()), tries);
        if (n < 0 || static_cast<size_t>(n) >= temp_size) return fail(ENAMETOOLONG, DosOp::Create);
        // Named before it exists: a signal that ends the program at any moment
        // from here on removes it. The name holds this process's id, so a file
        // already there under it was left by a process gone long ago.
        if (!platform::remove_on_signal(temp)) return fail(ENAMETOOLONG, DosOp::Create);
        fd = open_fd(temp, O_WRONLY | O_CREAT | O_EXCL, &err);
    }
    if (fd < 0) {
        platform::keep_on_signal(temp);
        return fail_open(err, DosOp::Create, temp);
    }
    if (replaces) fchmod(fd, old.st_mode & 07777);
    const int16_t handle = finish_open(fd, DosOp::Create);
    if (handle < 0) {
        unlink(temp);
        platform::keep_on_signal(temp);
    }
    return handle;
}

int16_t dos_rename(const char* from, const char* to) {
    dos_enter();
    const int rc = rename(from, to);
    const int err = errno;
    platform::keep_on_signal(from);
    if (rc == 0) return 0;
    return fail_open(err, DosOp::Create, to);
}

DosFileKind dos_file_kind(const char* name) {
    struct stat st;
    if (stat(name, &st) != 0) return errno == ENOENT ? DosFileKind::Missing : DosFileKind::Other;
    if (S_ISREG(st.st_mode)) return DosFileKind::Regular;
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode))
        return DosFileKind::Stream;
    if (S_ISBLK(st.st_mode)) return DosFileKind::BlockDevice;
    return DosFileKind::Other;
}

int16_t dos_open(const char* name, uint16_t mode) {
    dos_enter();
    if (name == nullptr) name = "";
    if (int err = dos_take_injected_errno(DosOp::Open)) return fail_open(err, DosOp::Open, name);
    static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR};
    unsigned access = mode & 0xFFu;
    if (access > 2) return fail_code(DOS_INVALID_ACCESS);

    int err = access != 0 ? dos_take_injected_open_refusal() : 0;
    int fd = err != 0 ? -1 : open_fd(name, kAccess[access], &err);
    // A file that may be read but not written is opened read-only for mode 2;
    // writes to it are then refused with access denied.
    if (fd < 0 && access == 2 && (err == EACCES || err == EPERM || err == EROFS)) {
        int read_err = 0;
        fd = open_fd(name, O_RDONLY, &read_err);
    }
    if (fd >= 0 && access != 0 && read_only_block_device(fd)) {
        close(fd);
        fd = -1;
        err = EROFS;
        if (access == 2) {
            int read_err = 0;
            fd = open_fd(name, O_RDONLY, &read_err);
        }
    }
    // A socket cannot be opened for its data: it gets a handle that has neither
    // size nor data, so that it is seen as a file without a size, not as a drive
    // that is not ready.
    struct stat st;
    if (fd < 0 && err == ENXIO && stat(name, &st) == 0 && S_ISSOCK(st.st_mode))
        fd = open_fd(name, O_PATH, &err);
    if (fd < 0) return fail_open(err, DosOp::Open, name);
    return finish_open(fd, DosOp::Open);
}

int16_t dos_close(int16_t handle) {
    dos_enter();
    if (handle < kFirstHandle) return fail_code(DOS_INVALID_HANDLE);
    int injected = dos_take_injected_errno(DosOp::Close);
    dos_forget_copy(handle);
    // On Linux the descriptor is gone even when close reports EINTR or EIO, so
    // EINTR is not retried and counts as closed.
    if (close(handle) < 0 && errno != EINTR) return fail(errno, DosOp::Close);
    if (injected) return fail(injected, DosOp::Close);
    return 0;
}

int32_t dos_read(int16_t handle, void* buffer, uint32_t count) {
    dos_enter();
    if (handle < kFirstHandle) return fail_code(DOS_INVALID_HANDLE);
    if (int err = dos_take_injected_errno(DosOp::Read)) return fail(err, DosOp::Read);
    const size_t size = read_size(count, lseek(handle, 0, SEEK_CUR));
    ssize_t got;
    do {
        got = read(handle, buffer, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return fail_transfer(errno, handle, DosOp::Read);
    return static_cast<int32_t>(got);
}

int32_t dos_write(int16_t handle, const void* buffer, uint32_t count) {
    dos_enter();
    if (handle < kFirstHandle) return fail_code(DOS_INVALID_HANDLE);
    if (int err = dos_take_injected_errno(DosOp::Write)) return fail(err, DosOp::Write);
    dos_take_injected_kill(DosOp::Write);
    size_t size = transfer_size(count);
    uint32_t cut = 0;
    if (dos_take_injected_short_write(&cut) && cut < size) size = cut;
    // One write: a partial transfer comes back as its count with no error, which
    // is how the callers see a full disk.
    ssize_t put;
    do {
        put = write(handle, buffer, size);
    } while (put < 0 && errno == EINTR);
    if (put < 0) {
        int err = errno;
        // A full disk: no error word, as DOS had it, but the system's reason kept.
        if (dos_code_for_errno(err, DosOp::Write) == 0) {
            dos_state.last_errno = err;
            return 0;
        }
        return fail_transfer(err, handle, DosOp::Write);
    }
    return static_cast<int32_t>(put);
}

int32_t dos_read_at(int16_t handle, void* buffer, uint32_t count, int64_t offset, int16_t* error,
                    int* sys_error) {
    int16_t code = 0;
    int err = 0;
    size_t done = 0;
    if (handle < kFirstHandle) {
        code = DOS_INVALID_HANDLE;
    } else if (offset < 0) {
        err = EINVAL;
        code = dos_code_for_errno(err, DosOp::Read);
    } else {
        int bad_block = 0;
        const size_t want = dos_bad_block_limit(offset, read_size(count, offset), &bad_block);
        while (done < want) {
            const ssize_t got = pread(handle, static_cast<char*>(buffer) + done, want - done,
                                      static_cast<off_t>(offset) + static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                err = errno;
                code = transfer_error(err, handle, DosOp::Read);
            }
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        if (code == 0 && done == want && bad_block != 0) {
            err = bad_block;
            code = dos_code_for_errno(bad_block, DosOp::Read);
        }
    }
    if (error != nullptr) *error = code;
    if (sys_error != nullptr) *sys_error = err;
    return code != 0 && done == 0 ? -1 : static_cast<int32_t>(done);
}

int64_t dos_lseek(int16_t handle, int64_t offset, int method) {
    dos_enter();
    if (handle < kFirstHandle) return fail_code(DOS_INVALID_HANDLE);
    if (int err = dos_take_injected_errno(DosOp::Seek)) return fail(err, DosOp::Seek);
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method < DOS_SEEK_SET || method > DOS_SEEK_END) return fail_code(DOS_INVALID_FUNCTION);
    off_t pos = lseek(handle, static_cast<off_t>(offset), kWhence[method]);
    if (pos < 0) return fail(errno, DosOp::Seek);
    return static_cast<int64_t>(pos);
}

int16_t dos_sync(int16_t handle) {
    dos_enter();
    if (handle < kFirstHandle) return fail_code(DOS_INVALID_HANDLE);
    int err = dos_take_injected_errno(DosOp::Sync);
    dos_take_injected_kill(DosOp::Sync);
    if (err == 0) {
        int rc;
        do {
            rc = fdatasync(handle);
        } while (rc < 0 && errno == EINTR);
        err = rc < 0 ? errno : 0;
    }
    // EINVAL: a file that the system cannot sync (sysfs) keeps no data back to
    // put on the device.
    if (err != 0 && err != EINVAL) return fail(err, DosOp::Sync);
    return 0;
}

void dos_reserve(int16_t handle, uint32_t count) {
#if defined(FALLOC_FL_KEEP_SIZE)
    if (handle < kFirstHandle || count == 0) return;
    const off_t at = lseek(handle, 0, SEEK_CUR);
    if (at >= 0) fallocate(handle, FALLOC_FL_KEEP_SIZE, at, static_cast<off_t>(count));
#else
    (void)handle;
    (void)count;
#endif
}

void dos_start_write_back(int16_t handle, int64_t offset, int64_t count) {
    if (handle < kFirstHandle || offset < 0 || count <= 0) return;
    (void)sync_file_range(handle, static_cast<off_t>(offset), static_cast<off_t>(count),
                          SYNC_FILE_RANGE_WRITE);
}

void dos_release_reserve(int16_t handle) {
    struct stat st;
    // Cutting a file to its own size frees the blocks after its end.
    if (handle >= kFirstHandle && fstat(handle, &st) == 0 && S_ISREG(st.st_mode))
        (void)ftruncate(handle, st.st_size);
}

bool dos_read_only(int16_t handle) {
    if (handle < kFirstHandle) return false;
    int flags = fcntl(handle, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) return true;
    // A copy in memory is sealed against writes.
    const int seals = fcntl(handle, F_GET_SEALS);
    return seals >= 0 && (seals & F_SEAL_WRITE) != 0;
}

bool dos_regular_file(int16_t handle) {
    struct stat st;
    return handle >= kFirstHandle && fstat(handle, &st) == 0 && S_ISREG(st.st_mode);
}

bool dos_same_file(int16_t handle, const char* name) {
    if (handle < kFirstHandle || name == nullptr) return false;
    struct stat open_file, named;
    if (fstat(handle, &open_file) != 0 || stat(name, &named) != 0) return false;
    // A copy in memory stands for the file it was read from.
    uint64_t dev = open_file.st_dev, ino = open_file.st_ino;
    dos_copy_origin(handle, &dev, &ino);
    return dev == named.st_dev && ino == named.st_ino;
}
