// The character set of the ASCII reading: which sets are taken, the cells of
// the character column (UTF-8 sequences whole, cut, stray), the bytes of a
// typed character, and find text coded through the set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find/find_pattern.h"
#include "model/charset.h"
#include "test_env.h"

namespace {

// Checks how bytes and characters turn into one another in the ASCII reading, all through the
// global charset, which holds the reading mode, the chosen set and whether the terminal takes
// UTF-8. Tables of cases cover naming a set, showing a sector's bytes as cells, typing a character
// and coding find text. The fixture starts each test from a fresh state in ASCII mode, and cases
// that need a set then choose it. Where one test goes through several sets, fresh_state comes
// again before each choice.
class AsciiCharsetTable : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        charset.char_mode = CharMode::Ascii;
    }
    // The set and mode are process-wide, so they are put back here for whatever test runs next.
    void TearDown() override { fresh_state(); }
    static void use(const char* name) {
        if (choose_ascii_charset(name) != CharsetChoice::Chosen)
            GTEST_SKIP() << "no " << name << " in this system's iconv";
    }
};

TEST_F(AsciiCharsetTable, SetsOfOneByteACharacterAndUtf8AreTaken) {
    const struct {
        const char* name;
        CharsetChoice choice;
        bool utf8;
    } cases[] = {
        {"UTF-8", CharsetChoice::Chosen, true},
        {"utf8", CharsetChoice::Chosen, true},
        {"ISO-8859-1", CharsetChoice::Chosen, false},
        {"CP1252", CharsetChoice::Chosen, false},
        {"CP437", CharsetChoice::Chosen, false},  // taken as the default
        {"IBM437", CharsetChoice::Chosen, false},
        {"NO-SUCH-SET", CharsetChoice::Unknown, false},
        {"", CharsetChoice::Unknown, false},
        {"UTF-16", CharsetChoice::MultiByte, false},
        {"UTF-7", CharsetChoice::MultiByte, false},
        {"SHIFT_JIS", CharsetChoice::MultiByte, false},
        {"ISO-2022-JP", CharsetChoice::MultiByte, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        EXPECT_EQ(choose_ascii_charset(c.name), c.choice);
        EXPECT_EQ(charset.ascii_utf8, c.utf8);
        // A set named with 437 is accepted but stored as no name at all, just like a refusal. So
        // "IBM437" leaves ascii_charset empty and is reported as CP437, while "utf8" keeps the
        // spelling it was given.
        const bool named = c.choice == CharsetChoice::Chosen &&
                           std::string(c.name).find("437") == std::string::npos;
        EXPECT_STREQ(charset.ascii_charset, named ? c.name : "");
        EXPECT_STREQ(ascii_charset_name(), named ? c.name : "CP437");
    }
}

// Without a set, and with CP437 named, every byte's cell is today's.
TEST_F(AsciiCharsetTable, TheDefaultCellsAreTheBytesOwn) {
    std::vector<uint8_t> sector(256);
    for (int b = 0; b < 256; ++b) sector[size_t(b)] = static_cast<uint8_t>(b);
    for (const char* name : {"", "CP437"}) {
        SCOPED_TRACE(name);
        fresh_state();
        charset.char_mode = CharMode::Ascii;
        // The empty name stands for making no choice; passing it on would be refused as Unknown,
        // as the table of sets above expects.
        if (name[0] != '\0') use(name);
        for (int b = 0; b < 256; ++b) {
            const ShownCell cell = shown_cell(sector.data(), b);
            EXPECT_EQ(cell.ch, is_shown_char(uint8_t(b)) ? b : ' ') << b;
        }
    }
}

// One byte position and its expected cell: ch is the PC character, c the Unicode character, or 0
// where the cell carries none.
struct CellCase {
    const char* what;
    std::string bytes;  // from byte 0 of the sector on, the rest zeros
    int at;
    uint8_t ch;
    char32_t c;
};

// Lays each case's bytes at the start of a zeroed 256-byte sector and looks at one position. The
// copy has no bound of its own, so a case may hold at most 256 bytes.
void check_cells(const std::vector<CellCase>& cases) {
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> sector(256, 0);
        for (size_t i = 0; i < c.bytes.size(); ++i) sector[i] = uint8_t(c.bytes[i]);
        const ShownCell cell = shown_cell(sector.data(), c.at);
        EXPECT_EQ(cell.ch, c.ch);
        EXPECT_EQ(cell.c, c.c);
    }
}

