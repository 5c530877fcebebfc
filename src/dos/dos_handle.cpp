// Descriptors as DOS handles, above the terminal's streams and within 16 bits.
#include "dos/dos_handle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

int descriptor_to_handle(int fd, int* err) {
    if (fd < kFirstHandle) {
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstHandle);
        *err = errno;
        close(fd);
        if (moved < 0) return -1;
        fd = moved;
    }
    if (fd > INT16_MAX) {
        close(fd);
        *err = EMFILE;
        return -1;
    }
    return fd;
}
