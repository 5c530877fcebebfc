// Code page 437: the glyph of every byte as Unicode, and the way back for typed
// characters.
#pragma once
#include <cstdint>

namespace platform {

// The Unicode glyph the PC showed for a CP437 byte. 00h shows as a blank and FFh
// as a no-break space; 01h-1Fh and 7Fh are their picture glyphs (arrows, card
// suits, ...), never control characters.
char32_t cp437_glyph(uint8_t ch);

// The CP437 byte of a typed character among 80h-FFh, or -1 when there is none.
// Characters whose glyph lies in 01h-1Fh or 7Fh give -1 as well: those bytes are
// control keys on the keyboard, not typed characters.
int cp437_from_typed(char32_t c);

// The VT100 line-drawing letter (the index into the terminal's alternate
// character set: 'q' horizontal line, 'l' upper left corner, ...) that stands in
// for a CP437 glyph on a terminal without Unicode, or 0 when there is none.
// Double lines fall back to the single ones.
char cp437_acs_letter(uint8_t ch);

}  // namespace platform
