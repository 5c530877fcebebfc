// The sector dump: a header line and sixteen lines of offset, hex bytes and
// characters, formatted here; the screen shows them in colour, and the print
// run hands a destination of its own that sends them to the printer.
#include "model/dump.h"

#include <cstdio>
#include <cstring>

#include "model/charset.h"
#include "model/hex_text.h"
#include "model/sector.h"
#include "model/sector_width.h"
#include "platform/video.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"

namespace {

constexpr char kHeader[] =
    "        00   02   04   06   08   0A   0C   0E       0123456789ABCDEF\n\n";

// The header's labels stand over the hex and character columns wherever the
// offsets put them.
void format_header(int64_t sector, char* line) {
    const int shift = dump_column_shift(sector);
    std::memset(line, ' ', static_cast<size_t>(shift));
    std::memcpy(line + shift, kHeader, sizeof kHeader);
}

// Writes the first n characters of text (which holds no NUL before them).
void put_span(const char* text, int n) {
    char piece[48];
    std::memcpy(piece, text, static_cast<size_t>(n));
    piece[n] = '\0';
    put_string(piece);
}

// The code page's own characters into the character column's cells just
// written, where a Unicode terminal shows them (line i on row 3 + i).
void put_wide_column(const uint8_t* buffer, int64_t sector) {
    const int col = 52 + dump_column_shift(sector);
    for (int i = 0; i < 16; ++i) {
        platform::Cell* cells = platform::video().cells[2 + i];
        for (int k = 0; k < 16 && col + k < platform::kCols; ++k)
            cells[col + k].wide = static_cast<uint16_t>(shown_wide(buffer[16 * i + k]));
    }
}

}  // namespace

void format_dump_line(const uint8_t* buffer, int64_t sector, int i, char* line) {
    std::memset(line, ' ', 80);
    // Every offset of a file has the same number of digits: six while its last
    // sector fits four, else two more than its sector numbers. Offsets that do
    // not fit the first eight columns move the other columns right.
    const int digits = dump_offset_digits(sector);
    const int shift = dump_column_shift(sector);
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits,
                  static_cast<unsigned long long>(sector * SECTOR_SIZE + i * 16));
    std::memcpy(line, text, static_cast<size_t>(digits));
    // Eight groups of two bytes as four upper-case digits and a blank, from
    // position 8 ("%02X%02X " eight times, written directly: this is the hot path
    // of every sector step).
    const uint8_t* b = buffer + 16 * i;
    char* out = line + 8 + shift;
    for (int k = 0; k < 16; ++k) {
        std::memcpy(out, kHexPairs.pair[b[k]], 2);
        out += 2;
        if (k % 2 == 1) *out++ = ' ';
    }
    char* tail = line + shift;
    tail[51] = '*';
    uint8_t* chars = reinterpret_cast<uint8_t*>(tail + 52);
    for (int k = 0; k < 16; ++k) chars[k] = shown_char(b[k]);
    tail[68] = '*';
    tail[69] = '\n';
    for (int k = 0; k < 80; ++k)
        if (line[k] == '\0') line[k] = ' ';
    tail[70] = '\0';
}

void redraw_dump_byte(int b, const char* line, uint8_t byte) {
    // In a dump line, the first asterisk stands 43 positions after byte 0's hex
    // digits and just before its character; the offset in front of them may widen.
    constexpr int kHexBeforeStar = 43;
    const int in_line = b % 16;
    const int16_t row = static_cast<int16_t>(3 + b / 16);
    const int star = static_cast<int>(std::strchr(line, '*') - line);
    const int hex = star - kHexBeforeStar + 5 * (in_line / 2) + 2 * (in_line % 2);
    set_cursor(row, static_cast<int16_t>(hex + 1));
    put_char(static_cast<uint8_t>(line[hex]));
    put_char(static_cast<uint8_t>(line[hex + 1]));
    set_cursor(row, static_cast<int16_t>(star + 1 + in_line + 1));
    put_wide_char(static_cast<uint8_t>(line[star + 1 + in_line]), shown_wide(byte));
}

int16_t show_dump_line(const char* line, int64_t sector, bool header) {
    if (header) {
        put_string(line);
        return 0;
    }
    set_rendition(RENDITION_NORMAL);
    if (cursor_control(CURSOR_VIDEO_MODE) == VIDEO_MODE_MONOCHROME) {
        put_string(line);
        return 0;
    }
    // Offset and asterisks green, hex and characters cyan.
    const int shift = dump_column_shift(sector);
    set_rendition(rendition_for(DUMP_OFFSET));
    put_span(line, 8 + shift);
    set_rendition(rendition_for(DUMP_BYTES));
    put_span(line + 8 + shift, 43);
    set_rendition(rendition_for(DUMP_OFFSET));
    put_span(line + 51 + shift, 1);
    set_rendition(rendition_for(DUMP_BYTES));
    put_span(line + 52 + shift, 16);
    set_rendition(rendition_for(DUMP_OFFSET));
    put_string(line + 68 + shift);
    return 0;
}

int16_t dump_sector(const uint8_t* buffer, int64_t sector, DumpDestination destination) {
    char line[82];
    // Whichever the destination, the dump starts with the cursor hidden at the
    // top left and the rendition green, where the screen's dump begins.
    cursor_control(CURSOR_OFF);
    set_cursor(1, 1);
    set_rendition(rendition_for(DUMP_OFFSET));
    format_header(sector, line);
    if (destination(line, sector, true) != 0) return 1;
    for (int i = 0; i < 16; ++i) {
        format_dump_line(buffer, sector, i, line);
        if (destination(line, sector, false) != 0) return 1;
    }
    if (destination == DUMP_TO_SCREEN && wide_column()) put_wide_column(buffer, sector);
    return 0;
}
