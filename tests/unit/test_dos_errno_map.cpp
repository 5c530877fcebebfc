// The errno table: every errno the file services can meet, by operation.
#include <gtest/gtest.h>

#include <cerrno>

#include "dos/dos.h"
#include "dos/errno_map.h"

namespace {

struct ErrnoCase {
    int err;
    DosOp op;
    bool dir_exists;
    int16_t code;
};

TEST(DosErrnoMap, MapsEveryKnownErrno) {
    const ErrnoCase cases[] = {
        {0, DosOp::Read, true, 0},
        {ENOENT, DosOp::Open, true, DOS_FILE_NOT_FOUND},
        {ENOENT, DosOp::Open, false, DOS_PATH_NOT_FOUND},
        {ENOENT, DosOp::Create, false, DOS_PATH_NOT_FOUND},
        {ENOTDIR, DosOp::Open, true, DOS_PATH_NOT_FOUND},
        {ENAMETOOLONG, DosOp::Create, true, DOS_PATH_NOT_FOUND},
        {ELOOP, DosOp::Open, true, DOS_PATH_NOT_FOUND},
        {EMFILE, DosOp::Open, true, DOS_TOO_MANY_FILES},
        {ENFILE, DosOp::Create, true, DOS_TOO_MANY_FILES},
        {EACCES, DosOp::Open, true, DOS_ACCESS_DENIED},
        {EPERM, DosOp::Create, true, DOS_ACCESS_DENIED},
        {EISDIR, DosOp::Open, true, DOS_ACCESS_DENIED},
        {ETXTBSY, DosOp::Open, true, DOS_ACCESS_DENIED},
        {EBADF, DosOp::Close, true, DOS_INVALID_HANDLE},
        {EROFS, DosOp::Write, true, CRIT_WRITE_PROTECTED},
        {EROFS, DosOp::Open, true, CRIT_WRITE_PROTECTED},
        {ENXIO, DosOp::Open, true, CRIT_DRIVE_NOT_READY},
        {ENODEV, DosOp::Read, true, CRIT_DRIVE_NOT_READY},
        {ENOMEDIUM, DosOp::Open, true, CRIT_DRIVE_NOT_READY},
        {EIO, DosOp::Read, true, CRIT_READ_FAULT},
        {EIO, DosOp::Write, true, CRIT_WRITE_FAULT},
        {EIO, DosOp::Open, true, CRIT_GENERAL_FAILURE},
        {EIO, DosOp::Create, true, CRIT_GENERAL_FAILURE},
        {EIO, DosOp::Close, true, CRIT_GENERAL_FAILURE},
        {EIO, DosOp::Seek, true, CRIT_GENERAL_FAILURE},
        // A sync that fails lost written data: a write fault.
        {EIO, DosOp::Sync, true, CRIT_WRITE_FAULT},
        // A full disk on a write is a short write, not an error.
        {ENOSPC, DosOp::Write, true, 0},
        {EDQUOT, DosOp::Write, true, 0},
        {ENOSPC, DosOp::Create, true, 31},
        // A sync has no count to come back short: a full disk is an error there.
        {ENOSPC, DosOp::Sync, true, 31},
        {EDQUOT, DosOp::Sync, true, 31},
        // Everything else: general failure.
        {ESPIPE, DosOp::Seek, true, 31},
        {EINVAL, DosOp::Seek, true, 31},
        {EFBIG, DosOp::Write, true, 31},
        {EAGAIN, DosOp::Read, true, 31},
    };
    for (const ErrnoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "errno " << c.err << " op " << static_cast<int>(c.op)
                                        << " dir_exists " << c.dir_exists);
        EXPECT_EQ(dos_code_for_errno(c.err, c.op, c.dir_exists), c.code);
    }
}

// Callers tell a device failure from a DOS error by the sign alone, and show
// anything they do not know as a general error: no unknown errno may come out
// as 0 (success) or as a critical value.
TEST(DosErrnoMap, UnlistedErrnoIsAPositiveCode) {
    for (int err = 1; err < 200; ++err) {
        SCOPED_TRACE(err);
        const int16_t code = dos_code_for_errno(err, DosOp::Seek);
        if (err == EROFS || err == ENXIO || err == ENODEV || err == ENOMEDIUM || err == EIO) {
            EXPECT_LT(code, 0);
        } else {
            EXPECT_GT(code, 0);
        }
    }
}

}  // namespace
