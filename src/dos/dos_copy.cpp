// The copy of a file without a size into memory: a sealed memory file (memfd)
// that the other services read like any file, so that the browser, the find,
// the print run and the scan need nothing of their own for it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "dos/copy_origin.h"
#include "dos/dos.h"
#include "dos/errno_map.h"

namespace {

struct Origin {
    int16_t handle = -1;
    uint64_t dev = 0, ino = 0;
};
// One viewed file and one searched file at a time; a few more to spare.
Origin g_origins[4];

uint8_t g_piece[64 * 1024];

// err: the system's code of the failure, kept beside the DOS code.
int16_t fail_copy(int16_t code, int memfd, int err = 0) {
    if (memfd >= 0) close(memfd);
    dos_state.dos_error = code;
    dos_state.last_errno = err;
    if (code < 0) dos_state.crit_error = code;
    return -1;
}

bool write_all(int fd, const uint8_t* data, size_t len) {
    while (len > 0) {
        const ssize_t put = write(fd, data, len);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        len -= static_cast<size_t>(put);
    }
    return true;
}

}  // namespace

int16_t dos_copy_sizeless(int16_t handle) {
    dos_state.dos_error = 0;
    dos_state.crit_error = 0;
    dos_state.last_errno = 0;
    struct stat st;
    if (handle < 3 || fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int memfd = memfd_create("secview-copy", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memfd < 0) return fail_copy(dos_code_for_errno(errno, DosOp::Open), -1, errno);
    int64_t total = 0;
    for (;;) {
        const ssize_t got = read(handle, g_piece, sizeof g_piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail_copy(dos_code_for_errno(errno, DosOp::Read), memfd, errno);
        if (got == 0) break;
        total += got;
        if (total > DOS_COPY_LIMIT) return fail_copy(DOS_NOT_ENOUGH_MEMORY, memfd, EFBIG);
        if (!write_all(memfd, g_piece, static_cast<size_t>(got)))
            return fail_copy(DOS_NOT_ENOUGH_MEMORY, memfd, errno != 0 ? errno : ENOMEM);
    }
    // Nothing to read: a file that is empty indeed.
    if (total == 0) return fail_copy(0, memfd);
    fcntl(memfd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL);
    lseek(memfd, 0, SEEK_SET);
    int fd = memfd;
    if (fd < 3 || fd > INT16_MAX) {
        fd = fcntl(memfd, F_DUPFD_CLOEXEC, 3);
        close(memfd);
        if (fd < 0 || fd > INT16_MAX) return fail_copy(DOS_TOO_MANY_FILES, fd, EMFILE);
    }
    for (Origin& o : g_origins) {
        if (o.handle >= 0) continue;
        o = {static_cast<int16_t>(fd), static_cast<uint64_t>(st.st_dev),
             static_cast<uint64_t>(st.st_ino)};
        break;
    }
    close(handle);
    return static_cast<int16_t>(fd);
}

bool dos_copy_origin(int16_t handle, uint64_t* dev, uint64_t* ino) {
    for (const Origin& o : g_origins) {
        if (o.handle != handle || handle < 0) continue;
        *dev = o.dev;
        *ino = o.ino;
        return true;
    }
    return false;
}

void dos_forget_copy(int16_t handle) {
    for (Origin& o : g_origins)
        if (o.handle == handle) o = {};
}
