// File services for the program's own state files (the write-back journal):
// private files in private folders, locks, identity, truncation and rename.
// Each sets dos_state.dos_error as the six services do.
#pragma once
#include <cstddef>
#include <cstdint>

// What makes a file the same file under any name: its device and inode; a block
// device is known by its device number alone (inode 0).
struct DosFileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool block_device = false;
};

// Opens name for reading and appending (every write goes to the end, in one
// piece), creating it with mode 0600 and its missing folders with mode 0700.
// Returns the handle, or -1.
int16_t dos_open_private(const char* name);
// Creates name (or empties it) for writing, with mode 0600. Returns the handle, or -1.
int16_t dos_create_private(const char* name);
// Waits for the lock of handle's file, shared or exclusive (flock). False on failure.
bool dos_lock(int16_t handle, bool exclusive);
void dos_unlock(int16_t handle);
// Cuts handle's file to size bytes. False on failure.
bool dos_truncate(int16_t handle, int64_t size);
// The identity of the file open on handle. False when it cannot be had.
bool dos_file_id(int16_t handle, DosFileId* id);
// The time of day: seconds since 1970 and nanoseconds (clock_gettime, realtime).
void dos_now(int64_t* sec, uint32_t* nsec);
// The absolute name of the file that name names (links followed) into out, of
// size bytes. False, out unchanged, when it cannot be had or does not fit.
bool dos_full_path(const char* name, char* out, size_t size);
