// The character column's reading (EBCDIC or ASCII), the EBCDIC table with its
// code page and its reverse search, and the rule for which characters are shown.
#pragma once
#include <cstdint>

#include "model/char_mode.h"

struct CharsetState {
    CharMode char_mode = CharMode::Ebcdic;
    uint8_t ebcdic_to_ascii[256] = {};
    // The EBCDIC code page chosen at start-up (empty: the built-in table), the
    // table built from it, and which of its codes have a character of their own.
    char code_page[32] = "";
    uint8_t code_page_table[256] = {};
    bool code_page_known[256] = {};
    // The code page's own character of every code (0: none, or a control).
    char32_t code_page_chars[256] = {};
    // The user's terminal and locale take UTF-8: a chosen code page's characters
    // show as themselves, and names are read as UTF-8.
    bool utf8 = false;
};
extern CharsetState charset;

// Fills ebcdic_to_ascii: the built-in table, or the chosen code page's.
void build_ebcdic_table();
// Makes the EBCDIC code page `name` (a name the system's iconv knows) the table
// of the character column, the listings and the editor from the next
// build_ebcdic_table on. False, with nothing changed, when there is none here.
bool choose_code_page(const char* name);
// Shown as itself: 20h-7Eh and A0h-FEh; everything else shows as a blank.
bool is_shown_char(uint8_t c);
// Replaces each of count bytes in place by its ebcdic_to_ascii entry. Part of
// the toolkit the screens build on; the dump translates byte by byte with
// shown_char.
void from_ebcdic(uint8_t* buffer, int count);
// The code page's own character that the character column shows for a byte in
// place of its shown_char, or 0 where shown_char stands: only in EBCDIC mode
// with a code page chosen on a UTF-8 terminal, and never for a control. The
// mode is the character column's unless another is given.
char32_t shown_wide(uint8_t byte, CharMode mode = charset.char_mode);
// The chosen code page's own character of a byte in EBCDIC mode (what a
// printer that takes UTF-8 prints for it), else 0: without a code page, in
// ASCII mode, and for a control.
char32_t code_page_char(uint8_t byte, CharMode mode = charset.char_mode);
// Whether the character column shows the code page's own characters now.
bool wide_column();
// The code of a typed character in the chosen code page's table: true with
// *code set, false when it has none. Without a code page, through the CP437
// byte that stands for it and ebcdic_code.
bool ebcdic_code_of(char32_t c, uint8_t* code);
// The character that stands for a byte in the character column in the current
// mode (or the one given): its table entry in EBCDIC mode (every entry is one
// to show), the byte itself in ASCII mode when it is a shown character, else a
// blank.
uint8_t shown_char(uint8_t byte, CharMode mode = charset.char_mode);
// The EBCDIC code of a typed character, by a reverse search of the table: true
// with *code set, or false when the chosen code page has no code for it (the
// built-in table always has one, 00h for a character it lacks).
bool ebcdic_code(uint8_t ch, uint8_t* code);
// Each byte to its EBCDIC code; a byte without one keeps its value.
void to_ebcdic(uint8_t* bytes, int n);
