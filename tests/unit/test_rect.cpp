// Saving a screen rectangle and putting it back, at its place or elsewhere.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/video.h"
#include "screen/rect.h"
#include "test_env.h"

namespace {

using platform::Cell;
using platform::kCols;
using platform::kRows;

// A known pattern is put on the screen, a rectangle of it is saved, the screen is overwritten and
// the rectangle restored, and the whole screen is then compared with an expected one. The save
// lives in the shared rect_state, one slot that a restore reads without emptying, so each test
// starts from a fresh state. Corners and places count from 1, while the cell arrays and the slot's
// origin count from 0. Comparing every cell also shows writes outside the target.
struct Screen {
    Cell cells[kRows][kCols];
    bool operator==(const Screen& o) const {
        return std::memcmp(cells, o.cells, sizeof cells) == 0;
    }
};

Screen snapshot() {
    Screen s;
    std::memcpy(s.cells, platform::video().cells, sizeof s.cells);
    return s;
}

// Every cell different in character or attribute from its neighbours.
void fill_pattern() {
    // The characters run up to 24 * 7 + 79 = 247 and don't wrap. The attributes do, repeating
    // every 16 rows, but rows that far apart still differ by 112 in character.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            platform::video().cells[r][c] = {static_cast<uint8_t>(r * 7 + c),
                                             static_cast<uint8_t>(r * 16 + c % 16)};
}

// Rows count from 1 and both ends are filled, over the full width.
void fill_rows(int top, int bottom, uint8_t ch, uint8_t attr) {
    for (int r = top; r <= bottom; ++r)
        for (int c = 1; c <= kCols; ++c) platform::video().cells[r - 1][c - 1] = {ch, attr};
}

// The cells of the first screen inside the rectangle, the rest of the second.
Screen compose(const Screen& inside, int top, int left, int bottom, int right,
               const Screen& outside) {
    Screen s = outside;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) s.cells[r - 1][c - 1] = inside.cells[r - 1][c - 1];
    return s;
}

// An empty slot is one whose saved height and width are both 0.
bool slot_empty() {
    return rect_state.rect_size[0] == 0 && rect_state.rect_size[1] == 0;
}

class Rect : public testing::Test {
  protected:
    // The pattern goes on after the state is made fresh, and the copy is taken last, so original
    // is the screen that each test saves from.
    void SetUp() override {
        fresh_state();
        fill_pattern();
        original = snapshot();
    }
    Screen original;
};

TEST_F(Rect, LowerLinesComeBackExactly) {
    save_rect({19, 1, 24, 80});
    // The size is rows then columns, 24 - 19 + 1 = 6 by 80. The origin is the top left corner
    // counted from 0, so row 19 is kept as 18.
    EXPECT_EQ(rect_state.rect_size[0], 6);
    EXPECT_EQ(rect_state.rect_size[1], 80);
    EXPECT_EQ(rect_state.rect_origin[0], 18);
    EXPECT_EQ(rect_state.rect_origin[1], 0);
    // Character then attribute, row after row: 960 bytes.
    EXPECT_EQ(rect_state.rect_buf[0], char_at(19, 1));
    EXPECT_EQ(rect_state.rect_buf[1], attr_at(19, 1));
    EXPECT_EQ(rect_state.rect_buf[958], char_at(24, 80));
    EXPECT_EQ(rect_state.rect_buf[959], attr_at(24, 80));
    // 6 * 80 * 2 = 960, so the last byte used is 959 and the one after it must still be untouched.
    EXPECT_EQ(rect_state.rect_buf[960], 0);

    fill_rows(19, 24, 'X', 0x4F);
    restore_rect({19, 1});
    EXPECT_TRUE(snapshot() == original) << screen_dump();
}

TEST_F(Rect, ZeroOrHighLowByteMeansTheSavedPlace) {
    struct Case {
        int16_t row, col;
    };
    // Just the low byte of each number counts: 0x100 gives 0, and -1 and -2 give 255 and 254. Row
    // and column are judged separately, so {0, 5} takes the row from the slot and the column as
    // given.
    const Case cases[] = {{0, 0}, {0, 5}, {129, 0}, {255, 200}, {0x100, 0x100}, {-1, -2}};
    // Saved once, before the loop: every case restores from the same slot.
    save_rect({5, 10, 8, 30});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        fill_rows(1, 25, '.', 0x07);
        const Screen blank = snapshot();
        restore_rect({c.row, c.col});
        if (c.col == 5) {
            // Row from the slot, column given.
            Screen expect = blank;
            for (int r = 5; r <= 8; ++r)
                for (int col = 10; col <= 30; ++col)
                    expect.cells[r - 1][col - 10 + 4] = original.cells[r - 1][col - 1];
            EXPECT_TRUE(snapshot() == expect) << screen_dump();
        } else {
            EXPECT_TRUE(snapshot() == compose(original, 5, 10, 8, 30, blank)) << screen_dump();
        }
    }
}

TEST_F(Rect, RestoreTwiceAndElsewhere) {
    save_rect({2, 3, 4, 10});  // 3 rows of 8 cells
    fill_rows(1, 25, ' ', 0x07);
    const Screen blank = snapshot();
    restore_rect({10, 20});
    const Screen once = snapshot();
    restore_rect({10, 20});
    EXPECT_TRUE(snapshot() == once);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Row 10, column 20 is index 9, 19, and the saved corner at row 2, column 3 is index
            // 1, 2.
            const Cell& got = platform::video().cells[9 + r][19 + c];
            const Cell& want = original.cells[1 + r][2 + c];
            EXPECT_EQ(got.ch, want.ch);
            EXPECT_EQ(got.attr, want.attr);
        }
    }
    // Nothing outside the target changed.
    Screen outside = snapshot();
    // The target's 3 by 8 cells are blanked in the copy; what is left must equal the blank screen,
    // or the restore wrote outside rows 10-12 and columns 20-27.
    for (int r = 10; r <= 12; ++r)
        for (int c = 20; c <= 27; ++c) outside.cells[r - 1][c - 1] = blank.cells[r - 1][c - 1];
    EXPECT_TRUE(outside == blank);
    // The slot is kept: a third copy at the saved place.
    restore_rect({0, 0});
    EXPECT_EQ(rect_state.rect_size[0], 3);
    EXPECT_EQ(char_at(2, 3), original.cells[1][2].ch);
}

