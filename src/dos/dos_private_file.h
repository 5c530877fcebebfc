// File services for the program's own state files (the write-back journal):
// private files in private folders, locks, truncation and rename.
// Each sets dos_state.dos_error as the six services do.
#pragma once
#include <cstddef>
#include <cstdint>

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
// The time of day: seconds since 1970 and nanoseconds (clock_gettime, realtime).
void dos_now(int64_t* sec, uint32_t* nsec);
// The absolute name of the file that name names (links followed) into out, of
// size bytes. False, out unchanged, when it cannot be had or does not fit.
bool dos_full_path(const char* name, char* out, size_t size);
