// The sector dump and the character tables.
#pragma once
#include <cstdint>

struct CharsetState {
    char char_mode = 'E';  // 'E' EBCDIC, 'A' ASCII
    uint8_t ebcdic_to_ascii[256] = {};
    // The EBCDIC code page chosen at start-up (empty: the built-in table), the
    // table built from it, and which of its codes have a character of their own.
    char code_page[32] = "";
    uint8_t code_page_table[256] = {};
    bool code_page_known[256] = {};
};
extern CharsetState charset;

constexpr int DUMP_TO_SCREEN = 1;
constexpr int DUMP_TO_PRINTER = 0;

// Fills ebcdic_to_ascii: the built-in table, or the chosen code page's.
void build_ebcdic_table();
// Makes the EBCDIC code page `name` (a name the system's iconv knows) the table
// of the character column, the listings and the editor from the next
// build_ebcdic_table on. False, with nothing changed, when there is none here.
bool choose_code_page(const char* name);
// Shown as itself: 20h-7Eh and A0h-FEh; everything else shows as a blank.
bool is_shown_char(uint8_t c);
void from_ebcdic(uint8_t* buffer, int count);
// The character that stands for a byte in the character column in the current
// mode: its table entry in EBCDIC mode (every entry is one to show), the byte
// itself in ASCII mode when it is a shown character, else a blank.
uint8_t shown_char(uint8_t byte);
// Formats dump line i of the given sector into line (at least 82 bytes).
void format_dump_line(const uint8_t* buffer, int64_t sector, int i, char* line);
// Returns 1 when the printer output was voided, else 0.
int16_t dump_sector(const uint8_t* buffer, int64_t sector, int destination);