TEST_F(Rect, FullScreenUsesTheWholeArea) {
    save_rect({1, 1, 25, 80});
    EXPECT_EQ(rect_state.rect_size[0], 25);
    EXPECT_EQ(rect_state.rect_size[1], 80);
    // The full screen takes 25 * 80 * 2 = 4000 bytes, so its last cell sits at 3998 and 3999.
    EXPECT_EQ(rect_state.rect_buf[3998], char_at(25, 80));
    EXPECT_EQ(rect_state.rect_buf[3999], attr_at(25, 80));
    for (int i = 0; i < platform::kRows * platform::kCols; ++i) {
        const platform::Cell& cell =
            platform::video().cells[i / platform::kCols][i % platform::kCols];
        ASSERT_EQ(rect_state.rect_buf[2 * i], cell.ch) << i;
        ASSERT_EQ(rect_state.rect_buf[2 * i + 1], cell.attr) << i;
    }
    fill_rows(1, 25, 0, 0);
    restore_rect({1, 1});
    EXPECT_TRUE(snapshot() == original);
}

TEST_F(Rect, LowBytesOfTheCornersCount) {
    // The high bytes 1 to 4 must be dropped: taken whole, 0x0113 would be row 275, off the screen,
    // and the save would be refused.
    save_rect({0x0113, 0x0201, 0x0318, 0x0450});  // 19, 1, 24, 80
    EXPECT_EQ(rect_state.rect_size[0], 6);
    EXPECT_EQ(rect_state.rect_size[1], 80);
    fill_rows(19, 24, 'X', 0x4F);
    restore_rect({0, 0});
    EXPECT_TRUE(snapshot() == original);
}

// Oversized, reversed and off-screen rectangles are refused, and a refused save
// forgets the previous one: the next restore changes nothing.
TEST_F(Rect, RefusedSavesEmptyTheSlot) {
    struct Case {
        int16_t top, left, bottom, right;
    };
    const Case cases[] = {
        {1, 1, 26, 80},    // 26 rows
        {0, 1, 25, 80},    // 26 rows from row 0
        {1, 1, 25, 81},    // 81 columns
        {1, 0, 25, 80},    // column 0
        {5, 1, 4, 80},     // bottom above top
        {1, 10, 25, 9},    // right left of left
        {20, 1, 30, 80},   // below the screen
        {1, 70, 2, 100},   // right of the screen
        {1, 1, 5, 200},    // a low byte that is negative as a signed byte
        {-1, -1, -1, -1},  // 255
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.top << "," << c.left << "," << c.bottom << "," << c.right);
        // A good save comes first in each round, so that there is something for the refused one to
        // forget.
        save_rect({3, 3, 6, 6});
        ASSERT_FALSE(slot_empty());
        save_rect({c.top, c.left, c.bottom, c.right});
        EXPECT_TRUE(slot_empty());
        fill_rows(1, 25, '-', 0x1E);
        const Screen before = snapshot();
        // Both ways of placing are tried, the saved place and a given one, as either could draw
        // from a slot that was not emptied.
        restore_rect({0, 0});
        restore_rect({1, 1});
        EXPECT_TRUE(snapshot() == before);
    }
}

TEST_F(Rect, RestoreClipsAtTheScreenEdges) {
    save_rect({1, 1, 10, 80});
    fill_rows(1, 25, ' ', 0x07);
    const Screen blank = snapshot();

    restore_rect({20, 1});  // rows 20-25 get saved rows 1-6; rows 7-10 fall off
    Screen expect = blank;
    // Row 20 is index 19 on the screen and takes saved index 0, hence r - 20 on the right. Ten
    // rows from 20 would reach 29, so four are cut.
    for (int r = 20; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) expect.cells[r - 1][c - 1] = original.cells[r - 20][c - 1];
    EXPECT_TRUE(snapshot() == expect) << screen_dump();

    fill_rows(1, 25, ' ', 0x07);
    restore_rect({3, 50});  // columns 50-80 get saved columns 1-31
    expect = blank;
    // Eighty columns from 50 would reach 129. The 49 past the edge are dropped and must not run on
    // into the next row.
    for (int r = 3; r <= 12; ++r)
        for (int c = 50; c <= 80; ++c) expect.cells[r - 1][c - 1] = original.cells[r - 3][c - 50];
    EXPECT_TRUE(snapshot() == expect) << screen_dump();

    fill_rows(1, 25, ' ', 0x07);
    // 128 still counts as a position here, far past row 25 and column 80, while 129 in the earlier
    // test means the saved place. The line between the two lies there, not at 127.
    restore_rect({128, 128});  // wholly off the screen
    EXPECT_TRUE(snapshot() == blank);
}

TEST_F(Rect, SlotThatNoSaveCouldMakeIsIgnored) {
    // The size is written straight into the slot, since save_rect refuses anything larger than the
    // screen. The pattern is still up from the set-up, so any cell drawn would differ from
    // original.
    rect_state.rect_size[0] = 200;
    rect_state.rect_size[1] = 200;
    restore_rect({1, 1});
    EXPECT_TRUE(snapshot() == original);
}

}  // namespace
