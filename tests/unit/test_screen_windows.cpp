// Blanking, scrolling, frames, separator lines and cursor shapes.
#include <gtest/gtest.h>

#include <string>

#include "platform/video.h"
#include "screen/dialog_box.h"
#include "screen/rect.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"
#include "test_env.h"

namespace {

// Checks the drawing calls by filling video memory with a known pattern, making a call and
// comparing cells with what the pattern predicts. SetUp writes the cells directly, counting from
// 0, while the calls under test and the checks count from 1. expect_blanked_only compares the
// whole screen, so a stray write anywhere shows up. The state is global, and a test that needs the
// pattern again after a call has changed it runs SetUp itself. The cursor shape tests look at the
// video state instead of cells.
class ScreenWindows : public ::testing::Test {
  protected:
    // Every cell holds a letter from its row and column, in attribute 1Eh.
    void SetUp() override {
        // The pattern goes in after this call, so nothing it does to the cells can end up in later
        // comparisons.
        fresh_state();
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c)
                platform::video().cells[r][c] = {static_cast<uint8_t>('A' + (r + c) % 26), 0x1E};
    }
    // Takes 1-based positions, so 2 comes off the sum to match the 0-based fill: filler(3, 5) is
    // 'A' + 6 = 'G', which SetUp put in cells[2][4]. Neighbours in a row or column differ, so a
    // shift by one cell is noticed.
    static uint8_t filler(int row, int col) {
        return static_cast<uint8_t>('A' + (row + col - 2) % 26);
    }

    // Cells inside the rectangle (1-based, inclusive) must be blank in attribute 7,
    // all others unchanged.
    static void expect_blanked_only(int top, int left, int bottom, int right) {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) {
                const bool inside = r >= top && r <= bottom && c >= left && c <= right;
                // ASSERT leaves this helper at the first wrong cell instead of reporting up to
                // 2000 of them; the calling test still goes on.
                ASSERT_EQ(char_at(r, c), inside ? ' ' : filler(r, c)) << r << "," << c;
                ASSERT_EQ(attr_at(r, c), inside ? 0x07 : 0x1E) << r << "," << c;
            }
    }
    // No row is at or above -1, so no cell counts as inside and the full pattern is expected.
    static void expect_untouched() { expect_blanked_only(0, 0, -1, -1); }
};

TEST_F(ScreenWindows, ClearWindowBlanksInAttribute7) {
    // A rendition other than attribute 7, to show that the blanks do not take the current one.
    set_rendition(RENDITION_ON_BLUE);
    set_cursor({3, 3});
    clear_window({5, 10, 6, 20});
    expect_blanked_only(5, 10, 6, 20);
    // The cursor set at 1-based (3, 3) is 2, 2 in these 0-based fields and must not have moved.
    EXPECT_EQ(screen.cur_row, 2);
    EXPECT_EQ(screen.cur_col, 2);
}

TEST_F(ScreenWindows, ClearWindowRefusesBadBounds) {
    struct Case {
        int16_t top, left, bottom, right;
    };
    // A window needs two rows, two columns, corners in order and edges within 1 to 25 and 1 to 80;
    // each entry breaks at least one of these.
    const Case cases[] = {
        {5, 10, 5, 20},  // one row
        {5, 10, 8, 10},  // one column
        {6, 10, 5, 20}, {5, 20, 6, 10}, {0, 1, 5, 5},   {1, 0, 5, 5},
        {1, 1, 26, 5},  {1, 1, 5, 81},  {-3, -3, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.top << "," << c.left << "," << c.bottom << "," << c.right);
        clear_window({c.top, c.left, c.bottom, c.right});
        // The pattern is not refilled between cases, as a refused call has to leave it whole for
        // the next.
        expect_untouched();
    }
    // The largest window, to show that the limits themselves are accepted.
    clear_window({1, 1, 25, 80});
    expect_blanked_only(1, 1, 25, 80);
}

