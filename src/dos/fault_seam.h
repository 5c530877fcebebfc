// What the file services ask of the test seam: each call takes (and so clears)
// a pending injected fault. Private to dos/.
#pragma once
#include <cstdint>

#include "dos/errno_map.h"

// The errno that the next call of op is to fail with, or 0.
int dos_take_injected_errno(DosOp op);
// The errno that refuses write access in the next dos_open, or 0.
int dos_take_injected_open_refusal();
// True, with *count set, when the next write is to come back short.
bool dos_take_injected_short_write(uint32_t* count);
// For a read of count bytes at offset: the bytes it may read before the bad
// block (count when there is none in the way), with *err its errno once it
// reaches it. Only read, never changed, by the reads: threads may ask at once.
uint32_t dos_bad_block_limit(int64_t offset, uint32_t count, int* err);
// Kills the program here when an injected kill counts down to this call of op.
void dos_take_injected_kill(DosOp op);
