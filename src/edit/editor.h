// The sector editor and the write-back.
#pragma once
#include <cstdint>

// Edits the buffer until Esc, or F3, which writes it back at offset. Its first
// file_bytes bytes are the file's (fewer than 256 in a short last sector): a
// change of a byte after them beeps. The cursor starts on the hex digits of
// byte first_byte (0 to 255).
void edit_sector(uint8_t* buffer, int file_bytes, int16_t handle, int64_t offset, int first_byte);
enum class WriteOutcome {
    Written,  // the sector is on the device
    Failed,   // a failure, shown; the editor ends
    Kept,     // nothing written, shown, and the edit stays: the sector changed since
              // it was read, or the journal cannot take the write-back
};
// Writes the buffer back and shows the outcome. as_read holds the sector as it
// was read when the edit began; the write goes ahead only while the file still
// holds those bytes, and after the journal has the write-back.
WriteOutcome write_sector(const uint8_t* as_read, uint8_t* buffer, int16_t handle, int64_t offset);
