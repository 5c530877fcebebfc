// The sector editor and the write-back.
#pragma once
#include <cstdint>

int16_t edit_sector(uint8_t* buffer, int16_t handle, int64_t offset);
// Returns -1 after a failure, 0 after a write.
int16_t write_sector(uint8_t* buffer, int16_t handle, int64_t offset);
// The EBCDIC code of a typed character: true with *code set, or false when the
// chosen code page has no code for it (the built-in table always has one, 00h
// for a character it lacks).
bool ebcdic_code(uint8_t ch, uint8_t* code);
// Each byte to its EBCDIC code; a byte without one keeps its value.
void to_ebcdic(uint8_t* bytes, int n);
