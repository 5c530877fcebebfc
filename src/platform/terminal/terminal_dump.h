// The last screen as text for the normal screen after curses has let go: each
// row of video memory as glyphs with SGR renditions, ended by a reset and CR LF.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_style.h"
#include "platform/utf8.h"
#include "platform/video.h"

namespace platform {

struct DumpStyle {
    ColourDepth depth = ColourDepth::Sixteen;
    bool monochrome = false;  // read attributes as the monochrome adapter did
    bool utf8 = true;         // Unicode glyphs as UTF-8, else in the locale's charset
    // Line glyphs: the terminal's character for each alternate-set letter, with
    // bit 7 set when it is drawn inside acs_on ... acs_off; 0 for none.
    uint8_t acs[128] = {};
    const char* acs_on = "";
    const char* acs_off = "";
};

// Fills style.acs from the terminal's acsc pairs (letter, the character it
// stands for inside acs_on ... acs_off) when both strings are there; letters it
// lacks get the plain stand-ins curses uses ('+' for corners, '-', '|', ...).
void set_line_characters(DumpStyle& style, const char* acsc);

// Formats one row of kCols cells into out (NUL-terminated); returns the length.
// Trailing blanks on a black background are left out. A row that does not fit
// in cap is cut at a cell boundary and still ends with the reset and CR LF.
size_t format_dump_row(const Cell* row, const GlyphPlan& plan, const DumpStyle& style, char* out,
                       size_t cap);

// The bytes that draw one glyph, a line glyph inside acs_on ... acs_off; returns
// their count (at most 40).
size_t glyph_bytes(const Glyph& g, const DumpStyle& style, char* out);

}  // namespace platform
