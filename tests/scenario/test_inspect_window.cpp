// The inspector's window over the dump: its text line shows the sixteen bytes'
// characters as the dump's EBCDIC column shows them, a code page's own letters
// included, in either character mode; each pair of integers is named as
// --inspect names it, and every line stays inside the frame at the widest
// values.
#include <cstdint>
#include <vector>

#include "editor_fixture.h"
#include "inspect/inspect_values.h"
#include "inspect/inspect_window.h"
#include "model/charset.h"
#include "model/dump.h"
#include "platform/video.h"

namespace {

class InspectorWindow : public EditorFixture {};

// The window of byte 0 stands below the dump's first line: its frame on row
// 13, the text line on row 23 from column 3.
constexpr int kTextRow = 23, kTextCol = 3 + 6;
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
        dump_sector(browser.sector.bytes, 0, DUMP_TO_SCREEN);
        Shown dumped[16];
        for (int k = 0; k < 16; ++k) dumped[k] = cell(kDumpRow, kDumpCol + k);
        ASSERT_EQ(dumped[0].wide, c.first_wide) << screen_dump();

        charset.char_mode = c.mode;
        dump_sector(browser.sector.bytes, 0, DUMP_TO_SCREEN);
        InspectWindow window;
        show_inspect_window(window, browser.sector.bytes, browser.sector.len, browser.sector.offset,
                            0);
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

// Bytes that give the widest values there are (80h: the longest negative
// integers with the longest unsigned readings; 9Fh: packed-looking nibbles;
// FFh), and a byte near the end of the file (past end of file for the wide
// ones): each pair stands whole, "int16 BE s uint16 u", and the frame's right
// side on every row is untouched.
TEST_F(InspectorWindow, EachPairIsNamedAndEveryLineFitsTheFrame) {
    const struct {
        const char* what;
        uint8_t fill;
        int64_t offset;  // of the inspected byte in a file of 512 bytes
    } cases[] = {
        {"80h", 0x80, 0},
        {"9Fh", 0x9F, 0},
        {"FFh", 0xFF, 0},
        {"00h", 0x00, 0},
        {"three bytes before the end", 0x80, 509},
        {"the last byte", 0xFF, 511},
    };
    const struct {
        const char* label;
        InspectField field;
        const char* unsigned_label;
    } pairs[] = {
        {"int8", FIELD_INT8, "uint8"},          {"int16 BE", FIELD_INT16_BE, "uint16"},
        {"LE", FIELD_INT16_LE, "uint16"},       {"int32 BE", FIELD_INT32_BE, "uint32"},
        {"LE", FIELD_INT32_LE, "uint32"},       {"int64 BE", FIELD_INT64_BE, "uint64"},
        {"int64 LE", FIELD_INT64_LE, "uint64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        build_ebcdic_table();
        std::vector<uint8_t> file(512, c.fill);
        open_sector(file, c.offset / 256);
        const int index = static_cast<int>(c.offset % 256);
        InspectWindow window;
        show_inspect_window(window, browser.sector.bytes, browser.sector.len, browser.sector.offset,
                            index);
        const int top = window.top;
        InspectReport r;
        const int available = static_cast<int>(512 - c.offset < 16 ? 512 - c.offset : 16);
        inspect_bytes({file.data() + c.offset, available, c.offset, charset.ebcdic_to_ascii}, r);
        std::string inside;
        for (int row = top + 1; row <= top + 10; ++row) {
            EXPECT_EQ(cell(row, 1).ch, 0xB3) << "row " << row << "\n" << screen_dump();
            EXPECT_EQ(cell(row, 80).ch, 0xB3) << "row " << row << "\n" << screen_dump();
            inside += row_text(row, 2, 79) + "\n";
        }
        for (const auto& p : pairs) {
            const InspectEntry& s = r.entries[p.field];
            const std::string shown = s.missing ? std::string(p.label) + " " + s.value
                                                : std::string(p.label) + " " + s.value + " " +
                                                      p.unsigned_label + " " +
                                                      r.entries[p.field + 1].value;
            EXPECT_NE(inside.find(" " + shown + " "), std::string::npos) << shown << "\n" << inside;
        }
        close_inspect_window(window);
    }
}

}  // namespace
