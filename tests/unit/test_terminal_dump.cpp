// The last screen as text: glyphs, SGR renditions, trimming, and that no byte of
// the program's data reaches the terminal as a control character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/terminal/terminal_dump.h"

using namespace platform;

namespace {

// Checks byte by byte how a row of cells becomes terminal text. The fixture holds one row, a glyph
// plan and a style; a test places characters, adjusts the style and compares the string that
// format gets from format_dump_row. The plan is built for a terminal that shows all glyphs unless
// a test builds another. Line characters and UTF-8 encoding are tested without a row.
bool shows_all(char32_t) {
    return true;
}
bool shows_none(char32_t) {
    return false;
}

struct DumpRow : testing::Test {
    Cell row[kCols];
    GlyphPlan plan;
    DumpStyle style;

    void SetUp() override { build_glyph_plan(plan, true, shows_all); }
    // Stops at the text's zero byte and does not check the row's end, so col plus the length must
    // stay within kCols.
    void put(int col, const char* text, uint8_t attr) {
        for (; *text; ++text, ++col) row[col] = Cell{uint8_t(*text), attr};
    }
    // cap may be lowered to test cutting, but must not exceed the 4096 bytes of out.
    std::string format(size_t cap = 4096) {
        char out[4096];
        const size_t n = format_dump_row(row, plan, style, out, cap);
        // Holds only if the text is zero-terminated, has no zero byte inside, and the count leaves
        // the terminator out.
        EXPECT_EQ(n, std::strlen(out));
        return std::string(out, n);
    }
};

TEST_F(DumpRow, BlankRowIsOnlyTheEnd) {
    EXPECT_EQ(format(), "\033[0m\r\n");
}

TEST_F(DumpRow, RenditionsBySixteenEightAndNoColours) {
    struct Case {
        ColourDepth depth;
        uint8_t attr;
        bool monochrome;
        const char* sgr;
    };
    // The low four bits are the foreground, the next three the background, the top bit blink. PC
    // and SGR number colours differently: 1Eh is background 1, blue, SGR 44, and foreground 14,
    // yellow, SGR 93. With eight colours the bright bit becomes bold, 1;33.
    const Case cases[] = {
        {ColourDepth::Sixteen, 0x07, false, "\033[0;37;40m"},
        {ColourDepth::Sixteen, 0x1E, false, "\033[0;93;44m"},    // yellow on blue
        {ColourDepth::Sixteen, 0x41, false, "\033[0;34;41m"},    // blue on red
        {ColourDepth::Sixteen, 0x36, false, "\033[0;33;46m"},    // brown on cyan
        {ColourDepth::Sixteen, 0x8C, false, "\033[0;5;91;40m"},  // blinking light red
        {ColourDepth::Eight, 0x1E, false, "\033[0;1;33;44m"},
        {ColourDepth::Eight, 0x25, false, "\033[0;35;42m"},
        {ColourDepth::None, 0x0F, false, "\033[0;1m"},
        {ColourDepth::None, 0x70, false, "\033[0;7m"},
        {ColourDepth::Sixteen, 0x01, true, "\033[0;4;37;40m"},  // monochrome underline
        {ColourDepth::Sixteen, 0x70, true, "\033[0;30;47m"},    // monochrome reverse
        {ColourDepth::Sixteen, 0x09, true, "\033[0;4;97;40m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attr " << std::hex << int(c.attr));
        style.depth = c.depth;
        style.monochrome = c.monochrome;
        put(0, "X", c.attr);
        EXPECT_EQ(format(), std::string(c.sgr) + "X\033[0m\r\n");
    }
}

TEST_F(DumpRow, SgrOnlyWhereTheAttributeChanges) {
    put(0, "ab", 0x07);
    put(2, "cd", 0x1F);
    EXPECT_EQ(format(), "\033[0;37;40mab\033[0;97;44mcd\033[0m\r\n");
}

TEST_F(DumpRow, TrailingBlanksOnBlackAreLeftOutButColouredOnesKept) {
    put(0, "hi", 0x07);
    EXPECT_EQ(format(), "\033[0;37;40mhi\033[0m\r\n");
    put(78, "  ", 0x70);
    const std::string s = format();
    // The blanks in columns 2 to 77 no longer end the row, so all 76 are written, and without a
    // new SGR.
    EXPECT_EQ(s.size(), std::string("\033[0;37;40mhi").size() + 76 +
                            std::string("\033[0;30;47m  \033[0m\r\n").size());
}

TEST_F(DumpRow, EveryByteIsAGlyphNeverAControl) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << b);
        row[10] = Cell{uint8_t(b), 0x07};
        // A visible cell after the tested one; without it a blank at column 10 would be trimmed as
        // trailing.
        row[11] = Cell{'|', 0x07};
        const std::string s = format();
        // The only controls are the SGR introducers and the row end.
        std::string rest = s;
        // Takes out each sequence from ESC [ to its m. An ESC that starts anything else stays in
        // and fails the check below.
        for (size_t at; (at = rest.find("\033[")) != std::string::npos;) {
            const size_t m = rest.find('m', at);
            ASSERT_NE(m, std::string::npos);
            rest.erase(at, m - at + 1);
        }
        ASSERT_GE(rest.size(), 2u);
        EXPECT_EQ(rest.substr(rest.size() - 2), "\r\n");
        rest.resize(rest.size() - 2);
        // unsigned, as UTF-8 bytes from 80h up would be negative in a signed char and fail.
        for (unsigned char c : rest) EXPECT_GE(c, 0x20) << "control byte in the output";
        for (unsigned char c : rest) EXPECT_NE(c, 0x7F);
    }
}

