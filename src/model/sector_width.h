// How wide sector numbers are on the screen: four hexadecimal digits while the
// file's last sector fits them, else as many as the last sector needs; and
// where that puts the dump's columns.
#pragma once
#include <cstdint>

// The most digits a sector number can need: 64-bit offsets over 256-byte sectors.
constexpr int SECTOR_DIGITS_MAX = 14;
constexpr int SECTOR_DIGITS_MIN = 4;

// Hexadecimal digits of a sector number, at least four.
int sector_digits(int64_t sector);
// Width of every sector-number field for the open file.
int sector_field_width();
// The sector as `width` upper-case hex digits with leading zeros and a NUL
// (text holds width + 1 bytes).
void sector_to_text(int64_t sector, int width, char* text);

// Digits of the dump's offsets: the sector digits of the file (or of `sector`,
// when it is beyond the file) and two more, so the offset of a sector's first
// line starts with the sector number.
int dump_offset_digits(int64_t sector);
// Columns that the dump's hex and character columns stand right of their usual
// place: 0 while the offsets fit the first eight columns (files below 4 GiB),
// else enough for the offset and one blank.
int dump_column_shift(int64_t sector);
