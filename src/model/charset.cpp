// The EBCDIC translation table, its code pages and its reverse search, and the
// rule for which characters are shown.
#include "model/charset.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/cp437.h"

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

bool is_shown_char(uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFE);
}

void from_ebcdic(uint8_t* buffer, int count) {
    for (int i = 0; i < count; ++i) buffer[i] = charset.ebcdic_to_ascii[buffer[i]];
}

uint8_t shown_char(uint8_t byte, CharMode mode) {
    if (mode == CharMode::Ebcdic) return charset.ebcdic_to_ascii[byte];
    return is_shown_char(byte) ? byte : ' ';
}

bool wide_column() {
    return charset.utf8 && charset.code_page[0] != '\0' && charset.char_mode == CharMode::Ebcdic;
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
    // Intended: see docs/quirks.md, "EBCDIC editor stores 00h for a character it lacks".
    // The built-in table gives 00h for a character it lacks; a code page has none.
    *code = 0x00;
    return !code_page;
}

void to_ebcdic(uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        uint8_t code = bytes[i];
        if (ebcdic_code(bytes[i], &code)) bytes[i] = code;
    }
}
