// The EBCDIC translation table, its code pages and its reverse search, and the
// rule for which characters are shown.
#include "model/charset.h"

#include <cstring>

#include "model/sector_size.h"
#include "platform/char_columns.h"
#include "platform/codepage.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "screen/text_chars.h"

namespace {
// Sixteen rows of sixteen characters, one row per high hexadecimal digit of the
// EBCDIC code; a blank stands for every code without a character of its own.
constexpr char kEbcdicRows[16][17] = {
    "                ",   // 0x
    "                ",   // 1x
    "                ",   // 2x
    "                ",   // 3x
    "           .<(+|",   // 4x
    "&         !$*); ",   // 5x
    "-/         ,%_>?",   // 6x
    "         `:#@'=\"",  // 7x
    " abcdefghi      ",   // 8x
    " jklmnopqr      ",   // 9x
    "  stuvwxyz      ",   // Ax
    "                ",   // Bx
    "{ABCDEFGHI      ",   // Cx
    "}JKLMNOPQR      ",   // Dx
    "\\ STUVWXYZ      ",  // Ex
    "0123456789      ",   // Fx
};
}  // namespace

void build_ebcdic_table() {
    if (charset.code_page[0] != '\0') {
        std::memcpy(charset.ebcdic_to_ascii, charset.code_page_table, 256);
        return;
    }
    for (int row = 0; row < 16; ++row)
        std::memcpy(charset.ebcdic_to_ascii + 16 * row, kEbcdicRows[row], 16);
}

bool choose_code_page(const char* name) {
    const size_t len = std::strlen(name);
    if (len == 0 || len >= sizeof charset.code_page) return false;
    char32_t chars[256];
    if (!platform::code_page_chars(name, chars)) return false;
    if (!platform::ebcdic_code_page(name, charset.code_page_table, charset.code_page_known))
        return false;
    std::memcpy(charset.code_page_chars, chars, sizeof chars);
    std::memcpy(charset.code_page, name, len + 1);
    return true;
}

namespace {

bool ascii_charset_chosen() {
    return charset.ascii_charset[0] != '\0';
}

ShownCell utf8_cell(const uint8_t* sector, int b) {
    const uint8_t byte = sector[b];
    char32_t c = 0;
    if (byte >= 0x80 && byte < 0xC0) {
        // A continuation byte: part of the character that begins up to three
        // bytes before it, if that one reaches this far.
        for (int back = 1; back <= 3 && b - back >= 0; ++back) {
            const size_t n =
                utf8_char_length(sector + b - back, size_t(SECTOR_SIZE - (b - back)), c);
            if (n > size_t(back)) return {kContinuationMark, 0};
            if (sector[b - back] < 0x80 || sector[b - back] >= 0xC0) break;
        }
    } else if (byte >= 0x80 && utf8_char_length(sector + b, size_t(SECTOR_SIZE - b), c) > 0) {
        return {stand_in_byte(c), c};
    }
    return {is_shown_char(byte) ? byte : static_cast<uint8_t>(' '), 0};
}

}  // namespace

CharsetChoice choose_ascii_charset(const char* name) {
    const size_t len = std::strlen(name);
    if (len == 0 || len >= sizeof charset.ascii_charset) return CharsetChoice::Unknown;
    const platform::CharsetKind kind = platform::charset_kind(name);
    if (kind == platform::CharsetKind::Unknown) return CharsetChoice::Unknown;
    if (kind == platform::CharsetKind::MultiByte) return CharsetChoice::MultiByte;
    char32_t chars[256] = {};
    if (kind == platform::CharsetKind::SingleByte && !platform::code_page_chars(name, chars))
        return CharsetChoice::Unknown;
    // CP437 by any of its names is the reading the column has without a set.
    bool pc_set = kind == platform::CharsetKind::SingleByte;
    for (int b = 0x80; b < 0xFF && pc_set; ++b)
        pc_set = chars[b] == platform::cp437_glyph(static_cast<uint8_t>(b));
    if (pc_set) {
        charset.ascii_charset[0] = '\0';
        charset.ascii_utf8 = false;
        return CharsetChoice::Chosen;
    }
    charset.ascii_utf8 = kind == platform::CharsetKind::Utf8;
    for (int b = 0; b < 256; ++b) {
        charset.ascii_chars[b] = chars[b];
        charset.ascii_table[b] = chars[b] != 0 ? stand_in_byte(chars[b]) : ' ';
    }
    std::memcpy(charset.ascii_charset, name, len + 1);
    return CharsetChoice::Chosen;
}

const char* ascii_charset_name() {
    return ascii_charset_chosen() ? charset.ascii_charset : "CP437";
}

bool is_shown_char(uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFE);
}

void from_ebcdic(uint8_t* buffer, int count) {
    for (int i = 0; i < count; ++i) buffer[i] = charset.ebcdic_to_ascii[buffer[i]];
}

uint8_t shown_char(uint8_t byte, CharMode mode) {
    if (mode == CharMode::Ebcdic) return charset.ebcdic_to_ascii[byte];
    if (ascii_charset_chosen() && !charset.ascii_utf8) return charset.ascii_table[byte];
    return is_shown_char(byte) ? byte : ' ';
}

