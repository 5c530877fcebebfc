// The sector dump: a header line and sixteen lines of offset, hex bytes and
// characters, formatted here and sent to a destination line by line.
#pragma once
#include <cstdint>

#include "model/char_mode.h"
#include "screen/screen_layout.h"

constexpr int DUMP_LINES = 16;
constexpr int DUMP_BYTES_PER_LINE = 16;
// The buffer a dump line is formatted in: its text and the terminator.
constexpr int DUMP_LINE_SIZE = 82;

// The index of the header among a dump's lines.
constexpr int DUMP_HEADER = -1;

// One line of the dump of a sector as dump_sector hands it on.
struct DumpLine {
    const char* text = "";           // ends with its line end
    const uint8_t* bytes = nullptr;  // the sector's SECTOR_SIZE bytes
    int64_t sector = 0;
    int index = DUMP_HEADER;  // else the byte line, 0 to DUMP_LINES - 1

    bool header() const { return index < 0; }
};

// Takes one line of a sector's dump. Returns 1 when the output was voided,
// and the dump stops; else 0.
using DumpDestination = int16_t (*)(const DumpLine& line);

// Where the dump stands on the screen, in the 1-based rows and columns that
// set_cursor takes; a dump line's text starts at column 1, so column c is its
// position c - 1. The header is on row 1, line i (0 to 15) on row 3 + i. A line
// holds the offset from column 1, byte k's two hex digits in eight groups of
// two bytes and a blank from column 9, an asterisk, byte k's character from
// column 53 and an asterisk; offsets too wide for the first eight columns move
// all but the offset right by the shift.
struct DumpLayout {
    int shift = 0;  // dump_column_shift of the sector shown

    static constexpr int16_t row(int line) {
        return static_cast<int16_t>(MAIN_SCREEN.dump_first_row + line);
    }
    // The sector's byte that byte line i (0 to 15) starts with.
    static constexpr int first_byte(int line) { return DUMP_BYTES_PER_LINE * line; }
    // Column of the high hex digit of byte b of the sector (0 to 255).
    constexpr int16_t hex_col(int b) const {
        const int k = b % DUMP_BYTES_PER_LINE;
        return static_cast<int16_t>(9 + shift + 5 * (k / 2) + 2 * (k % 2));
    }
    // Column of the character of byte b of the sector.
    constexpr int16_t char_col(int b) const {
        return static_cast<int16_t>(53 + shift + b % DUMP_BYTES_PER_LINE);
    }
};
// The layout of the dump of the given sector of the open file.
DumpLayout dump_layout(int64_t sector);

// The screen: rows 1 to 18, offset and asterisks green, hex and characters cyan.
int16_t show_dump_line(const DumpLine& line);
inline constexpr DumpDestination DUMP_TO_SCREEN = show_dump_line;

// Formats dump line i of the given sector into line (DUMP_LINE_SIZE bytes).
void format_dump_line(const uint8_t* buffer, int64_t sector, int i, char* line);
// Writes at the cursor, in the current rendition, the character the dump's
// character column shows for byte when it reads the bytes in mode: the PC set's
// character, or the code page's own where a Unicode terminal shows it.
void put_dump_char(uint8_t byte, CharMode mode);
// Writes at the cursor, in the current rendition, the character column's cell of
// byte b (0 to 255) of the sector (shown_cell).
void put_dump_cell(const uint8_t* sector, int b);
// Rewrites the character column's cells of bytes from to to - 1 of the sector
// (clipped to it) as they read now, each in the rendition it has: a changed
// byte changes how the UTF-8 bytes around it read.
void refresh_dump_chars(const DumpLayout& layout, const uint8_t* sector, int from, int to);
// Rewrites byte b (0 to 255) of the sector on the screen, in the current
// rendition, over its hex digits and its character; line is its dump line as
// format_dump_line gave it, layout the sector's.
void redraw_dump_byte(const DumpLayout& layout, int b, const char* line, const uint8_t* sector);
// Returns 1 when the destination voided the output, else 0.
int16_t dump_sector(const uint8_t* buffer, int64_t sector, DumpDestination destination);
