// The sector dump and the character tables.
#pragma once
#include <cstdint>

struct CharsetState {
    char char_mode = 'E';  // 'E' EBCDIC, 'A' ASCII
    uint8_t ebcdic_to_ascii[256] = {};
};
extern CharsetState charset;

constexpr int DUMP_TO_SCREEN = 1;
constexpr int DUMP_TO_PRINTER = 0;

void build_ebcdic_table();
// Shown as itself: 20h-7Eh and A0h-FEh; everything else shows as a blank.
bool is_shown_char(uint8_t c);
void from_ebcdic(uint8_t* buffer, int count);
// Formats dump line i of the given sector into line (at least 82 bytes).
void format_dump_line(const uint8_t* buffer, int64_t sector, int i, char* line);
// Returns 1 when the printer output was voided, else 0.
int16_t dump_sector(const uint8_t* buffer, int64_t sector, int destination);
