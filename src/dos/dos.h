// File services with the DOS error word. Every call sets dos_state.dos_error:
// 0 on success, a positive DOS error code, or a negative critical-error value
// (the complement of the DOS critical-error code, -3 for a drive not ready).
// Beside it, last_errno keeps the system's own code of the failure (0 when
// none came from the system), for the command line's messages.
#pragma once
#include <cstddef>
#include <cstdint>

struct DosState {
    int16_t dos_error = 0;
    int16_t crit_error = 0;
    int last_errno = 0;
};
extern DosState dos_state;
// Puts dos_state back to its initial value.
void reset_dos_state();
// A failure in the system's words: strerror of err, or, when no errno came
// with it (err 0), words for its DOS code. Callers keep dos_state's two values
// before the next call of a file service clears them.
const char* dos_error_words(int16_t code, int err);

// DOS error codes that callers test by value.
constexpr int16_t DOS_FILE_NOT_FOUND = 2;
constexpr int16_t DOS_PATH_NOT_FOUND = 3;
constexpr int16_t DOS_TOO_MANY_FILES = 4;
constexpr int16_t DOS_ACCESS_DENIED = 5;
constexpr int16_t DOS_INVALID_HANDLE = 6;
constexpr int16_t DOS_NOT_ENOUGH_MEMORY = 8;
constexpr int16_t DOS_FILE_EXISTS = 0x50;
// Critical-error values as recorded (complement of the critical-error code).
constexpr int16_t CRIT_WRITE_PROTECTED = -1;
constexpr int16_t CRIT_DRIVE_NOT_READY = -3;
constexpr int16_t CRIT_WRITE_FAULT = -11;
constexpr int16_t CRIT_READ_FAULT = -12;
constexpr int16_t CRIT_GENERAL_FAILURE = -13;

constexpr uint16_t DOS_OPEN_READ = 0;
constexpr uint16_t DOS_OPEN_WRITE = 1;
constexpr uint16_t DOS_OPEN_READ_WRITE = 2;

constexpr int DOS_SEEK_SET = 0;
constexpr int DOS_SEEK_CUR = 1;
constexpr int DOS_SEEK_END = 2;

// Each returns -1 on failure.
// Creates name, or empties it, for writing only: the handle is never read, so a
// FIFO or a pipe (/dev/stdout) has the program as its writer alone and ends when
// its reader goes (EPIPE, never SIGPIPE). A FIFO without a reader is refused
// (drive not ready) rather than waited for.
int16_t dos_create(const char* name);
// Creates a new, empty file for writing in the folder of name, to take name's
// place through dos_rename once it is whole. Its own name (".NAME.PID-N.part")
// goes into temp, the path it is to be renamed onto into target: name, or the
// file that a symbolic link name leads to. A file that is replaced gives the new
// one its permission bits. Until it is renamed, SIGINT, SIGTERM or SIGHUP
// removes it before the program ends by the signal (platform/removed_on_signal.h).
int16_t dos_create_beside(const char* name, char* temp, size_t temp_size, char* target,
                          size_t target_size);
// Renames from over to in one step: 0, or -1 with dos_error set. A file made by
// dos_create_beside is no longer removed by a signal once its rename was tried.
int16_t dos_rename(const char* from, const char* to);

// What a name is (links followed), for a caller that treats them apart.
enum class DosFileKind { Missing, Regular, Stream, BlockDevice, Other };
// Stream: a FIFO, a character device or a socket, which is never read for it.
DosFileKind dos_file_kind(const char* name);
// True when handle writes into a pipe or FIFO whose reader has gone.
bool dos_reader_gone(int16_t handle);

// Mode: only the low byte counts (0 read, 1 write, 2 read and write). A file that
// can be read but not written opens read-only for mode 2; writes to it then fail
// with DOS_ACCESS_DENIED. Directories are refused with DOS_ACCESS_DENIED; FIFOs
// and devices are opened without blocking.
int16_t dos_open(const char* name, uint16_t mode);
int16_t dos_close(int16_t handle);
int32_t dos_read(int16_t handle, void* buffer, uint32_t count);
int32_t dos_write(int16_t handle, const void* buffer, uint32_t count);
// Reads up to count bytes at offset without moving the file position, and
// again after a short read until count bytes, the end of the file or a failed
// read. Returns the bytes read, or -1 when a read failed before any came;
// error, when given, receives the DOS code of the failure that stopped it
// (also after some bytes came), or 0 when it stopped at the end of the file;
// sys_error, when given, the system's errno of that failure (0 for none).
// Leaves dos_state alone (unless error points into it) and takes no pending
// fault, only the injected bad block, so several threads may call it at once.
// A read never goes past the largest offset there is (2^63 - 1).
int32_t dos_read_at(int16_t handle, void* buffer, uint32_t count, int64_t offset,
                    int16_t* error = nullptr, int* sys_error = nullptr);
int64_t dos_lseek(int16_t handle, int64_t offset, int method);
// Puts the data written through handle on the device (fdatasync): 0, or -1 with
// dos_error set as for a failed write (EIO a write fault).
int16_t dos_sync(int16_t handle);

// Reserves disk space for the next count bytes to be written through handle at
// its file position, leaving the file's size as it is, so that those writes
// find their blocks allocated rather than allocating them page by page. Only a
// regular file on a file system that can; anything else is left as it was, and
// dos_state too.
void dos_reserve(int16_t handle, uint32_t count);
// Gives back the space reserved past the end of handle's file, as after a write
// that came back short. The file's bytes and size stay; dos_state is left alone.
void dos_release_reserve(int16_t handle);
// Starts putting on the device the count bytes at offset of the file written
// through handle, without waiting for them (sync_file_range), so that a later
// dos_sync finds them written or on their way. Any thread may call it; only a
// regular file; dos_state is left alone.
void dos_start_write_back(int16_t handle, int64_t offset, int64_t count);

// The most bytes that dos_copy_sizeless holds in memory: 64 MiB.
constexpr int64_t DOS_COPY_LIMIT = int64_t{64} << 20;
// For a regular file whose size is 0 or cannot be had though it can be read
// (/proc and some /sys files): reads it whole from its file position into a
// copy in memory, sealed against writes, and returns the copy's handle, which
// reads, seeks and has a size like a read-only file, and counts as the same
// file as the original for dos_same_file; handle is closed. -1, with handle
// still open, when it is no regular file or gives nothing to read (dos_error
// 0), holds more than DOS_COPY_LIMIT bytes (DOS_NOT_ENOUGH_MEMORY), or a read
// fails (its code).
int16_t dos_copy_sizeless(int16_t handle);

// True when the handle was opened read-only (mode 0, or the fallback of mode 2).
bool dos_read_only(int16_t handle);
// True when the handle is open on a regular file (not a pipe, socket or device).
bool dos_regular_file(int16_t handle);
// True when name (links followed) is the file open on handle: the same device and
// inode. False when name is another file, or no file at all. dos_error is left
// as it was.
bool dos_same_file(int16_t handle, const char* name);
