// A file's identity over fstat, statx (birth time), FS_IOC_GETVERSION (the
// inode's generation) and, for a block device, its size (BLKGETSIZE64) and a
// loop device's backing file (LOOP_GET_STATUS64).
#include "dos/dos_file_identity.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "dos/dos_handle.h"

namespace {

constexpr unsigned kLoopMajor = 7;

void read_birth(int fd, DosFileId* id) {
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0) {
        id->has_birth = true;
        id->birth_sec = sx.stx_btime.tv_sec;
        id->birth_nsec = sx.stx_btime.tv_nsec;
    }
    // The kernel writes an int; the buffer is as wide as the ioctl's number says.
    long generation = 0;
    if (ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) {
        id->has_generation = true;
        id->generation = static_cast<uint32_t>(generation);
    }
}

void read_block_device(int fd, dev_t rdev, DosFileId* id) {
    uint64_t size = 0;
    if (ioctl(fd, BLKGETSIZE64, &size) == 0) {
        id->has_size = true;
        id->size = size;
    }
    // Only the loop driver is asked about a backing file: other drivers' ioctl
    // numbers are their own.
    if (major(rdev) != kLoopMajor) return;
    struct loop_info64 info {};
    if (ioctl(fd, LOOP_GET_STATUS64, &info) != 0) return;
    id->has_backing = true;
    id->backing_device = info.lo_device;
    id->backing_inode = info.lo_inode;
    id->backing_offset = info.lo_offset;
}

}  // namespace

bool dos_file_id(int16_t handle, DosFileId* id) {
    struct stat st;
    if (handle < kFirstHandle || fstat(handle, &st) != 0) return false;
    *id = DosFileId{};
    id->block_device = S_ISBLK(st.st_mode);
    id->device = id->block_device ? static_cast<uint64_t>(st.st_rdev) : st.st_dev;
    id->inode = id->block_device ? 0 : static_cast<uint64_t>(st.st_ino);
    if (id->block_device)
        read_block_device(handle, st.st_rdev, id);
    else
        read_birth(handle, id);
    return true;
}

DosIdMatch dos_compare_file_ids(const DosFileId& recorded, const DosFileId& now) {
    if (recorded.device != now.device || recorded.inode != now.inode ||
        recorded.block_device != now.block_device)
        return DosIdMatch::Different;
    if (!recorded.block_device) {
        const bool births = recorded.has_birth && now.has_birth;
        const bool generations = recorded.has_generation && now.has_generation;
        if (births &&
            (recorded.birth_sec != now.birth_sec || recorded.birth_nsec != now.birth_nsec))
            return DosIdMatch::Different;
        if (generations && recorded.generation != now.generation) return DosIdMatch::Different;
        return births || generations ? DosIdMatch::Same : DosIdMatch::Unconfirmed;
    }
    if (recorded.has_size && now.has_size && recorded.size != now.size)
        return DosIdMatch::Different;
    // A loop device that had a backing file and has another, or none now.
    if (recorded.has_backing &&
        (!now.has_backing || recorded.backing_device != now.backing_device ||
         recorded.backing_inode != now.backing_inode ||
         recorded.backing_offset != now.backing_offset))
        return DosIdMatch::Different;
    return DosIdMatch::Unconfirmed;
}

bool dos_same_name(const char* a, const char* b) {
    struct stat sa, sb;
    if (a == nullptr || b == nullptr || stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
