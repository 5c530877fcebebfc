// Test seam: make the next call of one file service fail with a chosen errno, or
// make the next write come back short. Used where a fault cannot be produced.
#pragma once
#include <cstdint>

#include "dos/errno_map.h"

// The next call of op fails as if the system had returned err.
void dos_inject_errno(DosOp op, int err);
// The next dos_open that asks for write access is refused with err (EACCES, EPERM
// or EROFS), as by a file that may be read but not written; the read-only retry
// goes to the system as usual.
void dos_inject_open_write_refused(int err);
// The next dos_write writes at most count bytes and reports that count.
void dos_inject_short_write(int32_t count);
// A bad block of DOS_BAD_BLOCK_SIZE bytes from offset: every dos_read_at that
// reaches it reads the bytes before it and then fails with err, until cleared;
// one that starts in it fails at once; reads after it go through.
constexpr int64_t DOS_BAD_BLOCK_SIZE = 512;
void dos_inject_bad_block(int64_t offset, int err);
// The nth call of op from now (1 the next) kills the program with SIGKILL before
// it acts, as a crash or a power cut would stop it there.
void dos_inject_kill(DosOp op, int nth);
void dos_clear_injections();
