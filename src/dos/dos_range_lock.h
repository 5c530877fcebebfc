// The write lock of a range of a file, for the write-backs: one program at a
// time reads a sector again, journals it and writes it. Each sets
// dos_state.dos_error as the six services do.
#pragma once
#include <cstdint>

enum class DosRangeLock {
    Held,         // the range is locked until dos_unlock_range
    Unsupported,  // the file system keeps no such locks (EINVAL, ENOLCK): nothing held
    Failed,       // dos_error says why
};
// Waits until the count bytes at offset of the file open on handle (for
// writing) can be locked, and locks them. The lock belongs to the handle (an
// open file description lock), so another handle of the same file waits for it
// too, in this program or another.
DosRangeLock dos_lock_range(int16_t handle, int64_t offset, int64_t count);
// Gives the range back; dos_state is left alone.
void dos_unlock_range(int16_t handle, int64_t offset, int64_t count);
