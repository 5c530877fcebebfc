// Parsing of search patterns written as hexadecimal bytes or as text.
#include "find/find_pattern.h"

#include <cstdio>

#include "model/charset.h"
#include "model/hex_text.h"
#include "platform/codepage.h"
#include "platform/cp437.h"
#include "screen/text_chars.h"

namespace {

// The value of a hex digit written in ASCII, -1 for '?', -2 for anything else.
int nibble_value(char c) {
    // Tested before the digit lookup, so that a wildcard nibble gets a result of its own.
    if (c == '?') return -1;
    const int v = hex_digit_value(c);
    // Every negative result becomes -2, since -1 is taken by the wildcard.
    return v >= 0 ? v : -2;
}

// Gives 0 for a text of nothing but blanks and NULs. Leading blanks stay, so in a text pattern
// they are searched for.
int used_length(const char* text, int length) {
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\0')) --length;
    return length;
}

}  // namespace

// Takes the text pair by pair and raises out.length with each, so after BadHex or TooLong out
// still holds the pairs read before the failure; use it only on Ok.
PatternStatus parse_hex_pattern(const char* text, int length, FindPattern& out) {
    out.length = 0;
    length = used_length(text, length);
    int i = 0;
    while (i < length) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // One character is left without a partner, as in "C1 F"; the check also keeps text[i + 1]
        // within length.
        if (i + 1 >= length) return PatternStatus::BadHex;
        const int high = nibble_value(text[i]);
        const int low = nibble_value(text[i + 1]);
        // A blank as the second character gives -2 as well, so "C 1" is refused while "C1C2"
        // passes.
        if (high == -2 || low == -2) return PatternStatus::BadHex;
        // Tested only once a further valid pair is at hand, so exactly FIND_MAX_PATTERN bytes are
        // still accepted.
        if (out.length == FIND_MAX_PATTERN) return PatternStatus::TooLong;
        uint8_t value = 0, mask = 0;
        if (high >= 0) {
            value |= static_cast<uint8_t>(high << 4);
            mask |= 0xF0;
        }
        if (low >= 0) {
            value |= static_cast<uint8_t>(low);
            mask |= 0x0F;
        }
        out.value[out.length] = value;
        out.mask[out.length] = mask;
        ++out.length;
        i += 2;
    }
    return out.length == 0 ? PatternStatus::Empty : PatternStatus::Ok;
}

PatternStatus parse_text_pattern(const char* text, int length, CharMode char_mode,
                                 FindPattern& out) {
    out.length = 0;
    length = used_length(text, length);
    if (length == 0) return PatternStatus::Empty;
    if (length > FIND_MAX_PATTERN) return PatternStatus::TooLong;
    for (int i = 0; i < length; ++i) {
        uint8_t byte = static_cast<uint8_t>(text[i]);
        if (char_mode != CharMode::Ascii) {
            // The reverse search of the character table, the code page's when one
            // is chosen.
            uint8_t code = 0;
            if (!ebcdic_code(byte, &code)) return PatternStatus::NoCode;
            byte = code;
        }
        out.value[i] = byte;
        out.mask[i] = 0xFF;
    }
    // Set only after every character has its code, so a NoCode return leaves the length at 0.
    out.length = static_cast<int16_t>(length);
    return PatternStatus::Ok;
}

PatternStatus parse_text_chars(const char32_t* text, int length, CharMode char_mode,
                               FindPattern& out, char32_t* lacking) {
    out.length = 0;
    *lacking = 0;
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == 0)) --length;
    if (length == 0) return PatternStatus::Empty;
    if (length > FIND_MAX_PATTERN) return PatternStatus::TooLong;
    // A code page in EBCDIC mode, a character set of the ASCII reading in ASCII
    // mode: iconv codes the text.
    const char* coding = char_mode == CharMode::Ascii ? charset.ascii_charset : charset.code_page;
    // A named coding takes the whole text at once and returns here; the loop further down serves
    // only when none is named.
    if (coding[0] != '\0') {
        int coded = 0, bad = 0;
        if (!platform::code_page_encode(coding, text, length, out.value, FIND_MAX_PATTERN, &coded,
                                        &bad)) {
            // A bad of -1 is reported as too long; from 0 up it is the index in text of the
            // character without a code.
            if (bad == -1) return PatternStatus::TooLong;
            if (bad >= 0) *lacking = text[bad];
            return PatternStatus::NoCode;
        }
        // The masks follow coded, not length, as a character can take more than one byte.
        for (int i = 0; i < coded; ++i) out.mask[i] = 0xFF;
        out.length = static_cast<int16_t>(coded);
        return PatternStatus::Ok;
    }
    char bytes[FIND_MAX_PATTERN];
    for (int i = 0; i < length; ++i) {
        const char32_t c = text[i];
        const int pc = c < 0x80 ? static_cast<int>(c) : platform::cp437_from_typed(c);
        // Zero is refused too, so a NUL between typed characters ends in NoCode.
        if (pc <= 0) {
            // The PC set lacks it; the built-in EBCDIC table's message names no set.
            if (char_mode == CharMode::Ascii) *lacking = c;
            return PatternStatus::NoCode;
        }
        bytes[i] = static_cast<char>(pc);
    }
    // One byte stands for each character, so length still fits; outside ASCII mode this call looks
    // up the EBCDIC codes, and its NoCode leaves *lacking at 0.
    return parse_text_pattern(bytes, length, char_mode, out);
}

void no_code_text(char32_t c, CharMode char_mode, char* out, int cap) {
    char letter[8] = "?";
    encode_utf8(&c, 1, letter, sizeof letter);
    std::snprintf(out, static_cast<size_t>(cap), "No code for %s in %s", letter,
                  char_mode == CharMode::Ascii ? ascii_charset_name() : charset.code_page);
}

const char* pattern_status_text(PatternStatus status) {
    switch (status) {
        case PatternStatus::Ok:
            return "";
        case PatternStatus::Empty:
            return "Pattern is empty";
        case PatternStatus::BadHex:
            return "Improper hex pattern";
        case PatternStatus::TooLong:
            return "Pattern too long";
        case PatternStatus::NoCode:
            return "No EBCDIC code for text";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}
