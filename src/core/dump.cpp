// The sector dump: a header line and sixteen lines of offset, hex bytes and
// characters, to the screen in colour or to the printer line by line.
#include "core/dump.h"

#include <cstdio>
#include <cstring>

#include "core/hex_text.h"
#include "print/printer_output.h"
#include "screen/screen.h"

namespace {

constexpr char kHeader[] =
    "        00   02   04   06   08   0A   0C   0E       0123456789ABCDEF\n\n";
constexpr int64_t kFourGiB = int64_t{1} << 32;

// Offsets from 4 GiB on need more than eight digits: the line keeps the low eight
// in its offset columns (so the hex and character columns never move) and the
// header carries the digits above them, as "hhhhhhh:" in its blank first columns.
void format_header(int64_t sector, char* line) {
    std::memcpy(line, kHeader, sizeof kHeader);
    int64_t offset = sector * 256;
    if (offset >= kFourGiB) {
        char high[16];
        std::snprintf(high, sizeof high,
                      "%7llX:", static_cast<unsigned long long>(offset / kFourGiB) & 0xFFFFFFFull);
        std::memcpy(line, high, 8);
    }
}

// Writes the first n characters of text (which holds no NUL before them).
void put_span(const char* text, int n) {
    char piece[48];
    std::memcpy(piece, text, static_cast<size_t>(n));
    piece[n] = '\0';
    put_string(piece);
}

}  // namespace

void format_dump_line(const uint8_t* buffer, int64_t sector, int i, char* line) {
    std::memset(line, ' ', 80);
    int64_t offset = sector * 256 + i * 16;
    unsigned long long shown = static_cast<unsigned long long>(offset);
    const bool high = offset >= kFourGiB;
    if (high) shown %= static_cast<unsigned long long>(kFourGiB);
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, high ? "%08llX" : "%06llX", shown);
    std::memcpy(line, digits, static_cast<size_t>(n < 8 ? n : 8));
    // Eight groups of two bytes as four upper-case digits and a blank, from
    // position 8 ("%02X%02X " eight times, written directly: this is the hot path
    // of every sector step).
    const uint8_t* b = buffer + 16 * i;
    char* out = line + 8;
    for (int k = 0; k < 16; ++k) {
        std::memcpy(out, kHexPairs.pair[b[k]], 2);
        out += 2;
        if (k % 2 == 1) *out++ = ' ';
    }
    line[51] = '*';
    uint8_t* chars = reinterpret_cast<uint8_t*>(line + 52);
    std::memcpy(chars, b, 16);
    if (charset.char_mode == 'E') from_ebcdic(chars, 16);
    for (int k = 0; k < 16; ++k)
        if (!is_shown_char(chars[k])) chars[k] = ' ';
    line[68] = '*';
    line[69] = '\n';
    for (int k = 0; k < 80; ++k)
        if (line[k] == '\0') line[k] = ' ';
    line[70] = '\0';
}

int16_t dump_sector(const uint8_t* buffer, int64_t sector, int destination) {
    char* line = print_out.line_buf;
    const bool to_screen = destination == DUMP_TO_SCREEN;
    cursor_control(0);
    set_cursor(1, 1);
    set_rendition(32);
    format_header(sector, line);
    if (to_screen)
        put_string(line);
    else if (print_line() != 0)
        return 1;
    for (int i = 0; i < 16; ++i) {
        format_dump_line(buffer, sector, i, line);
        if (!to_screen) {
            if (print_line() != 0) return 1;
            continue;
        }
        set_rendition(0);
        if (cursor_control(9) == 7) {
            put_string(line);
            continue;
        }
        // Offset and asterisks green, hex and characters cyan.
        set_rendition(32);
        put_span(line, 8);
        set_rendition(36);
        put_span(line + 8, 43);
        set_rendition(32);
        put_span(line + 51, 1);
        set_rendition(36);
        put_span(line + 52, 16);
        set_rendition(32);
        put_string(line + 68);
    }
    return 0;
}
