// Text as characters beyond the PC set: UTF-8 bytes to characters and back, the
// PC byte that stands in for a character, and characters written on the screen.
#pragma once
#include <cstddef>
#include <cstdint>

// The CP437 byte that shows c: c itself below 80h (a control as its PC glyph,
// so that it never acts on the terminal), its PC byte where code page 437 has
// it, else '?'.
uint8_t stand_in_byte(char32_t c);

// The length of the well-formed UTF-8 character at p (of at most left bytes,
// left > 0), with the character in c: 1 for a byte below 80h, 2 to 4 for a
// sequence; 0 for a byte that begins none (a stray continuation, an overlong
// form, a surrogate, a cut sequence, a code beyond U+10FFFF).
size_t utf8_char_length(const unsigned char* p, size_t left, char32_t& c);

// Decodes len bytes of UTF-8 into at most cap characters; a byte that does not
// belong to a valid UTF-8 character (a stray continuation, an overlong form, a
// surrogate, a cut sequence) becomes '?'. Returns the number of characters.
int decode_utf8(const char* bytes, size_t len, char32_t* out, int cap);

// Encodes n characters as UTF-8 into out (cap bytes, NUL-terminated); returns
// the number of bytes, or -1 when they do not fit or a character is invalid.
int encode_utf8(const char32_t* chars, int n, char* out, int cap);

// The cells, and so the columns, that put_text_char gives c: 2 for a
// character a terminal draws two columns wide, else 1.
int char_cells(char32_t c);

// Writes c at the cursor: a Unicode terminal shows it as itself where it can
// (a character two columns wide across its cell and a second one), any other
// terminal its stand_in_byte (and a blank in the second cell); a character
// of no column of its own shows as its stand-in. Returns the cells written.
int put_text_char(char32_t c);

// Writes n characters at the cursor as put_text_char does; returns the cells
// written.
int put_chars(const char32_t* chars, int n);

// Writes UTF-8 text as characters in exactly width columns: cut before the
// first character that does not fit whole, blank-filled.
void put_utf8_padded(const char* text, int width);