ShownCell shown_cell(const uint8_t* sector, int b, CharMode mode) {
    const uint8_t byte = sector[b];
    if (mode == CharMode::Ascii && charset.ascii_utf8) return utf8_cell(sector, b);
    if (mode == CharMode::Ascii)
        return {shown_char(byte, mode), ascii_charset_chosen() ? charset.ascii_chars[byte] : 0};
    return {shown_char(byte, mode), code_page_char(byte, mode)};
}

void shown_cell_bytes(const uint8_t* sector, int first, int count, uint8_t* out, CharMode mode) {
    if (mode == CharMode::Ascii && charset.ascii_utf8) {
        for (int k = 0; k < count; ++k) out[k] = utf8_cell(sector, first + k).ch;
        return;
    }
    for (int k = 0; k < count; ++k) out[k] = shown_char(sector[first + k], mode);
}

char32_t cell_wide(const ShownCell& cell) {
    if (!charset.utf8 || cell.c == 0) return 0;
    // A code page's letters all take one cell.
    if (charset.code_page[0] != '\0' && charset.char_mode == CharMode::Ebcdic) return cell.c;
    // A cell of its own holds a character of one column, of the BMP.
    return cell.c <= 0xFFFF && platform::char_columns(cell.c) == 1 ? cell.c : 0;
}

int ascii_code_of(char32_t c, uint8_t* bytes, int cap) {
    if (c < 0x20 || c == 0x7F) return 0;
    if (!ascii_charset_chosen()) {
        const int pc = c < 0x80 ? static_cast<int>(c) : platform::cp437_from_typed(c);
        if (pc < 0 || !is_shown_char(static_cast<uint8_t>(pc)) || cap < 1) return 0;
        bytes[0] = static_cast<uint8_t>(pc);
        return 1;
    }
    if (charset.ascii_utf8) {
        char coded[4];
        if (!platform::utf8_encodable(c) || (c >= 0x80 && c < 0xA0)) return 0;
        const int n = static_cast<int>(platform::utf8_encode(c, coded));
        if (n > cap) return 0;
        std::memcpy(bytes, coded, static_cast<size_t>(n));
        return n;
    }
    for (int b = 0; b < 256; ++b) {
        if (charset.ascii_chars[b] != c || cap < 1) continue;
        bytes[0] = static_cast<uint8_t>(b);
        return 1;
    }
    return 0;
}

bool wide_column() {
    if (!charset.utf8) return false;
    if (charset.char_mode == CharMode::Ascii) return ascii_charset_chosen();
    return charset.code_page[0] != '\0';
}

char32_t code_page_char(uint8_t byte, CharMode mode) {
    const bool chosen = charset.code_page[0] != '\0' && mode == CharMode::Ebcdic;
    return chosen ? charset.code_page_chars[byte] : 0;
}

char32_t shown_wide(uint8_t byte, CharMode mode) {
    return charset.utf8 ? code_page_char(byte, mode) : 0;
}

bool ebcdic_code_of(char32_t c, uint8_t* code) {
    if (charset.code_page[0] == '\0') {
        const int pc = c < 0x80 ? static_cast<int>(c) : platform::cp437_from_typed(c);
        return pc > 0 && ebcdic_code(static_cast<uint8_t>(pc), code);
    }
    if (c == 0) return false;
    for (int j = 255; j >= 1; --j) {
        if (charset.code_page_chars[j] != c) continue;
        *code = static_cast<uint8_t>(j);
        return true;
    }
    return false;
}

bool ebcdic_code(uint8_t ch, uint8_t* code) {
    const bool code_page = charset.code_page[0] != '\0';
    for (int j = 255; j >= 1; --j) {
        if (charset.ebcdic_to_ascii[j] != ch) continue;
        // A code page's blanks for codes without a character are no codes of it.
        if (code_page && !charset.code_page_known[j]) continue;
        // In the built-in table every unused code shows as a blank; the last one
        // found is FFh, and the blank's own code is 40h.
        *code = !code_page && j == 255 ? 0x40 : static_cast<uint8_t>(j);
        return true;
    }
    // A character the table lacks has no code: the editor refuses it, and no
    // find text holds it.
    return false;
}

void to_ebcdic(uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        uint8_t code = bytes[i];
        if (ebcdic_code(bytes[i], &code)) bytes[i] = code;
    }
}

void text_field_chars(CharMode mode, char32_t chars[256]) {
    if (mode == CharMode::Ebcdic) {
        if (charset.code_page[0] != '\0') {
            std::memcpy(chars, charset.code_page_chars, sizeof charset.code_page_chars);
            return;
        }
        build_ebcdic_table();
        for (int b = 0; b < 256; ++b) {
            const uint8_t pc = charset.ebcdic_to_ascii[b];
            chars[b] = pc < 0x80 ? pc : platform::cp437_glyph(pc);
        }
        return;
    }
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        if (charset.ascii_charset[0] != '\0' && !charset.ascii_utf8)
            chars[b] = charset.ascii_chars[b];
        else if (b < 0x80)
            chars[b] = static_cast<char32_t>(b);
        else
            chars[b] = charset.ascii_utf8 ? U'\uFFFD' : platform::cp437_glyph(byte);
    }
}
