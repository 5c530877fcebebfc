// The editor's character mode with an EBCDIC code page: typed characters take
// the code page's codes, national letters included; one without a code beeps
// and leaves the byte; ASCII mode and the built-in table are as without one.
#include <cstdio>
#include <cstring>

#include "editor_fixture.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "platform/video.h"
#include "screen/field.h"
#include "screen/text_chars.h"

namespace {

class CodePageEditor : public EditorFixture {};

TEST_F(CodePageEditor, TypedCharactersTakeTheCodePagesCodes) {
    constexpr CharMode A = CharMode::Ascii, E = CharMode::Ebcdic;
    const struct {
        const char* page;  // "" for the built-in table
        CharMode mode;
        uint8_t typed;  // the key byte: a CP437 character
        uint8_t stored;
        int beeps;
    } cases[] = {
        // clang-format off
        {"IBM037", E, '[', 0xBA, 0},
        {"IBM1047", E, '[', 0xAD, 0},
        {"IBM500", E, '[', 0x4A, 0},
        {"IBM037", E, 'A', 0xC1, 0},
        {"IBM037", E, ' ', 0x40, 0},
        {"IBM273", E, 0x84, 0xC0, 0},  // a umlaut
        {"IBM273", E, 0xE1, 0xA1, 0},  // sharp s
        {"IBM037", E, 0x84, 0x43, 0},  // a umlaut in the US page
        {"", E, 0x84, 0x11, 1},        // the built-in table: refused as before
        {"", E, '[', 0x11, 1},         // the built-in table has no [
        {"IBM037", E, 0xB3, 0x11, 1},  // a box line: no code, the byte stays
        {"IBM273", E, '[', 0x63, 0},
        {"IBM273", E, 0x9F, 0x11, 1},  // f hook: in no EBCDIC page
        {"IBM037", A, '[', '[', 0},    // ASCII mode: the byte as typed
        {"IBM037", A, 0x84, 0x11, 1},  // ASCII mode refuses it as before
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.page << " " << static_cast<char>(c.mode) << " " << int(c.typed));
        TearDown();
        SetUp();
        if (c.page[0] != '\0') {
            ASSERT_TRUE(choose_code_page(c.page));
        }
        build_ebcdic_table();
        charset.char_mode = c.mode;
        open_sector(std::vector<uint8_t>(256, 0x11), 0);
        run_editor({KEY_F10, c.typed, KEY_ESC});
        EXPECT_EQ(browser.sector.bytes[0], c.stored);
        EXPECT_EQ(browser.sector.bytes[1], 0x11);
        EXPECT_EQ(beeps(), c.beeps);
        if (c.beeps == 0) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", c.stored);
            EXPECT_EQ(row_text(3, 9, 10), digits) << "the byte's digits";
            EXPECT_EQ(char_at(3, 53), c.typed) << "the typed character";
        }
    }
}

TEST_F(CodePageEditor, HexDigitsShowTheCodePagesCharacter) {
    ASSERT_TRUE(choose_code_page("IBM273"));
    build_ebcdic_table();
    open_sector(std::vector<uint8_t>(256, 0x00), 0);
    run_editor({'C', '0', '7', 'C', KEY_ESC});
    EXPECT_EQ(char_at(3, 53), 0x84) << "C0h is a umlaut";
    EXPECT_EQ(char_at(3, 54), ' ') << "7Ch, the section sign, has no glyph";
}

// As a UTF-8 terminal sends them: the character itself comes with its key
// byte (its CP437 byte, or FFh where the PC set lacks it, as for Ø).
TEST_F(CodePageEditor, TypedLettersThePcSetLacksTakeTheirCodes) {
    const struct {
        const char* page;  // "" for the built-in table
        const char* typed;
        uint8_t stored;
        int beeps;
    } cases[] = {
        {"IBM1142", "Ø", 0x7C, 0}, {"IBM277", "Ø", 0x7C, 0}, {"IBM1142", "€", 0x5A, 0},
        {"IBM037", "Þ", 0xAE, 0},  {"IBM037", "¦", 0x6A, 0}, {"IBM273", "ä", 0xC0, 0},
        {"IBM037", "€", 0x11, 1},  // no € in the US page: a beep, the byte stays
        {"", "Ø", 0x11, 1},        // the built-in table: refused as before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << c.typed);
        TearDown();
        SetUp();
        if (c.page[0] != '\0' && !choose_code_page(c.page)) GTEST_SKIP() << "no " << c.page;
        build_ebcdic_table();
        charset.utf8 = true;
        open_sector(std::vector<uint8_t>(256, 0x11), 0);
        queue({KEY_F10});
        platform::headless().push_typed(c.typed);
        run_editor({KEY_ESC});
        EXPECT_EQ(browser.sector.bytes[0], c.stored);
        EXPECT_EQ(beeps(), c.beeps);
        if (c.beeps == 0) {
            // The character column's cell shows the letter itself.
            const platform::Cell& cell = platform::video().cells[2][52];
            const char32_t shown = cell.wide != 0 ? char32_t(cell.wide) : char32_t(cell.ch);
            char32_t want = 0;
            decode_utf8(c.typed, std::strlen(c.typed), &want, 1);
            EXPECT_EQ(shown, want);
        }
    }
}

}  // namespace