TEST_F(AsciiCharsetTable, Utf8CellsShowACharacterOnItsFirstByte) {
    use("UTF-8");
    // With 253 dots in front, three more bytes fill the sector exactly: "..\xC3" puts a lead at
    // 255 with nothing after it, ".\xC3\xA9" puts the lead at 254 and its continuation at 255.
    const std::string tail(253, '.');
    // Bytes outside a valid sequence are judged singly: C3h before "A" shows its own glyph, 82h
    // falls in 80h-9Fh and is blank. Those literals are split because a hex escape would take the
    // "A" as another digit.
    check_cells({
        {"ASCII as itself", "A", 0, 'A', 0},
        {"a control as a blank", "\x07", 0, ' ', 0},
        {"two bytes: the character", "\xC3\xA9", 0, 0x82, U'é'},
        {"two bytes: the mark", "\xC3\xA9", 1, kContinuationMark, 0},
        {"three bytes, none in the PC set", "\xE2\x82\xAC", 0, '?', U'€'},
        {"three bytes: the last is a mark", "\xE2\x82\xAC", 2, kContinuationMark, 0},
        {"four bytes", "\xF0\x9F\x98\x80", 0, '?', U'\U0001F600'},
        {"four bytes: the last", "\xF0\x9F\x98\x80", 3, kContinuationMark, 0},
        {"a stray continuation: its PC glyph", "A\xA9", 1, 0xA9, 0},
        {"a stray continuation of 80h-9Fh: a blank", "A\x85", 1, ' ', 0},
        {"a cut sequence: the lead's glyph",
         "\xC3"
         "A",
         0, 0xC3, 0},
        {"a cut sequence: the byte after it",
         "\xE2\x82"
         "A",
         1, ' ', 0},
        {"an overlong form", "\xC0\xAF", 0, 0xC0, 0},
        {"an overlong form's second byte", "\xC0\xAF", 1, 0xAF, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0xED, 0},
        {"FFh", "\xFF", 0, ' ', 0},
        {"a continuation at the sector's start", "\xA9", 0, 0xA9, 0},
        {"a lead cut by the sector's end", tail + "..\xC3", 255, 0xC3, 0},
        {"a character ending the sector", tail + ".\xC3\xA9", 255, kContinuationMark, 0},
    });
}

TEST_F(AsciiCharsetTable, SingleByteCellsMapByteForByte) {
    use("ISO-8859-1");
    check_cells({
        {"é", "\xE9", 0, 0x82, U'é'},
        {"the currency sign, not in the PC set", "\xA4", 0, '?', U'¤'},
        {"a C1 control", "\x85", 0, ' ', 0},
        {"ASCII", "z", 0, 'z', U'z'},
    });
    // The same byte range reads differently here: 80h-9Fh are controls in ISO-8859-1, but CP1252
    // has the euro sign at 80h.
    fresh_state();
    charset.char_mode = CharMode::Ascii;
    use("CP1252");
    check_cells({{"the euro sign", "\x80", 0, '?', U'€'}});
}

