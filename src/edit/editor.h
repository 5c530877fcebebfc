// The sector editor and the write-back.
#pragma once
#include <cstdint>

// Edits the buffer until Esc, or F3, which writes it back at offset. The cursor
// starts on the hex digits of byte first_byte (0 to 255).
void edit_sector(uint8_t* buffer, int16_t handle, int64_t offset, int first_byte);
// Writes the buffer back and shows the outcome. Returns true when the sector
// was written, false after a failure and its message.
bool write_sector(uint8_t* buffer, int16_t handle, int64_t offset);
