// The holes of a file over lseek's SEEK_DATA and SEEK_HOLE.
#include "dos/dos_holes.h"

#include <unistd.h>

#include <cerrno>

namespace {

// lseek(whence) from offset, or -1 with errno.
int64_t seek_kind(int16_t handle, int64_t offset, int whence) {
    return lseek(handle, static_cast<off_t>(offset), whence);
}

}  // namespace

int64_t dos_data_from(int16_t handle, int64_t offset, int64_t size) {
    if (offset >= size) return size;
    const int64_t at = seek_kind(handle, offset, SEEK_DATA);
    if (at < 0) return errno == ENXIO ? size : offset;
    return at < offset ? offset : at > size ? size : at;
}

int64_t dos_hole_from(int16_t handle, int64_t offset, int64_t size) {
    if (offset >= size) return size;
    const int64_t at = seek_kind(handle, offset, SEEK_HOLE);
    if (at < 0) return size;
    return at < offset ? offset : at > size ? size : at;
}
