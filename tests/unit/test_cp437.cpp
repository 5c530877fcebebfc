// The CP437 glyph table, the way back for typed characters, the ACS stand-ins
// and the per-locale glyph plan.
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"
#include "platform/terminal/terminal_glyphs.h"

using namespace platform;

namespace {

// Covers the C0 codes, DEL and the C1 codes 80h-9Fh. A0h lies just outside, so the no-break space
// that byte FFh maps to counts as printable here.
bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

TEST(Cp437Glyphs, KnownGlyphs) {
    struct Case {
        uint8_t ch;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x07, U'•'}, {0x0A, U'◙'}, {0x0D, U'♪'}, {0x18, U'↑'},
        {0x19, U'↓'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'},
        {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x82, U'é'}, {0x9C, U'£'}, {0xB3, U'│'}, {0xBA, U'║'},
        {0xC4, U'─'}, {0xC5, U'┼'}, {0xCD, U'═'}, {0xDA, U'┌'}, {0xBF, U'┐'}, {0xC0, U'└'},
        {0xD9, U'┘'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xFE, U'■'}, {0xFF, 0xA0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(c.ch));
        EXPECT_EQ(cp437_glyph(c.ch), c.glyph);
    }
}

TEST(Cp437Glyphs, NoByteShowsAsAControlAndAllDiffer) {
    std::set<char32_t> seen;
    for (int ch = 0; ch < 256; ++ch) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << ch);
        const char32_t g = cp437_glyph(uint8_t(ch));
        EXPECT_FALSE(is_control(g));
        // Bytes 00h and 20h both show as a blank, so the second one would fail the insert. FFh
        // stays in the check, because its A0h is a different character from the blank at 20h.
        if (ch != 0x00 && ch != 0x20) {
            EXPECT_TRUE(seen.insert(g).second) << "glyph used twice";
        }
    }
}

TEST(Cp437Typed, HighGlyphsComeBackAsTheirByte) {
    for (int ch = 0x80; ch < 0x100; ++ch) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << ch);
        EXPECT_EQ(cp437_from_typed(cp437_glyph(uint8_t(ch))), ch);
    }
}

TEST(Cp437Typed, OthersHaveNoByte) {
    struct Case {
        char32_t typed;
        int expected;
    };
    // The Greek beta and mu typed on a keyboard give the same bytes as the sharp s (E1h) and the
    // micro sign (E6h). ASCII and the glyphs of bytes below 20h give -1. The last two rows are
    // code points, not bytes: U+009B is a control and must not come back as byte 9Bh.
    const Case cases[] = {
        {U'é', 0x82}, {U'£', 0x9C}, {U'ü', 0x81}, {U'β', 0xE1}, {U'μ', 0xE6}, {U'A', -1},
        {U'☺', -1},   {U'←', -1},   {U'€', -1},   {U'日', -1},  {0x80, -1},   {0x9B, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.typed));
        EXPECT_EQ(cp437_from_typed(c.typed), c.expected);
    }
}

TEST(Cp437Acs, LineGlyphsAndArrows) {
    struct Case {
        uint8_t ch;
        char letter;
    };
    const Case cases[] = {
        {0xC4, 'q'}, {0xB3, 'x'}, {0xDA, 'l'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xD9, 'j'}, {0xC3, 't'},
        {0xB4, 'u'}, {0xC2, 'w'}, {0xC1, 'v'}, {0xC5, 'n'}, {0xCD, 'q'}, {0xBA, 'x'}, {0xC9, 'l'},
        {0xBB, 'k'}, {0xC8, 'm'}, {0xBC, 'j'}, {0xCE, 'n'}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'},
        {0x1B, ','}, {0xDB, '0'}, {0x41, 0},   {0x82, 0},   {0x00, 0},   {0x01, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(c.ch));
        EXPECT_EQ(cp437_acs_letter(c.ch), c.letter);
    }
}

// These three predicates take the place of the locale's answer to whether a character can be shown
// in one cell, so the plan can be tested without depending on the locale of the test run.
bool shows_all(char32_t) {
    return true;
}
bool shows_none(char32_t) {
    return false;
}
bool shows_latin1(char32_t c) {
    return c < 0x100;
}

TEST(GlyphPlan, Utf8DrawsEveryGlyphAsUnicode) {
    GlyphPlan plan;
    build_glyph_plan(plan, true, shows_all);
    for (int ch = 0; ch < 256; ++ch) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << ch);
        const Glyph& g = plan.glyph[ch];
        EXPECT_FALSE(is_control(g.code));
        // FFh is a no-break space in the glyph table, but the plan draws it as an ordinary blank,
        // like 00h and 20h. That is why it is not compared with cp437_glyph below.
        if (ch == 0 || ch == 0x20 || ch == 0xFF) {
            EXPECT_EQ(g.kind, GlyphKind::Plain);
            EXPECT_EQ(g.code, U' ');
        } else if (ch > 0x20 && ch < 0x7F) {
            EXPECT_EQ(g.kind, GlyphKind::Plain);
            EXPECT_EQ(g.code, char32_t(ch));
        } else {
            EXPECT_EQ(g.kind, GlyphKind::Unicode);
            EXPECT_EQ(g.code, cp437_glyph(uint8_t(ch)));
        }
    }
}

TEST(GlyphPlan, Utf8GlyphWiderThanACellFallsBack) {
    GlyphPlan plan;
    // With a predicate that refuses everything, byte 01h falls back to the unknown glyph while 'A'
    // stays itself: printable ASCII must not depend on the predicate.
    build_glyph_plan(plan, true, shows_none);
    EXPECT_EQ(plan.glyph[0x01].kind, GlyphKind::Plain);
    EXPECT_EQ(plan.glyph[0x01].code, char32_t(kUnknownGlyph));
    EXPECT_EQ(plan.glyph[0x41].code, U'A');
}

TEST(GlyphPlan, WithoutUnicodeLinesUseTheAlternateSet) {
    struct Case {
        uint8_t ch;
        bool (*shows)(char32_t);
        GlyphKind kind;
        char32_t code;
    };
    // The rows fix the order of choice without UTF-8. A line letter comes first, even if the
    // locale could show the glyph (C4h with shows_all is still 'q'). Then comes the locale's own
    // character: 82h is U+00E9, below 100h, so shows_latin1 accepts it. What is left becomes '?',
    // as 01h does, whose U+263A is beyond Latin-1.
    const Case cases[] = {
        {0xC4, shows_none, GlyphKind::Line, U'q'},  {0xC9, shows_none, GlyphKind::Line, U'l'},
        {0x1B, shows_none, GlyphKind::Line, U','},  {0x41, shows_none, GlyphKind::Plain, U'A'},
        {0x82, shows_none, GlyphKind::Plain, U'?'}, {0x01, shows_none, GlyphKind::Plain, U'?'},
        {0x7F, shows_none, GlyphKind::Plain, U'?'}, {0x00, shows_none, GlyphKind::Plain, U' '},
        {0xFF, shows_none, GlyphKind::Plain, U' '}, {0x82, shows_latin1, GlyphKind::Unicode, U'é'},
        {0xC4, shows_all, GlyphKind::Line, U'q'},   {0x01, shows_latin1, GlyphKind::Plain, U'?'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(c.ch));
        GlyphPlan plan;
        build_glyph_plan(plan, false, c.shows);
        EXPECT_EQ(plan.glyph[c.ch].kind, c.kind);
        EXPECT_EQ(plan.glyph[c.ch].code, c.code);
    }
}

}  // namespace
