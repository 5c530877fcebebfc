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
#include "screen/screen_layout.h"

namespace {

constexpr char kHeader[] =
    "        00   02   04   06   08   0A   0C   0E       0123456789ABCDEF\n\n";

// The header's labels stand over the hex and character columns wherever the
// offsets put them.
void format_header(int64_t sector, char* line) {
    const int shift = dump_layout(sector).shift;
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

// The characters beyond the PC set into the character column's cells just
// written, where a Unicode terminal shows them.
void put_wide_column(const uint8_t* buffer, int64_t sector) {
    const int col = dump_layout(sector).char_col(0) - 1;
    for (int i = 0; i < DUMP_LINES; ++i) {
        platform::Cell* cells = platform::video().cells[DumpLayout::row(i) - 1];
        for (int k = 0; k < DUMP_BYTES_PER_LINE && col + k < platform::kCols; ++k)
            cells[col + k].wide =
                static_cast<uint16_t>(cell_wide(shown_cell(buffer, DumpLayout::first_byte(i) + k)));
    }
}

}  // namespace

DumpLayout dump_layout(int64_t sector) {
    return DumpLayout{dump_column_shift(sector)};
}

void format_dump_line(const uint8_t* buffer, int64_t sector, int i, char* line) {
    std::memset(line, ' ', 80);
    // Every offset of a file has the same number of digits: six while its last
    // sector fits four, else two more than its sector numbers. Offsets that do
    // not fit the first eight columns move the other columns right.
    const int digits = dump_offset_digits(sector);
    const DumpLayout layout = dump_layout(sector);
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits,
                  static_cast<unsigned long long>(sector * SECTOR_SIZE + i * DUMP_BYTES_PER_LINE));
    std::memcpy(line, text, static_cast<size_t>(digits));
    // Eight groups of two bytes as four upper-case digits and a blank ("%02X%02X "
    // eight times, written directly: this is the hot path of every sector step).
    const uint8_t* b = buffer + DumpLayout::first_byte(i);
    char* out = line + layout.hex_col(0) - 1;
    for (int k = 0; k < DUMP_BYTES_PER_LINE; ++k) {
        std::memcpy(out, kHexPairs.pair[b[k]], 2);
        out += 2;
        if (k % 2 == 1) *out++ = ' ';
    }
    char* const column = line + layout.char_col(0) - 1;
    column[-1] = '*';
    uint8_t* chars = reinterpret_cast<uint8_t*>(column);
    shown_cell_bytes(buffer, DumpLayout::first_byte(i), DUMP_BYTES_PER_LINE, chars);
    column[DUMP_BYTES_PER_LINE] = '*';
    column[DUMP_BYTES_PER_LINE + 1] = '\n';
    for (int k = 0; k < 80; ++k)
        if (line[k] == '\0') line[k] = ' ';
    column[DUMP_BYTES_PER_LINE + 2] = '\0';
}

void put_dump_char(uint8_t byte, CharMode mode) {
    put_wide_char(shown_char(byte, mode), shown_wide(byte, mode));
}

void put_dump_cell(const uint8_t* sector, int b) {
    const ShownCell cell = shown_cell(sector, b);
    put_wide_char(cell.ch, cell_wide(cell));
}

void refresh_dump_chars(const DumpLayout& layout, const uint8_t* sector, int from, int to) {
    if (from < 0) from = 0;
    if (to > SECTOR_SIZE) to = SECTOR_SIZE;
    for (int b = from; b < to; ++b) {
        const int col = layout.char_col(b) - 1;
        if (col >= platform::kCols) continue;
        platform::Cell& cell =
            platform::video().cells[DumpLayout::row(b / DUMP_BYTES_PER_LINE) - 1][col];
        const ShownCell shown = shown_cell(sector, b);
        cell.ch = shown.ch;
        cell.wide = static_cast<uint16_t>(cell_wide(shown));
    }
}

void redraw_dump_byte(const DumpLayout& layout, int b, const char* line, const uint8_t* sector) {
    const int16_t row = DumpLayout::row(b / DUMP_BYTES_PER_LINE);
    const int16_t hex = layout.hex_col(b);
    set_cursor({row, hex});
    put_char(static_cast<uint8_t>(line[hex - 1]));
    put_char(static_cast<uint8_t>(line[hex]));
    const int16_t col = layout.char_col(b);
    set_cursor({row, col});
    put_dump_cell(sector, b);
}

int16_t show_dump_line(const DumpLine& dump_line) {
    const char* const line = dump_line.text;
    if (dump_line.header()) {
        put_string(line);
        return 0;
    }
    set_rendition(RENDITION_NORMAL);
    if (cursor_control(CURSOR_VIDEO_MODE) == VIDEO_MODE_MONOCHROME) {
        put_string(line);
        return 0;
    }
    // Offset and asterisks green, hex and characters cyan.
    const DumpLayout layout = dump_layout(dump_line.sector);
    const int hex = layout.hex_col(0) - 1;
    const int chars = layout.char_col(0) - 1;
    set_rendition(rendition_for(DUMP_OFFSET));
    put_span(line, hex);
    set_rendition(rendition_for(DUMP_BYTES));
    put_span(line + hex, chars - 1 - hex);
    set_rendition(rendition_for(DUMP_OFFSET));
    put_span(line + chars - 1, 1);
    set_rendition(rendition_for(DUMP_BYTES));
    put_span(line + chars, DUMP_BYTES_PER_LINE);
    set_rendition(rendition_for(DUMP_OFFSET));
    put_string(line + chars + DUMP_BYTES_PER_LINE);
    return 0;
}

int16_t dump_sector(const uint8_t* buffer, int64_t sector, DumpDestination destination) {
    char line[DUMP_LINE_SIZE];
    // Whichever the destination, the dump starts with the cursor hidden at the
    // top left and the rendition green, where the screen's dump begins.
    cursor_control(CURSOR_OFF);
    set_cursor({MAIN_SCREEN.dump_header_row, WHOLE_SCREEN.left});
    set_rendition(rendition_for(DUMP_OFFSET));
    format_header(sector, line);
    DumpLine dump_line{.text = line, .bytes = buffer, .sector = sector, .index = DUMP_HEADER};
    if (destination(dump_line) != 0) return 1;
    for (int i = 0; i < DUMP_LINES; ++i) {
        format_dump_line(buffer, sector, i, line);
        dump_line.index = i;
        if (destination(dump_line) != 0) return 1;
    }
    if (destination == DUMP_TO_SCREEN && wide_column()) put_wide_column(buffer, sector);
    return 0;
}
