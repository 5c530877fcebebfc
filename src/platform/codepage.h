// EBCDIC code pages and other character sets from the system's iconv, as the
// screen shows them.
#pragma once
#include <cstdint>

namespace platform {

// The CP437 byte that shows each code of the EBCDIC code page `name` (any name
// iconv knows), in shown[256]; known[b] tells whether code b has a character of
// its own there. A code whose character is a control, or has no CP437 glyph, gets
// a blank (20h) and known false. False, with the tables untouched, when iconv
// has no such code page or it is no EBCDIC one (40h a blank, C1h an A).
bool ebcdic_code_page(const char* name, uint8_t shown[256], bool known[256]);

// The character of every code of the code page `name` in chars[256], as a
// Unicode code point: 0 for a code without one, for the controls (C0, C1 and
// DEL) and for the soft hyphen. False, with chars untouched, when iconv has no such code page.
bool code_page_chars(const char* name, char32_t chars[256]);

// Codes n characters through the code page `name` with iconv, the whole text at
// once, into out (cap bytes); *length is the count of codes. False when a
// character has no code there (*lacking its index), when the codes do not fit
// (*lacking -1), or when there is no such code page (*lacking -2).
bool code_page_encode(const char* name, const char32_t* text, int n, uint8_t* out, int cap,
                      int* length, int* lacking);

// How the character set `name` of the system's iconv codes its characters:
// one byte each (code_page_chars then gives them), UTF-8, or another that takes
// more than one byte for some (a shift state, a lead byte, two bytes a unit).
enum class CharsetKind { Unknown, SingleByte, Utf8, MultiByte };
CharsetKind charset_kind(const char* name);

// Decodes a string of the locale's charset (as a command-line argument comes)
// into at most cap characters; the count, or -1 when it is not valid there or
// too long.
int decode_locale_text(const char* text, char32_t* out, int cap);

// The EBCDIC code pages that work here, by the names to give: calls `each` for
// every one, in order.
void each_ebcdic_code_page(void (*each)(const char* name, void* context), void* context);

}  // namespace platform
