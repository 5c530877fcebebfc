/*
 * Picks a drawing for every byte value in advance, so that drawing a cell later is a table lookup.
 */
#include "platform/terminal/terminal_glyphs.h"

#include "platform/cp437.h"

namespace platform {

namespace {

Glyph plain(char32_t c) {
    return Glyph{GlyphKind::Plain, c};
}

Glyph choose(uint8_t ch, bool utf8, bool (*shows)(char32_t)) {
    const char32_t code = cp437_glyph(ch);
    if (code == ' ' || code == 0xA0) return plain(' ');
    // Printable ASCII is taken as it is, without asking shows.
    if (ch >= 0x21 && ch <= 0x7E) return plain(ch);
    if (utf8) return shows(code) ? Glyph{GlyphKind::Unicode, code} : plain(kUnknownGlyph);
    // Outside UTF-8 the alternate set comes before the locale's own character, even when shows
    // would accept it.
    if (char letter = cp437_acs_letter(ch)) return Glyph{GlyphKind::Line, char32_t(letter)};
    if (shows(code)) return Glyph{GlyphKind::Unicode, code};
    return plain(kUnknownGlyph);
}

}  // namespace

void build_glyph_plan(GlyphPlan& plan, bool utf8, bool (*shows)(char32_t)) {
    for (int ch = 0; ch < 256; ++ch) plan.glyph[ch] = choose(uint8_t(ch), utf8, shows);
}

}  // namespace platform