TEST_F(ScreenWindows, ScrollWindowUpAndReversedCornersDown) {
    // Rows 4 to 6 move to 3 to 5, so column 5 of row 3 turns from 'G' to 'H', and the vacated row
    // 6 is blanked.
    scroll_window({3, 5, 6, 8}, 1);
    EXPECT_EQ(char_at(3, 5), filler(4, 5)) << "moved up one line";
    EXPECT_EQ(char_at(5, 8), filler(6, 8));
    EXPECT_EQ(char_at(6, 5), ' ');
    EXPECT_EQ(attr_at(6, 5), 0x07);
    EXPECT_EQ(char_at(3, 4), filler(3, 4)) << "outside the rectangle";
    EXPECT_EQ(char_at(3, 9), filler(3, 9));

    // filler() describes the unscrolled screen, so the pattern has to be put back first.
    SetUp();
    scroll_window({6, 8, 3, 5}, 2);  // lower-right given first: scroll down
    // Two lines down: rows 3 and 4 land on 5 and 6, whose old text is lost, and leave blanks
    // behind.
    EXPECT_EQ(char_at(5, 5), filler(3, 5));
    EXPECT_EQ(char_at(6, 8), filler(4, 8));
    EXPECT_EQ(char_at(3, 5), ' ');
    EXPECT_EQ(char_at(4, 8), ' ');
    EXPECT_EQ(char_at(7, 5), filler(7, 5));

    SetUp();
    // A count of 0 blanks the whole rectangle; it does not mean "do nothing".
    scroll_window({3, 5, 6, 8}, 0);
    expect_blanked_only(3, 5, 6, 8);
}

TEST_F(ScreenWindows, ClearScreenAndClearToEol) {
    set_cursor({7, 30});
    clear_to_eol();
    // The cell under the cursor is cleared too, so the blanks start at column 30 and not 31.
    expect_blanked_only(7, 30, 7, 80);
    EXPECT_EQ(screen.cur_row, 6);
    EXPECT_EQ(screen.cur_col, 29);

    set_cursor({9, 9});
    clear_screen();
    expect_blanked_only(1, 1, 25, 80);
    EXPECT_EQ(screen.cur_row, 0);
    EXPECT_EQ(screen.cur_col, 0);
    // The cursor position is held in two places, and clearing the screen must home both.
    EXPECT_EQ(platform::video().cursor_row, 0);
    EXPECT_EQ(platform::video().cursor_col, 0);
}

TEST_F(ScreenWindows, ScreenColumnsReadsVideoState) {
    EXPECT_EQ(screen_columns(), 80);
    // Changed behind the screen code's back: a width remembered from the first call would still be
    // 80.
    platform::video().columns = 40;
    EXPECT_EQ(screen_columns(), 40);
}

TEST_F(ScreenWindows, DrawBoxFullWidthFrame) {
    set_rendition(RENDITION_MAGENTA);
    set_cursor({2, 2});
    draw_box({20, 1, 24, 80});
    EXPECT_EQ(char_at(20, 1), BOX_TOP_LEFT);
    EXPECT_EQ(char_at(20, 80), BOX_TOP_RIGHT);
    EXPECT_EQ(char_at(24, 1), BOX_BOTTOM_LEFT);
    EXPECT_EQ(char_at(24, 80), BOX_BOTTOM_RIGHT);
    for (int c = 2; c <= 79; ++c) {
        EXPECT_EQ(char_at(20, c), BOX_HORIZONTAL) << c;
        EXPECT_EQ(char_at(24, c), BOX_HORIZONTAL) << c;
    }
    for (int r = 21; r <= 23; ++r) {
        EXPECT_EQ(char_at(r, 1), BOX_VERTICAL) << r;
        EXPECT_EQ(char_at(r, 80), BOX_VERTICAL) << r;
        EXPECT_EQ(char_at(r, 40), filler(r, 40)) << "the inside is left alone";
    }
    // Magenta is 05h and the pattern 1Eh, so this shows that the frame takes the current
    // rendition.
    EXPECT_EQ(attr_at(20, 1), 0x05);
    EXPECT_EQ(attr_at(22, 80), 0x05);
    EXPECT_EQ(char_at(19, 1), filler(19, 1));
    EXPECT_EQ(char_at(25, 1), filler(25, 1));
    EXPECT_EQ(screen.cur_row, 1) << "the cursor stays where it was";
    EXPECT_EQ(screen.cur_col, 1);
}

