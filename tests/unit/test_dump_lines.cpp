#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/reset.h"
#include "edit/edit_cursor.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/file_state.h"
#include "platform/video.h"
#include "print/printer_output.h"
#include "screen/screen.h"
#include "test_env.h"

namespace {

std::string dump_line(const uint8_t* sector, int64_t number, int i) {
    char line[82];
    format_dump_line(sector, number, i, line);
    return line;
}

}  // namespace

TEST(DumpLine, LaysOutOffsetHexAndCharacters) {
    fresh_state();
    uint8_t sector[256] = {};
    for (int i = 0; i < 16; ++i) sector[48 + i] = static_cast<uint8_t>(0xC1 + i);
    charset.char_mode = CharMode::Ebcdic;
    EXPECT_EQ(dump_line(sector, 0x12, 3),
              "001230  C1C2 C3C4 C5C6 C7C8 C9CA CBCC CDCE CFD0    *ABCDEFGHI      }*\n");
    EXPECT_EQ(dump_line(sector, 0, 0),
              "000000  0000 0000 0000 0000 0000 0000 0000 0000    *                *\n");
}

TEST(DumpLine, OffsetsAsWideAsTheFileNeeds) {
    uint8_t sector[256] = {};
    sector[16 * 15 + 15] = 0xC1;
    struct Case {
        int64_t last_sector;  // of the open file
        int64_t sector;
        int line;
        std::string head;  // the offset and what follows it up to the first hex digit
        int shift;         // columns the hex and character columns moved right
    };
    const Case cases[] = {
        {0, 0x1A2B, 0, "1A2B00  0", 0},
        {0xFFFF, 0xFFFF, 15, "FFFFF0  0", 0},
        {0xFFFF, 0x12, 3, "001230  0", 0},
        // Beyond sector FFFFh every offset of the file has the sector's digits
        // and two more; one blank still follows seven digits.
        {0x10000, 0x10000, 0, "1000000 0", 0},
        {0x10000, 0x12, 3, "0001230 0", 0},
        // Eight digits run into the hex bytes, as the columns stay.
        {0x100000, 0x100000, 1, "100000100", 0},
        {0xFFFFFF, 0x12, 0, "000012000", 0},
        {0xFFFFFF, 0xFFFFFF, 15, "FFFFFFF000", 0},
        // From 4 GiB on the whole offset stands in the line, one blank after it,
        // and the columns move right to make room.
        {0x13FFFFF, 0x1000000, 0, "100000000 0", 2},
        {0x13FFFFF, 0x13FFFFF, 15, "13FFFFFF0 0", 2},
        {0x13FFFFF, 0, 0, "000000000 0", 2},
        {0xFFFFFFFFF, 0xFFFFFFFFF, 15, "FFFFFFFFFF0 0", 4},
        {0x7FFFFFFFFFFFFF, 0x7FFFFFFFFFFFFF, 15, "7FFFFFFFFFFFFFF0 0", 9},
        // A sector beyond the file (no file open) sets the width itself.
        {0, 0x1000000, 0, "100000000 0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.last_sector << " " << c.sector);
        fresh_state();
        files.last_sector = c.last_sector;
        charset.char_mode = CharMode::Ebcdic;
        std::string line = dump_line(sector, c.sector, c.line);
        EXPECT_EQ(line.substr(0, c.head.size()), c.head);
        EXPECT_EQ(line.size(), 70u + static_cast<size_t>(c.shift));
        EXPECT_EQ(line[51 + c.shift], '*');
        EXPECT_EQ(line[68 + c.shift], '*');
        EXPECT_EQ(line.substr(8 + c.shift, 5), "0000 ");
        EXPECT_EQ(line[67 + c.shift], c.line == 15 ? 'A' : ' ');
        EXPECT_LE(line.size(), 80u);
    }
}

TEST(DumpLine, ShownCharactersInBothModes) {
    fresh_state();
    struct Case {
        CharMode mode;
        uint8_t byte;
        char shown;
    };
    constexpr CharMode A = CharMode::Ascii, E = CharMode::Ebcdic;
    const Case cases[] = {
        {A, 0x41, 'A'},    {A, 0x61, 'a'}, {A, 0x40, '@'}, {A, 0x00, ' '},  {A, 0x1F, ' '},
        {A, 0x7F, ' '},    {A, 0x80, ' '}, {A, 0x9F, ' '}, {A, 0xFF, ' '},  {A, 0xA0, '\xA0'},
        {A, 0xFE, '\xFE'}, {E, 0xC1, 'A'}, {E, 0x81, 'a'}, {E, 0xF0, '0'},  {E, 0x40, ' '},
        {E, 0x4A, ' '},    {E, 0x5F, ' '}, {E, 0x7F, '"'}, {E, 0xE0, '\\'}, {E, 0x5B, '$'},
        {E, 0x00, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.mode) << " " << int(c.byte));
        charset.char_mode = c.mode;
        uint8_t sector[256] = {};
        sector[5] = c.byte;
        EXPECT_EQ(dump_line(sector, 0, 0)[52 + 5], c.shown);
    }
}

