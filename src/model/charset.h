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
    // The character set of the ASCII reading chosen at start-up (empty: the PC's
    // code page 437, byte for byte), and whether it is UTF-8, whose characters
    // take one to four bytes. A set of one byte a character has its character
    // of every byte (0: none, or a control) and the byte of the PC set that
    // stands for it.
    char ascii_charset[32] = "";
    bool ascii_utf8 = false;
    char32_t ascii_chars[256] = {};
    uint8_t ascii_table[256] = {};
};
extern CharsetState charset;

// Fills ebcdic_to_ascii: the built-in table, or the chosen code page's.
void build_ebcdic_table();
// Makes the EBCDIC code page `name` (a name the system's iconv knows) the table
// of the character column, the listings and the editor from the next
// build_ebcdic_table on. False, with nothing changed, when there is none here.
bool choose_code_page(const char* name);
enum class CharsetChoice { Chosen, Unknown, MultiByte };
// Makes the character set `name` of the system's iconv the ASCII reading of the
// character column, the editor, the find text and the printouts. Unknown, or
// MultiByte for a set of more than one byte a character other than UTF-8, with
// nothing changed.
CharsetChoice choose_ascii_charset(const char* name);
// The name the ASCII reading's messages give its character set: the chosen
// one's, or "CP437".
const char* ascii_charset_name();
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
// Whether the character column shows characters beyond the PC set now: a
// code page's in EBCDIC mode, an ASCII character set's in ASCII mode.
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
// with *code set, or false when the table (the built-in one or the chosen code
// page's) has no code for it.
bool ebcdic_code(uint8_t ch, uint8_t* code);
// The character column's cell of byte b of a sector (SECTOR_SIZE bytes): the
// PC byte that stands there (ch) and the character it stands for where that is
// more than the byte's PC glyph (c, else 0): a code page's letter in EBCDIC
// mode, the chosen ASCII character set's in ASCII mode. With UTF-8, a character
// stands on the cell of its first byte and each following byte of it shows
// kContinuationMark; a byte of no whole character within the sector shows its
// PC glyph, as without a character set.
struct ShownCell {
    uint8_t ch = ' ';
    char32_t c = 0;
};
ShownCell shown_cell(const uint8_t* sector, int b, CharMode mode = charset.char_mode);
// The ch alone of count cells from byte first, into out: what the dump's line
// asks of its bytes, in one call.
void shown_cell_bytes(const uint8_t* sector, int first, int count, uint8_t* out,
                      CharMode mode = charset.char_mode);
// What a UTF-8 terminal draws over the cell's ch: the character where it takes
// one cell there and the column shows characters beyond the PC set, else 0.
char32_t cell_wide(const ShownCell& cell);
// The mark of a byte that continues the UTF-8 character of the cells before it:
// the PC's bullet operator, a dot a little bolder than the middle dot.
constexpr uint8_t kContinuationMark = 0xF9;
// The bytes of a typed character in the ASCII reading (at most cap, 4 for any),
// or 0 when its character set has no code for it or it is a control. Without a
// chosen set, its CP437 byte where it is printable.
int ascii_code_of(char32_t c, uint8_t* bytes, int cap);
// Each byte to its EBCDIC code; a byte without one keeps its value. Part of the
// toolkit; the editor asks ebcdic_code, which tells it a character without a
// code, to refuse that one.
void to_ebcdic(uint8_t* bytes, int n);
// The character of every byte that a record's text fields read in mode: in
// EBCDIC mode the chosen code page's, else those the built-in table shows; in
// ASCII mode the chosen character set's of one byte a character, else the PC
// set's (a UTF-8 set: ASCII, and U+FFFD for the bytes above it).
void text_field_chars(CharMode mode, char32_t chars[256]);
