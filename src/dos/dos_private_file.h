// File services for the program's own state files (the write-back journal):
// private files in private folders, locks, truncation and rename.
// Each sets dos_state.dos_error as the six services do.
#pragma once
#include <cstddef>
#include <cstdint>

// Why a state file was not opened. A state file is a regular file of the
// user's own (owner the effective user, no permission for group or others, one
// name) in a folder of the user's or root's that nobody else can write; each
// folder above it is the user's or root's, and writable by others only when
// sticky (as /tmp).
enum class DosPrivate : uint8_t {
    Ok,
    Missing,       // no such file (or folder) to read
    Failed,        // the system refused: dos_state.dos_error holds its code
    FolderOpen,    // its folder, or one above it, is another user's or writable by others
    NotRegular,    // a device, a folder, a pipe: never read or written
    NotOwned,      // another user's file
    OpenToOthers,  // group or others have a permission on it
    HardLinked,    // it has more than one name
    ForeignLink,   // a symbolic link of another user's, or a link to a link
};

// A state file open under its name in its folder, which stays open so that
// the file's replacement goes into that same folder.
struct DosPrivateFile {
    int16_t handle = -1;
    int16_t folder = -1;
    int32_t process = 0;  // the process that opened it: a forked child has its own
    char name[256] = "";  // the file's name in its folder
};
enum class DosPrivateMode {
    Read,    // reading only; nothing is made
    Append,  // reading and appending (each write goes to the end in one piece); the
             // file is made with mode 0600 and its missing folders with mode 0700
};
// Opens the state file at name. A symbolic link there is followed only when it
// is the user's own in a folder that passes the checks, and the file it names
// must pass them too; that file is the one opened (and replaced). On anything
// but Ok, *file holds no handle.
DosPrivate dos_open_private(const char* name, DosPrivateMode mode, DosPrivateFile* file);
void dos_close_private(DosPrivateFile* file);
// True while the name in its folder still names the file open on its handle.
bool dos_private_still_named(const DosPrivateFile& file);
// True while a file kept open may be used again without opening it anew: this
// process opened it, it is still a private file of the user's (fstat of the
// handle: regular, owned, no permission for others, one name) and its name in
// its folder still names it (it was not replaced, moved or removed).
bool dos_private_unchanged(const DosPrivateFile& file);
// Makes a new file beside file, its name with suffix added, mode 0600, for
// writing. A file left under that name by a run that was killed (a link
// included, never followed) is removed first: the caller holds the lock that
// every writer of file takes. Returns the handle, or -1.
int16_t dos_create_beside_private(const DosPrivateFile& file, const char* suffix);
// Puts the file made beside file in its place. False on failure.
bool dos_replace_private(const DosPrivateFile& file, const char* suffix);
// Removes the file made beside file.
void dos_remove_beside_private(const DosPrivateFile& file, const char* suffix);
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
