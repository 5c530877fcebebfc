// The sector editor and the write-back.
#pragma once
#include <cstdint>

// Where the edited sector came from and goes back to.
struct EditTarget {
    int16_t handle = -1;         // the viewed file
    const char* path = nullptr;  // the name the screen shows for it
    int64_t offset = 0;          // the sector's first byte in the file
    int file_bytes = 0;          // the file's bytes in the buffer: fewer than 256 in a
                                 // short last sector
    // The other file of a compare: its bytes of the same sector, which F5 and
    // F6 take across, and how many it has there (0: no compare).
    const uint8_t* other = nullptr;
    int other_bytes = 0;
};

// Bytes that stand in the buffer as typed when the editor opens: count of
// them from byte index on (within the file's bytes of the sector).
struct TypedBytes {
    int index = 0;
    int count = 0;
    const uint8_t* bytes = nullptr;
};

// Edits the buffer until Esc, or F3, which writes it back to target. A change
// of a byte after its file_bytes beeps. With a compare, F5 takes OTHER's byte
// under the cursor, F6 the run of differing bytes it stands in (in the sector),
// as if typed. The cursor starts on the hex digits of
// byte first_byte (0 to 255). typed, when given, is put into the buffer first
// and shown bright like bytes typed, to be written with F3 or dropped with Esc.
// Returns the index of the byte the cursor stood on at the end.
int edit_sector(uint8_t* buffer, const EditTarget& target, int first_byte,
                const TypedBytes* typed = nullptr);
enum class WriteOutcome {
    Written,  // the sector is on the device
    Failed,   // a failure, shown; the editor ends
    Kept,     // nothing written, shown, and the edit stays: the sector changed since
              // it was read, or the journal cannot take the write-back
};
// Writes the buffer's file_bytes back and shows the outcome. as_read holds the
// sector as it was read when the edit began; the write goes ahead only while
// target's path still names its file, the file still holds those bytes, and
// after the journal has the write-back.
WriteOutcome write_sector(const uint8_t* as_read, uint8_t* buffer, const EditTarget& target);