// Each dialog's box: framed in the frame rendition over a blanked inside, the
// rendition left normal on the background, and the screen under it given back.
TEST_F(ScreenWindows, DialogBoxOpensFramedAndGivesTheScreenBack) {
    const ScreenBox boxes[] = {FIND_DIALOG.box, FIND_DIALOG.error_box, GOTO_DIALOG.box,
                               WHOLE_SCREEN};
    for (const ScreenBox& b : boxes) {
        SCOPED_TRACE(testing::Message()
                     << b.top << "," << b.left << "," << b.bottom << "," << b.right);
        SetUp();
        // Blue for the frame and red as the current rendition differ from each other and from 07h,
        // so the checks below can tell which one was used.
        settings.frame_rendition = RENDITION_BLUE;
        set_rendition(RENDITION_RED);
        open_dialog_box({b.top, b.left, b.bottom, b.right});
        EXPECT_EQ(screen.cur_attribute, 0x07) << "normal on the background afterwards";
        EXPECT_EQ(char_at(b.top, b.left), BOX_TOP_LEFT);
        EXPECT_EQ(char_at(b.bottom, b.right), BOX_BOTTOM_RIGHT);
        EXPECT_EQ(char_at(b.top + 1, b.left + 1), ' ');
        EXPECT_EQ(attr_at(b.top + 1, b.left + 1), 0x07);
        EXPECT_EQ(char_at(b.bottom - 1, b.right - 1), ' ');
        for (int r = b.top; r <= b.bottom; ++r) {
            EXPECT_EQ(attr_at(r, b.left), 0x01) << r;  // blue frame
            EXPECT_EQ(attr_at(r, b.right), 0x01) << r;
        }
        // A box starting in column 1 has no cell to its left to compare; the test for row 25 below
        // is there for the same reason.
        if (b.left > 1) {
            EXPECT_EQ(char_at(b.top, b.left - 1), filler(b.top, b.left - 1));
        }
        if (b.bottom < 25) {
            EXPECT_EQ(char_at(b.bottom + 1, b.left), filler(b.bottom + 1, b.left));
        }
        restore_rect({0, 0});
        // The attributes must be back as well: 1Eh in place of the blue frame and the blank
        // inside.
        expect_untouched();
    }
}

TEST_F(ScreenWindows, DrawBoxAtBottomRightDoesNotScroll) {
    draw_box({22, 70, 25, 80});
    EXPECT_EQ(char_at(25, 80), BOX_BOTTOM_RIGHT);
    // Had writing cell (25, 80) scrolled the screen, row 2's 'B' would stand here instead of 'A'.
    EXPECT_EQ(char_at(1, 1), filler(1, 1));
}

TEST_F(ScreenWindows, DrawBoxRefusesBadBounds) {
    struct Case {
        int16_t top, left, bottom, right;
    };
    // In order: a single row, a single column, rows reversed, columns reversed, then boxes that
    // reach off the screen.
    const Case cases[] = {{5, 5, 5, 9}, {5, 5, 9, 5},  {9, 5, 5, 9},  {5, 9, 9, 5},
                          {0, 1, 5, 5}, {1, 1, 26, 5}, {1, 1, 5, 81}, {-1, -1, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.top << "," << c.left << "," << c.bottom << "," << c.right);
        draw_box({c.top, c.left, c.bottom, c.right});
        expect_untouched();
    }
}

TEST_F(ScreenWindows, DrawLineBothDirections) {
    // Equal columns give a vertical line and equal rows a horizontal one, each kind with its own
    // two end characters.
    draw_line({20, 30, 24, 30});
    EXPECT_EQ(char_at(20, 30), LINE_V_START);
    for (int r = 21; r <= 23; ++r) EXPECT_EQ(char_at(r, 30), BOX_VERTICAL) << r;
    EXPECT_EQ(char_at(24, 30), LINE_V_END);
    EXPECT_EQ(char_at(19, 30), filler(19, 30));
    EXPECT_EQ(char_at(25, 30), filler(25, 30));
    EXPECT_EQ(char_at(22, 31), filler(22, 31));

    draw_line({3, 4, 3, 10});
    EXPECT_EQ(char_at(3, 4), LINE_H_START);
    for (int c = 5; c <= 9; ++c) EXPECT_EQ(char_at(3, c), BOX_HORIZONTAL) << c;
    EXPECT_EQ(char_at(3, 10), LINE_H_END);
    EXPECT_EQ(char_at(3, 3), filler(3, 3));
    EXPECT_EQ(char_at(3, 11), filler(3, 11));

    draw_line({10, 79, 10, 80});  // two cells: the ends only
    EXPECT_EQ(char_at(10, 79), LINE_H_START);
    EXPECT_EQ(char_at(10, 80), LINE_H_END);
}

