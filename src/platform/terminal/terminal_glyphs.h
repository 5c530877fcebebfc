// How each CP437 byte is drawn on the user's terminal: as its Unicode glyph, as a
// line-drawing character of the terminal's alternate set, or as a plain ASCII
// stand-in. Decided once at start from the locale; no byte is ever sent raw.
#pragma once
#include <cstdint>

namespace platform {

enum class GlyphKind : uint8_t {
    Unicode,  // code is the Unicode glyph
    Line,     // code is the VT100 alternate-set letter ('q', 'l', ...)
    Plain,    // code is a printable ASCII character
};

struct Glyph {
    GlyphKind kind = GlyphKind::Plain;
    char32_t code = ' ';
};

struct GlyphPlan {
    Glyph glyph[256];
};

// The stand-in for a glyph the terminal cannot show.
constexpr char kUnknownGlyph = '?';

// utf8: the terminal takes Unicode, and shows(c) says whether a glyph takes
// exactly one cell there. Otherwise shows(c) says whether the locale's character
// set has c; line and arrow glyphs use the alternate set, the rest falls back to
// kUnknownGlyph.
void build_glyph_plan(GlyphPlan& plan, bool utf8, bool (*shows)(char32_t));

}  // namespace platform
