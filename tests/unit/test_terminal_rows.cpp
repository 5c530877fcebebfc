// Which row of video memory each terminal row shows: all 25 as they are on a
// terminal of 25 rows or more; on 24 rows the last one shows row 24, or row 25
// while that holds any text.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/terminal/terminal_rows.h"

using namespace platform;

namespace {

// Every row of its own letter ('a' for row 1 ...), row 25 as given.
struct Cells {
    Cell c[kRows][kCols];
    Cells() {
        for (int r = 0; r < kRows; ++r)
            for (Cell& cell : c[r]) cell = Cell{uint8_t('a' + r), 0x02};
        for (Cell& cell : c[kRows - 1]) cell = Cell{' ', 0x07};
    }
};

TEST(TerminalRows, PictureRowsByTerminalSize) {
    const struct {
        int lines, rows;
    } cases[] = {{0, 0}, {10, 0}, {23, 0}, {24, 24}, {25, 25}, {26, 25}, {60, 25}};
    for (const auto& c : cases) EXPECT_EQ(picture_rows(c.lines), c.rows) << c.lines << " lines";
}

TEST(TerminalRows, TheLastRowOf24ShowsRow25WhileThatHoldsText) {
    const struct {
        const char* what;
        int rows;
        int col;  // where row 25 gets ch; -1: row 25 stays blank
        uint8_t ch;
        uint8_t attr;  // of the whole of row 25
        int shown;     // the video row on the terminal's last row of the picture
    } cases[] = {
        {"24 rows, row 25 blank", 24, -1, ' ', 0x07, 23},
        {"24 rows, the letter prompt", 24, 25, 'P', 0x07, 24},
        {"24 rows, one character in the last column", 24, 79, 'x', 0x07, 24},
        {"24 rows, a character in the first column", 24, 0, '.', 0x07, 24},
        {"24 rows, coloured blanks are no text", 24, -1, ' ', 0x70, 23},
        {"24 rows, 00h shows as a blank", 24, 40, 0x00, 0x07, 23},
        {"24 rows, FFh shows as a blank", 24, 40, 0xFF, 0x07, 23},
        {"24 rows, a box line is text", 24, 3, 0xC4, 0x07, 24},
        {"25 rows, the letter prompt on its own row", 25, 25, 'P', 0x07, 24},
        {"25 rows, row 24 on its own row", 25, -1, ' ', 0x07, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cells v;
        for (Cell& cell : v.c[kRows - 1]) cell.attr = c.attr;
        if (c.col >= 0) v.c[kRows - 1][c.col].ch = c.ch;
        // Rows above the last row of the picture always show themselves.
        for (int r = 0; r < c.rows - 1; ++r) EXPECT_EQ(video_row_shown(v.c, c.rows, r), r);
        EXPECT_EQ(video_row_shown(v.c, c.rows, c.rows - 1), c.shown);

        Cell picture[kRows][kCols];
        compose_picture(v.c, c.rows, picture);
        for (int r = 0; r < c.rows; ++r)
            EXPECT_EQ(
                std::memcmp(picture[r], v.c[video_row_shown(v.c, c.rows, r)], sizeof picture[r]), 0)
                << "picture row " << r;
        EXPECT_EQ(std::memcmp(picture[kRows - 1], v.c[kRows - 1], sizeof picture[0]), 0)
            << "a row below the picture is its own";
    }
}

}  // namespace