TEST_F(AsciiCharsetTable, TheTerminalShowsCharactersOfOneCellOnly) {
    use("UTF-8");
    charset.utf8 = true;
    // A wide of 0 means the terminal gets ch instead: the Chinese character and the emoji take two
    // cells, and the combining accent 0301h takes none.
    const struct {
        char32_t c;
        char32_t wide;
    } cases[] = {
        {U'é', U'é'}, {U'€', U'€'}, {U'中', 0}, {0x0301, 0}, {U'\U0001F600', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(cell_wide({'?', c.c}), c.wide);
    }
    charset.utf8 = false;
    EXPECT_EQ(cell_wide({0x82, U'é'}), 0u) << "a terminal without UTF-8 shows ch";
}

TEST_F(AsciiCharsetTable, TypedCharactersTakeTheirBytes) {
    const struct {
        const char* set;  // "" for the default
        char32_t c;
        int cap;
        std::vector<uint8_t> bytes;  // empty: none
    } cases[] = {
        {"", U'A', 4, {'A'}},
        {"", U'á', 4, {0xA0}},
        {"", U'é', 4, {}},  // 82h is among the PC's controls of the editor
        {"", U'€', 4, {}},
        {"", 0x07, 4, {}},
        {"UTF-8", U'A', 4, {'A'}},
        {"UTF-8", U'é', 4, {0xC3, 0xA9}},
        {"UTF-8", U'€', 4, {0xE2, 0x82, 0xAC}},
        {"UTF-8", U'€', 2, {}},
        {"UTF-8", U'\U0001F600', 4, {0xF0, 0x9F, 0x98, 0x80}},
        {"UTF-8", 0x85, 4, {}},
        {"UTF-8", 0x7F, 4, {}},
        {"ISO-8859-1", U'é', 4, {0xE9}},
        {"ISO-8859-1", U'€', 4, {}},
        {"CP1252", U'€', 4, {0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << static_cast<unsigned>(c.c));
        fresh_state();
        if (c.set[0] != '\0') use(c.set);
        uint8_t out[4] = {};
        // The result is the number of bytes written, 0 for a refusal, which makes the vector below
        // empty. A character that does not fit is refused whole: the euro sign needs three bytes
        // in UTF-8, so a cap of 2 gives none.
        const int n = ascii_code_of(c.c, out, c.cap);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes);
    }
}

// The pattern's length counts bytes, not characters: the five letters of "Grüße" give five codes
// in CP437 and seven in UTF-8.
TEST_F(AsciiCharsetTable, FindTextIsCodedThroughTheSet) {
    const struct {
        const char* set;
        std::u32string text;
        PatternStatus status;
        std::vector<uint8_t> codes;
        char32_t lacking;
        const char* refusal;
    } cases[] = {
        {"", U"Grüße", PatternStatus::Ok, {'G', 'r', 0x81, 0xE1, 'e'}, 0, ""},
        {"", U"a€", PatternStatus::NoCode, {}, U'€', "No code for € in CP437"},
        {"UTF-8", U"Grüße", PatternStatus::Ok, {'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e'}, 0, ""},
        {"UTF-8", U"€", PatternStatus::Ok, {0xE2, 0x82, 0xAC}, 0, ""},
        {"ISO-8859-1", U"Grüße", PatternStatus::Ok, {'G', 'r', 0xFC, 0xDF, 'e'}, 0, ""},
        {"ISO-8859-1", U"a€", PatternStatus::NoCode, {}, U'€', "No code for € in ISO-8859-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        fresh_state();
        if (c.set[0] != '\0') use(c.set);
        FindPattern p;
        // Starts at a value no case expects, so a refusal that fails to report its character is
        // noticed.
        char32_t lacking = 1;
        EXPECT_EQ(parse_text_chars(c.text.data(), int(c.text.size()), CharMode::Ascii, p, &lacking),
                  c.status);
        if (c.status == PatternStatus::Ok) {
            EXPECT_EQ(std::vector<uint8_t>(p.value, p.value + p.length), c.codes);
        } else {
            EXPECT_EQ(lacking, c.lacking);
            char text[96];
            no_code_text(lacking, CharMode::Ascii, text, sizeof text);
            EXPECT_STREQ(text, c.refusal);
        }
    }
}

}  // namespace