TEST(EbcdicTable, EveryEntryIsAShownCharacterAndTheLettersAreWhereExpected) {
    fresh_state();
    for (int b = 0; b < 256; ++b) EXPECT_TRUE(is_shown_char(charset.ebcdic_to_ascii[b])) << b;
    const char* upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int upper_codes[] = {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9,
                               0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9,
                               0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9};
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(charset.ebcdic_to_ascii[upper_codes[i]], upper[i]);
        EXPECT_EQ(charset.ebcdic_to_ascii[upper_codes[i] - 0x40], upper[i] + 0x20);
    }
    // Only the blank stands in more than one entry.
    int count[256] = {};
    for (int b = 0; b < 256; ++b) ++count[charset.ebcdic_to_ascii[b]];
    for (int c = 0; c < 256; ++c) {
        if (c != ' ') {
            EXPECT_LE(count[c], 1) << c;
        }
    }
    EXPECT_EQ(count[static_cast<int>(' ')], 256 - 26 * 2 - 10 - 28);
}

TEST(DumpSector, ScreenColoursAndMonochromeForm) {
    fresh_state();
    uint8_t sector[256] = {};
    dump_sector(sector, 0x12, DUMP_TO_SCREEN);
    EXPECT_EQ(row_text(1, 1, 69),
              "        00   02   04   06   08   0A   0C   0E       0123456789ABCDEF ");
    EXPECT_EQ(row_text(3, 1, 6), "001200");
    EXPECT_EQ(row_text(18, 1, 6), "0012F0");
    EXPECT_EQ(attr_at(1, 9), 0x02);   // header green
    EXPECT_EQ(attr_at(3, 1), 0x02);   // offset green
    EXPECT_EQ(attr_at(3, 9), 0x03);   // hex cyan
    EXPECT_EQ(attr_at(3, 52), 0x02);  // asterisk green
    EXPECT_EQ(attr_at(3, 53), 0x03);  // characters cyan
    EXPECT_EQ(attr_at(3, 69), 0x02);
    EXPECT_EQ(platform::video().cursor_row, 18);  // row 19, hidden
    EXPECT_EQ(platform::video().cursor_col, 0);

    fresh_state();
    platform::video().video_mode = 7;
    dump_sector(sector, 0x12, DUMP_TO_SCREEN);
    for (int col = 1; col <= 69; ++col) EXPECT_EQ(attr_at(3, col), 0x07) << col;
    EXPECT_EQ(attr_at(1, 9), 0x02);  // the header keeps rendition 32
}

TEST(DumpSector, LabelsFollowTheColumnsOfABigFile) {
    uint8_t sector[256] = {};
    sector[0] = 0xAB;
    struct Case {
        int64_t last_sector;
        int64_t sector;
        int shift;
    };
    for (const Case& c : {Case{0xFFFF, 0x12, 0}, Case{0xFFFFFF, 0xFFFFFF, 0},
                          Case{0x13FFFFF, 0x13FFFFF, 2}, Case{0xFFFFFFFFF, 5, 4}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.last_sector);
        fresh_state();
        files.last_sector = c.last_sector;
        dump_sector(sector, c.sector, DUMP_TO_SCREEN);
        EXPECT_EQ(row_text(1, 1, 69 + c.shift),
                  std::string(c.shift, ' ') +
                      "        00   02   04   06   08   0A   0C   0E       0123456789ABCDEF ");
        // The label 00 over the first byte's digits, the characters' label over them.
        EXPECT_EQ(row_text(3, 9 + c.shift, 10 + c.shift), "AB");
        EXPECT_EQ(char_at(3, 52 + c.shift), '*');
        EXPECT_EQ(char_at(3, 69 + c.shift), '*');
        EXPECT_EQ(attr_at(3, 1), 0x02);             // offset green
        EXPECT_EQ(attr_at(3, 9 + c.shift), 0x03);   // hex cyan
        EXPECT_EQ(attr_at(3, 52 + c.shift), 0x02);  // asterisk green
        EXPECT_EQ(attr_at(3, 53 + c.shift), 0x03);  // characters cyan
    }
}

namespace {

// The big files whose offsets widen the dump, and how far its columns move.
struct LayoutCase {
    int64_t last_sector;
    int64_t sector;
    int shift;
};
constexpr LayoutCase kLayoutCases[] = {
    {0xFFFF, 0x12, 0},
    {0x13FFFFF, 0x13FFFFF, 2},
    {0xFFFFFFFFF, 5, 4},
    {0x7FFFFFFFFFFFFF, 0x7FFFFFFFFFFFFF, 9},  // the last sector of the largest file
};

class DumpLayoutTest : public testing::Test {
  protected:
    // Every byte of the sector differs from the others (and none shows as '*').
    void SetUp() override {
        for (int b = 0; b < 256; ++b) sector[b] = static_cast<uint8_t>(b == '*' ? 0 : b);
    }
    // The sector on the screen as the given file's sector c.sector, in ASCII.
    void show(const LayoutCase& c) {
        fresh_state();
        charset.char_mode = CharMode::Ascii;
        files.last_sector = c.last_sector;
        dump_sector(sector, c.sector, DUMP_TO_SCREEN);
    }
    uint8_t sector[256];
};

}  // namespace

