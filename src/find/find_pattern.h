// A search pattern: bytes with a mask per byte, so that a whole byte or one
// nibble of it can match anything. Written as hexadecimal bytes ("C1 ?? F?") or
// as text coded through a character mode.
#pragma once
#include <cstdint>

#include "model/char_mode.h"

constexpr int FIND_MAX_PATTERN = 256;

struct FindPattern {
    uint8_t value[FIND_MAX_PATTERN] = {};
    // FFh: the byte must equal value; F0h or 0Fh: only that nibble counts; 00h: any byte.
    uint8_t mask[FIND_MAX_PATTERN] = {};
    int16_t length = 0;
};

enum class PatternStatus : int16_t {
    Ok,
    Empty,    // nothing but blanks
    BadHex,   // a character that is no hex digit, '?' or blank, or a lone nibble
    TooLong,  // more than FIND_MAX_PATTERN bytes
    NoCode,   // a character the EBCDIC table has no code for
};

// Hexadecimal bytes, two digits each, blanks allowed between bytes (not within
// one); "?" stands for any nibble, so "??" is any byte. text holds length
// characters; trailing blanks and NULs are ignored.
PatternStatus parse_hex_pattern(const char* text, int length, FindPattern& out);
// Text, every character one byte: as itself in ASCII mode, through the
// EBCDIC table's reverse search in any other mode. Trailing blanks and NULs of
// the length characters are dropped, as a field's filling blanks are.
PatternStatus parse_text_pattern(const char* text, int length, CharMode char_mode,
                                 FindPattern& out);
// Text as characters (a field's, or an argument's decoded): coded by iconv, the
// whole text at once, through the chosen code page in any mode but ASCII, or
// through the chosen character set of the ASCII reading in ASCII mode;
// otherwise each character as its CP437 byte through parse_text_pattern. On
// NoCode, *lacking is the character without a code there, or 0 when the
// built-in EBCDIC table is the one that lacks it.
PatternStatus parse_text_chars(const char32_t* text, int length, CharMode char_mode,
                               FindPattern& out, char32_t* lacking);
// "No code for c in NAME" as UTF-8 into out (cap bytes), for a lacking
// character: NAME is the chosen code page's, or in ASCII mode the ASCII
// reading's character set (ascii_charset_name).
void no_code_text(char32_t c, CharMode char_mode, char* out, int cap);
// The message for a status other than Ok.
const char* pattern_status_text(PatternStatus status);