TEST_F(ScreenWindows, DrawLineRefusals) {
    struct Case {
        int16_t top, left, bottom, right;
    };
    // The entries of the last row run in a valid direction, so their bounds alone must get them
    // refused.
    const Case cases[] = {
        {3, 4, 3, 4},   // a single cell
        {3, 4, 5, 6},   // diagonal
        {5, 4, 3, 4},   // rows reversed
        {3, 10, 3, 4},  // columns reversed
        {0, 4, 3, 4},  {3, 0, 3, 5}, {3, 4, 3, 81}, {20, 5, 26, 5}, {-2, 4, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.top << "," << c.left << "," << c.bottom << "," << c.right);
        draw_line({c.top, c.left, c.bottom, c.right});
        expect_untouched();
    }
}

TEST_F(ScreenWindows, SeparatorsJoinTheFrame) {
    // The box has to come first: the lines then replace cells of its top and bottom edges with
    // their own ends. Drawn last, the box would put BOX_HORIZONTAL back there.
    draw_box({20, 1, 24, 80});
    for (int16_t col : {30, 50, 66}) draw_line({20, col, 24, col});
    EXPECT_EQ(char_at(20, 30), LINE_V_START);
    EXPECT_EQ(char_at(24, 50), LINE_V_END);
    EXPECT_EQ(char_at(22, 66), BOX_VERTICAL);
    EXPECT_EQ(char_at(20, 31), BOX_HORIZONTAL);
}

TEST_F(ScreenWindows, CursorShapesByVideoMode) {
    struct Case {
        uint8_t mode;
        CursorSelector selector;
        uint16_t shape;
    };
    // The off shapes keep the low byte of the mode's underline shape, 0Ch or 07h, under a high
    // byte of FFh.
    const Case cases[] = {
        {7, CURSOR_OFF, 0xFF0C},        {7, CURSOR_UNDERLINE, 0x0B0C},
        {7, CURSOR_LOWER_HALF, 0x070C}, {7, CURSOR_FULL_BLOCK, 0x000D},
        {3, CURSOR_OFF, 0xFF07},        {3, CURSOR_UNDERLINE, 0x0607},
        {3, CURSOR_LOWER_HALF, 0x0407}, {3, CURSOR_FULL_BLOCK, 0x0007},
        {2, CURSOR_UNDERLINE, 0x0607},  // any mode but 7 uses the colour shapes
    };
    for (const Case& c : cases) {
        // int{} prints the mode as a number; a uint8_t would go out as a character.
        SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << " selector " << c.selector);
        platform::video().video_mode = c.mode;
        // A shape that is not in the table, so a call that sets nothing fails the check.
        platform::video().cursor_shape = 0x1234;
        EXPECT_EQ(cursor_control(c.selector), 0);
        EXPECT_EQ(platform::video().cursor_shape, c.shape);
        EXPECT_EQ(cursor_control(CURSOR_READ_SHAPE), c.shape);
        EXPECT_EQ(platform::cursor_hidden(), c.selector == CURSOR_OFF);
    }
}

TEST_F(ScreenWindows, CursorShapeSaveAndRestoreAndVideoMode) {
    cursor_control(CURSOR_LOWER_HALF);
    const uint16_t saved = cursor_control(CURSOR_READ_SHAPE);
    cursor_control(CURSOR_OFF);
    // The value read earlier goes back unchanged as the second argument, which is how a caller
    // restores a shape.
    cursor_control(CURSOR_SET_SHAPE, saved);
    EXPECT_EQ(platform::video().cursor_shape, 0x0407);
    cursor_control(CURSOR_SET_SHAPE, 0x0102);
    EXPECT_EQ(platform::video().cursor_shape, 0x0102);

    // The test starts in mode 3, which is also why the lower half came out as 0407h above.
    EXPECT_EQ(cursor_control(CURSOR_VIDEO_MODE), 3);
    platform::video().video_mode = 7;
    EXPECT_EQ(cursor_control(CURSOR_VIDEO_MODE), 7);

    for (int16_t selector : {-1, 4, 5, 6, 10, 300}) {
        SCOPED_TRACE(selector);
        // Unknown selectors return 0 and set nothing. The argument 0 differs from the 0102h in
        // place, so a selector wrongly taken for CURSOR_SET_SHAPE would show.
        EXPECT_EQ(cursor_control(static_cast<CursorSelector>(selector), 0x0000), 0);
        EXPECT_EQ(platform::video().cursor_shape, 0x0102);
    }
}

}  // namespace