TEST_F(DumpLayoutTest, EveryByteStandsWhereTheLayoutSays) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.last_sector);
        show(c);
        const DumpLayout layout = dump_layout(c.sector);
        EXPECT_EQ(layout.shift, c.shift);
        for (int b = 0; b < 256; ++b) {
            const int row = DumpLayout::row(b / 16);
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", sector[b]);
            ASSERT_EQ(row_text(row, layout.hex_col(b), layout.hex_col(b) + 1), hex) << b;
            ASSERT_EQ(char_at(row, layout.char_col(b)), shown_char(sector[b])) << b;
        }
        EXPECT_EQ(char_at(DumpLayout::row(0), layout.char_col(0) - 1), '*');
        EXPECT_EQ(char_at(DumpLayout::row(15), layout.char_col(15) + 1), '*');
    }
}

// What a destination of the dump is handed: the header, then the sixteen byte
// lines in order, each with the sector's bytes and its index, by which the
// layout finds the line's characters in its text.
struct HandedLine {
    std::string text;
    const uint8_t* bytes;
    int64_t sector;
    int index;
};
std::vector<HandedLine> g_handed;
int16_t keep_line(const DumpLine& line) {
    g_handed.push_back({line.text, line.bytes, line.sector, line.index});
    return 0;
}

TEST_F(DumpLayoutTest, DestinationIsHandedEachLineWithItsBytes) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.last_sector);
        fresh_state();
        charset.char_mode = CharMode::Ascii;
        files.last_sector = c.last_sector;
        g_handed.clear();
        ASSERT_EQ(dump_sector(sector, c.sector, keep_line), 0);
        ASSERT_EQ(g_handed.size(), 1u + DUMP_LINES);
        const DumpLayout layout = dump_layout(c.sector);
        for (int i = DUMP_HEADER; i < DUMP_LINES; ++i) {
            SCOPED_TRACE(i);
            const HandedLine& line = g_handed[static_cast<size_t>(i + 1)];
            EXPECT_EQ(line.index, i);
            EXPECT_EQ(line.bytes, sector);
            EXPECT_EQ(line.sector, c.sector);
            if (i == DUMP_HEADER) continue;
            EXPECT_EQ(line.text, dump_line(sector, c.sector, i));
            const int first = DumpLayout::first_byte(i);
            const size_t column = static_cast<size_t>(layout.char_col(first) - 1);
            ASSERT_LT(column + DUMP_BYTES_PER_LINE + 2, static_cast<size_t>(DUMP_LINE_SIZE));
            EXPECT_EQ(line.text[column - 1], '*');
            for (int k = 0; k < DUMP_BYTES_PER_LINE; ++k)
                EXPECT_EQ(static_cast<uint8_t>(line.text[column + static_cast<size_t>(k)]),
                          shown_char(sector[first + k]))
                    << k;
            EXPECT_EQ(line.text.substr(column + DUMP_BYTES_PER_LINE), "*\n");
        }
    }
}

// A mark over one byte reverses its two digits and its character, nothing else.
TEST_F(DumpLayoutTest, RedrawnByteCoversItsDigitsAndCharacterOnly) {
    for (const LayoutCase& c : kLayoutCases) {
        for (const int b : {0, 1, 17, 130, 255}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.last_sector << " byte " << b);
            show(c);
            platform::Cell before[platform::kRows][platform::kCols];
            std::memcpy(before, platform::video().cells, sizeof before);
            char line[82];
            format_dump_line(sector, c.sector, b / 16, line);
            const DumpLayout layout = dump_layout(c.sector);
            set_rendition(RENDITION_REVERSE);
            redraw_dump_byte(layout, b, line, sector);
            const int row = DumpLayout::row(b / 16);
            for (int r = 1; r <= platform::kRows; ++r)
                for (int col = 1; col <= platform::kCols; ++col) {
                    const bool marked =
                        r == row && (col == layout.hex_col(b) || col == layout.hex_col(b) + 1 ||
                                     col == layout.char_col(b));
                    ASSERT_EQ(char_at(r, col), before[r - 1][col - 1].ch) << r << "," << col;
                    ASSERT_EQ(attr_at(r, col), marked ? 0x70 : before[r - 1][col - 1].attr)
                        << r << "," << col;
                }
        }
    }
}

// The editor's cursor stands on the digit and the character that it changes.
TEST_F(DumpLayoutTest, EditorCursorFollowsTheColumns) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.last_sector);
        show(c);
        for (int line = 0; line < 16; ++line)
            for (int nibble = 0; nibble < 32; ++nibble) {
                const uint8_t byte = sector[16 * line + nibble / 2];
                const char digit = "0123456789ABCDEF"[nibble % 2 ? byte & 0x0F : byte >> 4];
                const int row = edit_screen_row(line);
                ASSERT_EQ(char_at(row, edit_digit_col(nibble, c.shift)), digit) << nibble;
                ASSERT_EQ(char_at(row, edit_char_col(nibble, c.shift)), shown_char(byte)) << nibble;
            }
    }
}
