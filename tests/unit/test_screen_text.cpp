// Cursor placement, text output with wrapping and scrolling, formatted output and
// the one-slot saves of position and attribute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video.h"
#include "screen/screen.h"
#include "screen/text_chars.h"
#include "test_env.h"

namespace {

// A screen position counted from 1, as set_cursor, char_at and row_text take it.
struct Pos {
    int row, col;
    bool operator==(const Pos&) const = default;
};
// Lets a failed comparison print the position as (row, column) instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Pos& p) {
    return os << "(" << p.row << ", " << p.col << ")";
}

// The screen state counts rows and columns from 0, hence the + 1.
Pos cursor() {
    return {screen.cur_row + 1, screen.cur_col + 1};
}
// The cursor as the video layer holds it, kept apart from the screen state. Comparing both shows
// that a move reached the two of them.
Pos hardware_cursor() {
    return {platform::video().cursor_row + 1, platform::video().cursor_col + 1};
}

class ScreenText : public ::testing::Test {
  protected:
    // Runs once per test, so a test that loops over cases or starts a second scenario calls
    // fresh_state again itself.
    void SetUp() override { fresh_state(); }
};

TEST_F(ScreenText, SetCursorClampsAndKeepsOnNegativeLowByte) {
    struct Case {
        const char* name;
        int columns;
        Pos start;
        // Sixteen bits wide so that cases can carry a high byte. 0x105 has the low byte 5 and
        // lands on row 5, while 0x0090 has the low byte 90h, which is negative as a signed byte
        // and keeps the old row.
        int16_t row, col;
        Pos expected;
    };
    const Case cases[] = {
        {"in range", 80, {1, 1}, 12, 40, {12, 40}},
        {"beyond both ends", 80, {1, 1}, 30, 90, {25, 80}},
        {"negative row keeps the row", 80, {5, 5}, -1, 10, {5, 10}},
        {"negative column keeps the column", 80, {5, 7}, 10, -1, {10, 7}},
        {"both negative keep both", 80, {8, 9}, -5, -100, {8, 9}},
        {"only the low byte counts", 80, {1, 1}, 0x105, 0x20A, {5, 10}},
        {"low byte 80h or more is negative", 80, {3, 4}, 0x0090, 0x00FF, {3, 4}},
        {"row and column 0 stay on the screen", 80, {5, 5}, 0, 0, {1, 1}},
        {"narrow screen clamps to its width", 40, {1, 1}, 2, 60, {2, 40}},
        {"wider column count still clamps at 80", 132, {1, 1}, 2, 120, {2, 80}},
        {"zero column count draws as 80", 0, {1, 1}, 2, 100, {2, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        // The width is set before either cursor move because clamping depends on it: column 60
        // becomes 40 on a 40-column screen.
        platform::video().columns = static_cast<uint8_t>(c.columns);
        // The start position is what the negative cases must fall back to. It differs from the
        // target, so a row or column that was kept can be told from one that was moved.
        set_cursor({static_cast<int16_t>(c.start.row), static_cast<int16_t>(c.start.col)});
        set_cursor({c.row, c.col});
        EXPECT_EQ(cursor(), c.expected);
        EXPECT_EQ(hardware_cursor(), c.expected);
    }
}

TEST_F(ScreenText, PutStringWritesWithAttributeAndMovesHardwareCursor) {
    set_rendition(RENDITION_RED);
    set_cursor({3, 10});
    put_string("Hi");
    EXPECT_EQ(row_text(3, 10, 11), "Hi");
    EXPECT_EQ(attr_at(3, 10), 0x04);
    EXPECT_EQ(attr_at(3, 11), 0x04);
    EXPECT_EQ(attr_at(3, 12), 0x07) << "the cell after the text is untouched";
    EXPECT_EQ(cursor(), (Pos{3, 12}));
    EXPECT_EQ(hardware_cursor(), (Pos{3, 12}));
    put_string("!");
    EXPECT_EQ(char_at(3, 12), '!') << "the next write continues where the last stopped";
}

TEST_F(ScreenText, ControlBytesOtherThanLineFeedAndReturnAreStored) {
    set_cursor({2, 1});
    put_string("\x18\x19\x01\x07\x1b\x7f\xff\xb3");
    const uint8_t expected[] = {0x18, 0x19, 0x01, 0x07, 0x1B, 0x7F, 0xFF, 0xB3};
    // None of these bytes acts on the cursor or sounds a bell. Each fills one cell, so eight bytes
    // from column 1 leave the cursor at column 9.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(char_at(2, 1 + i), expected[i]) << "column " << 1 + i;
    EXPECT_EQ(cursor(), (Pos{2, 9}));
}

TEST_F(ScreenText, PutCharStoresEveryByteAsOneCell) {
    set_cursor({6, 78});
    // In put_string a 0 would end the text and the other two would move the cursor. Here they fill
    // columns 78 to 80, and the third one causes the wrap.
    for (uint8_t ch : {uint8_t{0}, uint8_t{'\n'}, uint8_t{'\r'}}) put_char(ch);
    EXPECT_EQ(char_at(6, 78), 0x00);
    EXPECT_EQ(char_at(6, 79), 0x0A);
    EXPECT_EQ(char_at(6, 80), 0x0D);
    EXPECT_EQ(cursor(), (Pos{7, 1})) << "wraps like put_string";
    EXPECT_EQ(hardware_cursor(), (Pos{7, 1}));
}

TEST_F(ScreenText, LineFeedAndCarriageReturn) {
    set_cursor({5, 10});
    put_string("A\nB");
    EXPECT_EQ(char_at(5, 10), 'A');
    EXPECT_EQ(char_at(6, 1), 'B');
    EXPECT_EQ(cursor(), (Pos{6, 2}));

    fresh_state();
    set_cursor({5, 10});
    // A carriage return stays on its line and erases nothing: A is still in column 10 after B is
    // written in column 1.
    put_string("A\rB");
    EXPECT_EQ(char_at(5, 10), 'A');
    EXPECT_EQ(char_at(5, 1), 'B');
    EXPECT_EQ(char_at(6, 1), ' ');
    EXPECT_EQ(cursor(), (Pos{5, 2}));
}

TEST_F(ScreenText, WritingColumn80WrapsToNextLine) {
    set_cursor({5, 79});
    put_string("XYZ");
    EXPECT_EQ(row_text(5, 79, 80), "XY");
    EXPECT_EQ(char_at(6, 1), 'Z');
    EXPECT_EQ(cursor(), (Pos{6, 2}));

    // The wrap happens as soon as column 80 is written and does not wait for a further character.
    set_cursor({7, 80});
    put_string("Q");
    EXPECT_EQ(cursor(), (Pos{8, 1}))
        << "a character in column 80 leaves the cursor on the next line";
}

TEST_F(ScreenText, WritingColumn80OfLine25ScrollsWholeScreen) {
    set_cursor({1, 1});
    put_string("first line");
    set_cursor({2, 1});
    put_string("second line");
    set_rendition(RENDITION_ON_BLUE);  // a blue background must not reach the new line
    set_cursor({25, 75});
    put_string("ABCDEFG");
    EXPECT_EQ(row_text(1, 1, 11), "second line") << screen_dump();
    EXPECT_EQ(row_text(24, 75, 80), "ABCDEF");
    EXPECT_EQ(char_at(25, 1), 'G') << screen_dump();
    EXPECT_EQ(row_text(25, 2, 80), std::string(79, ' '));
    // Starts at column 2 because column 1 holds G, written with the blue background. The other
    // cells must show the normal attribute 07h.
    for (int c = 2; c <= 80; ++c) EXPECT_EQ(attr_at(25, c), 0x07) << "column " << c;
    EXPECT_EQ(cursor(), (Pos{25, 2}));
}

TEST_F(ScreenText, LastCellOfScreenLeavesBlankLine25AndCursorAtItsStart) {
    set_cursor({3, 1});
    put_string("marker");
    set_cursor({25, 80});
    put_string("Z");
    EXPECT_EQ(char_at(24, 80), 'Z');
    EXPECT_EQ(row_text(2, 1, 6), "marker");
    EXPECT_EQ(row_text(25), std::string(80, ' '));
    EXPECT_EQ(cursor(), (Pos{25, 1}));
    EXPECT_EQ(hardware_cursor(), (Pos{25, 1}));
}

TEST_F(ScreenText, LineFeedOnLine25Scrolls) {
    set_cursor({25, 1});
    put_string("bottom\nnext");
    EXPECT_EQ(row_text(24, 1, 6), "bottom");
    // The fifth column is read as well: a blank there shows that the new line was cleared, since
    // "bottom" had an o in that place.
    EXPECT_EQ(row_text(25, 1, 5), "next ");
}

TEST_F(ScreenText, NarrowScreenWrapsAtItsWidth) {
    platform::video().columns = 40;
    set_cursor({4, 39});
    put_string("abc");
    // Column 41 exists in the cell array but lies outside a 40-column screen, so it must stay
    // blank while c goes to the next line.
    EXPECT_EQ(row_text(4, 39, 41), "ab ");
    EXPECT_EQ(char_at(5, 1), 'c');
}

TEST_F(ScreenText, NonsenseWidthOrPositionNeverWritesOffScreen) {
    // A column count beyond the cells, and a shared position set from outside,
    // must still land on the 25 x 80 cells (the sanitizer run checks the bounds).
    for (int columns : {0, 81, 132, 255}) {
        SCOPED_TRACE(columns);
        fresh_state();
        platform::video().columns = static_cast<uint8_t>(columns);
        // Assigned directly, past the clamping in set_cursor, so that put_string itself has to
        // bring the position back onto the screen.
        screen.cur_row = 200;
        screen.cur_col = 250;
        put_string("xy");
        // x lands on line 25, column 80 and scrolls the screen; y starts the new line 25.
        EXPECT_EQ(char_at(24, 80), 'x');
        EXPECT_EQ(char_at(25, 1), 'y');
        // Both clearing calls run while the column count is still out of range, so they too must
        // limit it to the 80 cells of a line.
        clear_to_eol();
        clear_screen();
        EXPECT_EQ(row_text(25), std::string(80, ' '));
    }
}

TEST_F(ScreenText, ScreenPrintfFormatsAndTruncatesAt255Characters) {
    set_cursor({10, 5});
    screen_printf("%04x|%s|%c", 0xABC, "ok", 'z');
    EXPECT_EQ(row_text(10, 5, 16), "0abc|ok|z   ");

    fresh_state();
    screen_printf("%300s", "end");
    // 255 of the 300 characters are kept: 3 full lines and 15 more.
    EXPECT_EQ(cursor(), (Pos{4, 16}));
    EXPECT_EQ(row_text(4, 15, 16), "  ") << "the truncated tail (\"end\") is not written";
    // The terminating zero follows the 255 characters kept, at index 255, so the buffer needs at
    // least 256 bytes.
    EXPECT_EQ(screen.printf_buffer[255], '\0');
}

TEST_F(ScreenText, SaveAndRestoreCursorOneSlot) {
    set_cursor({3, 7});
    save_cursor();
    set_cursor({10, 20});
    restore_cursor();
    EXPECT_EQ(cursor(), (Pos{3, 7}));
    EXPECT_EQ(hardware_cursor(), (Pos{3, 7}));

    set_cursor({4, 4});
    save_cursor();
    set_cursor({5, 5});
    save_cursor();  // overwrites the first save
    set_cursor({1, 1});
    restore_cursor();
    EXPECT_EQ(cursor(), (Pos{5, 5}));
}

TEST_F(ScreenText, RestoreAttributeLeavesRenditionState) {
    // Renditions build on each other from here: red gives 04h, the blue background makes it 14h,
    // and bright adds 08h for 1Ch.
    set_rendition(RENDITION_NORMAL);
    set_rendition(RENDITION_RED);
    ASSERT_EQ(screen.cur_attribute, 0x04);
    save_attribute();
    set_rendition(RENDITION_ON_BLUE);
    set_rendition(RENDITION_BRIGHT);
    ASSERT_EQ(screen.cur_attribute, 0x1C);
    restore_attribute();
    EXPECT_EQ(screen.cur_attribute, 0x04);
    // The restored attribute 04h would brighten to 0Ch. The rendition state still holds red on
    // blue, so the result is 1Ch.
    set_rendition(RENDITION_BRIGHT);
    EXPECT_EQ(screen.cur_attribute, 0x1C)
        << "brightening starts from the rendition state, not from the restored attribute";
}

// Text laid out by columns: a character two columns wide takes its cell and
// the covered one; one that does not fit whole is left out and a blank takes
// its place; a character of no column of its own takes one as its stand-in.
TEST_F(ScreenText, Utf8TextIsPaddedByColumns) {
    const struct {
        const char* text;
        int width;
        std::vector<uint16_t> wide;  // of each cell
        // The byte is ? where the PC set lacks the character. ö has the byte 94h there and still
        // keeps its own value in wide.
        std::string bytes;           // each cell's byte
    } cases[] = {
        {"ab\xE6\x95\xB0\xE6\x8D\xAE", 5, {0, 0, u'数', platform::kSecondCell, 0}, "ab?  "},
        {"\xE6\x95\xB0x", 4, {u'数', platform::kSecondCell, 0, 0}, "? x "},
        {"e\xCC\x81!", 3, {0, 0, 0}, "e?!"},
        {"\xC3\xB6", 2, {u'ö', 0}, "\x94 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fresh_state();
        set_cursor({1, 1});
        put_utf8_padded(c.text, c.width);
        // The cursor moves by exactly the width, even when a character was left out. In the first
        // case a, b and the first wide character fill four of five cells, and the second wide one
        // gives way to a blank.
        EXPECT_EQ(cursor(), (Pos{1, c.width + 1}));
        for (int i = 0; i < c.width; ++i) {
            // The cell array counts from 0, so row 0 is the line that set_cursor calls 1.
            EXPECT_EQ(platform::video().cells[0][i].wide, c.wide[size_t(i)]) << i;
            EXPECT_EQ(platform::video().cells[0][i].ch, uint8_t(c.bytes[size_t(i)])) << i;
        }
    }
}

}  // namespace
