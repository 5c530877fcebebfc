// The inspector's window over the dump: its text line shows the sixteen bytes'
// characters as the dump's EBCDIC column shows them, a code page's own letters
// included, in either character mode.
#include <cstdint>
#include <vector>

#include "editor_fixture.h"
#include "inspect/inspect_window.h"
#include "model/charset.h"
#include "model/dump.h"
#include "platform/video.h"

namespace {

class InspectorWindow : public EditorFixture {};

// The window of byte 0 stands below the dump's first line: its frame on row
// 13, the text line on row 16 from column 55.
constexpr int kTextRow = 16, kTextCol = 55 + 6;
constexpr int kDumpRow = 3, kDumpCol = 53;

// Letters of IBM1142 that the PC set lacks (Ø at 7Ch), letters it has (Æ, Å,
// æ, å), the euro sign, plain letters and digits, and codes without a character.
const std::vector<uint8_t> kBytes = {0x7C, 0x7B, 0x5B, 0x6A, 0xC0, 0xD0, 0x9F, 0x4A,
                                     0xC1, 0x40, 0xF1, 0x00, 0x15, 0xFF, 0x81, 0xE9};

struct Shown {
    uint8_t ch;
    uint16_t wide;
};

Shown cell(int row, int col) {
    const platform::Cell& c = platform::video().cells[row - 1][col - 1];
    return {c.ch, c.wide};
}

TEST_F(InspectorWindow, TheTextLineShowsEachCharacterAsTheEbcdicDumpDoes) {
    constexpr CharMode A = CharMode::Ascii, E = CharMode::Ebcdic;
    const struct {
        const char* page;  // "" for the built-in table
        bool utf8;
        CharMode mode;
        uint16_t first_wide;  // what the EBCDIC dump shows for 7Ch
    } cases[] = {
        {"", false, E, 0},
        {"", true, E, 0},
        {"", true, A, 0},
        {"IBM1142", true, E, 0x00D8},
        {"IBM1142", true, A, 0x00D8},
        {"IBM1142", false, E, 0},
        {"IBM037", true, E, 0x0040},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page '" << c.page << "' utf8 " << c.utf8
                                        << " mode " << static_cast<char>(c.mode));
        TearDown();
        SetUp();
        if (c.page[0] != '\0' && !choose_code_page(c.page))
            GTEST_SKIP() << "no " << c.page << " in this system's iconv";
        build_ebcdic_table();
        charset.utf8 = c.utf8;
        std::vector<uint8_t> file(512, 0x40);
        for (size_t i = 0; i < kBytes.size(); ++i) file[i] = kBytes[i];
        open_sector(file, 0);

        // What the dump's column shows for the sixteen bytes in EBCDIC mode.
        charset.char_mode = E;
        dump_sector(browser.sector_buf, 0, DUMP_TO_SCREEN);
        Shown dumped[16];
        for (int k = 0; k < 16; ++k) dumped[k] = cell(kDumpRow, kDumpCol + k);
        ASSERT_EQ(dumped[0].wide, c.first_wide) << screen_dump();

        charset.char_mode = c.mode;
        dump_sector(browser.sector_buf, 0, DUMP_TO_SCREEN);
        InspectWindow window;
        show_inspect_window(window, browser.sector_buf, browser.sector_offset, 0);
        ASSERT_EQ(row_text(kTextRow, kTextCol - 6, kTextCol - 1), "text  ") << screen_dump();
        for (int k = 0; k < 16; ++k) {
            const Shown shown = cell(kTextRow, kTextCol + k);
            EXPECT_EQ(shown.ch, dumped[k].ch) << "byte " << k << "\n" << screen_dump();
            EXPECT_EQ(shown.wide, dumped[k].wide) << "byte " << k;
        }
        EXPECT_EQ(cell(kTextRow, kTextCol + 16).ch, ' ') << "nothing after the sixteen";
        close_inspect_window(window);
    }
}

}  // namespace