TEST_F(DumpRow, EscInANameShowsAsItsArrow) {
    put(0, "A\x1b[31mB", 0x07);
    // Byte 1Bh becomes U+2190, E2 86 90 in UTF-8, and "[31m" after it is plain text that sets no
    // colour.
    EXPECT_EQ(format(), "\033[0;37;40mA\xE2\x86\x90[31mB\033[0m\r\n");
}

TEST_F(DumpRow, LineGlyphsThroughTheAlternateSet) {
    build_glyph_plan(plan, false, shows_none);
    style.utf8 = false;
    style.acs_on = "\016";
    style.acs_off = "\017";
    // Bit 80h marks a letter to be sent between acs_on and acs_off; the bit itself is not sent.
    style.acs[int('q')] = 'q' | 0x80;  // in the alternate set
    style.acs[int('l')] = '+';         // a plain stand-in
    put(0, "\xDA\xC4\x82", 0x07);
    // DAh is looked up as 'l' and gives '+', C4h as 'q' and is wrapped in the switches, and 82h
    // has no glyph here and becomes '?'.
    EXPECT_EQ(format(), "\033[0;37;40m+\016q\017?\033[0m\r\n");
}

// The terminal's acsc decides which line letters go through the alternate set;
// the others get curses' plain stand-ins, and without the set's strings all do.
TEST(LineCharacters, FromTheTerminalsPairsElseStandIns) {
    struct Case {
        const char* what;
        const char* on;
        const char* acsc;
        char letter;
        uint8_t want;
    };
    // acsc is a list of pairs, a line letter and then the terminal's character for it: "q\x60"
    // sends 60h for 'q'.
    const Case cases[] = {
        {"listed letter", "\033(0", "qqxx", 'q', 'q' | 0x80},
        {"listed under another character", "\033(0", "q\x60", 'q', 0x60 | 0x80},
        {"corner not listed", "\033(0", "qqxx", 'l', '+'},
        {"block not listed", "\033(0", "``aaffgg", '0', '#'},
        {"arrow not listed", "\033(0", "", '-', '^'},
        {"no alternate set", "", "qqxx", 'q', '-'},
        {"no acsc", "\033(0", nullptr, 'x', '|'},
        {"a pair with a control character", "\033(0", "q\x01", 'q', '-'},
    };
    for (const Case& c : cases) {
        // A new style for each case, so no entry is left over from the one before.
        DumpStyle style;
        style.acs_on = c.on;
        style.acs_off = *c.on ? "\033(B" : "";
        set_line_characters(style, c.acsc);
        EXPECT_EQ(style.acs[int(c.letter)], c.want) << c.what;
    }
}

TEST_F(DumpRow, TooSmallABufferCutsAtACellAndStillEnds) {
    put(0, "\xC4\xC4\xC4\xC4\xC4\xC4", 0x07);
    const std::string s = format(25);
    EXPECT_LT(s.size(), 25u);
    // The SGR takes 10 bytes, each line glyph 3 and the row end 6. Two glyphs make 22, or 23 with
    // the zero byte; a third would need 26, more than the 25 given.
    EXPECT_EQ(s, "\033[0;37;40m\xE2\x94\x80\xE2\x94\x80\033[0m\r\n");
}

// A character two columns wide is written once across its two cells; alone
// (without the covered cell after it) it is its stand-in, so that the last
// screen keeps the columns of video memory.
TEST_F(DumpRow, ACharacterTwoColumnsWideIsWrittenOnce) {
    row[0] = Cell{'?', 0x07, u'数'};
    row[1] = Cell{' ', 0x07, kSecondCell};
    row[2] = Cell{'a', 0x07};
    // No covered cell follows, so '?' is written and 'b' stays in column 4. The covered cell in
    // column 5 has no character before it and becomes a blank.
    row[3] = Cell{'?', 0x07, u'据'};
    row[4] = Cell{'b', 0x07};
    row[5] = Cell{' ', 0x07, kSecondCell};
    row[6] = Cell{'c', 0x07};
    // The literal is split because the 'a' would otherwise be read as part of the hex escape.
    EXPECT_EQ(format(),
              "\033[0;37;40m\xE6\x95\xB0"
              "a?b c\033[0m\r\n");
    style.utf8 = false;
    // Without UTF-8 the pair becomes '?' and a blank, still two columns.
    EXPECT_EQ(format(), "\033[0;37;40m? a?b c\033[0m\r\n");
}

TEST(Utf8Encode, Widths) {
    struct Case {
        char32_t c;
        const char* bytes;
    };
    const Case cases[] = {
        {U'A', "A"}, {U'é', "\xC3\xA9"}, {U'─', "\xE2\x94\x80"}, {0x1F600, "\xF0\x9F\x98\x80"}};
    for (const Case& c : cases) {
        // Room for the longest encoding and no zero byte, so the string is built from the returned
        // length.
        char out[4];
        const size_t n = utf8_encode(c.c, out);
        EXPECT_EQ(std::string(out, n), c.bytes);
    }
}

}  // namespace
