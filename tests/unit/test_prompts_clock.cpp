// The beep, the clock texts and the clock display.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/video.h"
#include "screen/clock.h"
#include "screen/prompts.h"
#include "screen/screen.h"
#include "test_env.h"

namespace {

using platform::DosDate;
using platform::DosTime;

// Every test that sets the time this way runs on 5 January 1988, which is where the expected "
// 1/05/88" in the display tests comes from. The casts are needed because narrowing an int inside
// braces does not compile.
void set_time(int h, int m, int s) {
    platform::headless().set_clock(
        DosDate{1988, 1, 5},
        DosTime{static_cast<uint8_t>(h), static_cast<uint8_t>(m), static_cast<uint8_t>(s), 0});
}

TEST(Beep, SoundsTheBellNTimes) {
    for (int n : {-5, -1, 0, 1, 3}) {
        SCOPED_TRACE(n);
        fresh_state();
        beep(static_cast<int16_t>(n));
        // A count of zero or less must leave the bell silent, so -5 expects 0 beeps and not 5.
        EXPECT_EQ(beeps(), n > 0 ? n : 0);
    }
}

TEST(ClockText, GetTime) {
    struct Case {
        int h, m, s;
        const char* text;
    };
    // The hour is padded with a blank, minutes and seconds with a zero: 9, 5, 7 gives " 9:05:07".
    // Midnight stays hour 0, so the text is eight characters long in every row.
    const Case cases[] = {
        {9, 5, 7, " 9:05:07"},    {14, 30, 0, "14:30:00"}, {0, 15, 0, " 0:15:00"},
        {23, 59, 59, "23:59:59"}, {0, 0, 0, " 0:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh_state();
        set_time(c.h, c.m, c.s);
        char buf[9];
        // With '#' in all nine bytes no terminator is there by luck: the match needs GETTIME to
        // write eight characters and the zero after them.
        std::memset(buf, '#', sizeof buf);
        GETTIME(buf);
        EXPECT_STREQ(buf, c.text);
    }
}

TEST(ClockText, GetDate) {
    struct Case {
        int y, m, d;
        const char* text;
    };
    // The month is padded with a blank and the day with a zero. The year keeps its last two
    // digits, so 2004 ends in "04" and 2000 in "00".
    const Case cases[] = {
        {1988, 1, 5, " 1/05/88"},
        {1999, 10, 12, "10/12/99"},
        {2004, 3, 3, " 3/03/04"},
        {2000, 12, 31, "12/31/00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh_state();
        platform::headless().set_clock(
            DosDate{static_cast<uint16_t>(c.y), static_cast<uint8_t>(c.m),
                    static_cast<uint8_t>(c.d)},
            DosTime{});
        char buf[9];
        std::memset(buf, '#', sizeof buf);
        GETDATE(buf);
        EXPECT_STREQ(buf, c.text);
    }
}

// GETDATE into date_text keeps its leading blank.
TEST(ClockText, DateTextKeepsItsLeadingBlank) {
    fresh_state();
    platform::headless().set_clock(DosDate{1999, 10, 12}, DosTime{});
    // GETDATE writes from the second character on. October fills both month places, so the one
    // blank expected in front can only be date_text[0], which the call must leave alone.
    GETDATE(clock_state.date_text + 1);
    EXPECT_STREQ(clock_state.date_text, " 10/12/99");
}

struct CursorAndAttribute {
    uint8_t row, col, attr, hw_row, hw_col;
    uint16_t shape;
    // The defaulted comparison takes in every member, so a field added here is checked by all
    // ShowClock tests as soon as cursor_and_attribute fills it.
    bool operator==(const CursorAndAttribute&) const = default;
};

CursorAndAttribute cursor_and_attribute() {
    const auto& v = platform::video();
    return {screen.cur_row, screen.cur_col, screen.cur_attribute,
            v.cursor_row,   v.cursor_col,   v.cursor_shape};
}

class ShowClock : public testing::Test {
  protected:
    // The snapshot has to come last, after the cursor, attribute and shape are set. The attribute
    // 0x1F differs from the 0x0E and 0x06 the clock draws with, so one left behind by show_clock
    // would show up in TearDown.
    void SetUp() override {
        fresh_state();
        set_cursor({10, 20});
        screen.cur_attribute = 0x1F;
        cursor_control(CURSOR_LOWER_HALF);
        before = cursor_and_attribute();
    }
    // Runs after each ShowClock test, so each of them also checks that show_clock puts back the
    // cursor and the attribute.
    void TearDown() override { EXPECT_TRUE(cursor_and_attribute() == before); }
    CursorAndAttribute before{};
};

TEST_F(ShowClock, TimeForms) {
    struct Case {
        int16_t twelve, seconds;
        int h, m, s;
        const char* shown;
    };
    // In 12-hour form 14 becomes 2 PM, 12 stays 12 PM and hour 0 stays 0 AM. The 24-hour form ends
    // in three blanks where " PM" would stand, so a text is 11 characters wide with seconds and 8
    // without.
    const Case cases[] = {
        {1, 1, 14, 30, 5, " 2:30:05 PM"}, {1, 1, 12, 0, 0, "12:00:00 PM"},
        {1, 1, 0, 15, 0, " 0:15:00 AM"},  {1, 1, 11, 59, 59, "11:59:59 AM"},
        {1, 1, 13, 0, 0, " 1:00:00 PM"},  {1, 0, 14, 30, 5, " 2:30 PM"},
        {0, 1, 14, 30, 5, "14:30:05   "}, {0, 0, 9, 5, 7, " 9:05   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        for (int r = 1; r <= 25; ++r)
            for (auto& cell : platform::video().cells[r - 1]) cell = {'~', 0x07};
        // This puts the time back at row 4, column 68, and forgets the last time drawn, so no case
        // depends on the one before it.
        clock_state = {};
        clock_state.clock_show_time = 1;
        clock_state.clock_12_hour = c.twelve;
        clock_state.clock_seconds = c.seconds;
        set_time(c.h, c.m, c.s);
        show_clock();
        // " 2:30 PM" has 8 characters and fills columns 68 to 75, so column 76 must still hold its
        // '~'.
        const int len = static_cast<int>(std::strlen(c.shown));
        EXPECT_EQ(row_text(4, 68, 68 + len - 1), c.shown);
        EXPECT_EQ(char_at(4, 68 + len), '~');  // nothing beyond
        EXPECT_EQ(char_at(4, 67), '~');
        EXPECT_EQ(attr_at(4, 68), 0x0E);                       // bright yellow on black
        EXPECT_EQ(row_text(3, 68, 80), std::string(13, '~'));  // no date
    }
}

TEST_F(ShowClock, DateIsDrawnNotBright) {
    clock_state.clock_show_date = 1;
    set_time(9, 5, 7);
    show_clock();
    EXPECT_EQ(row_text(3, 68, 76), " 1/05/88 ");
    // 0x06 is the time's 0x0E without the intensity bit 0x08.
    EXPECT_EQ(attr_at(3, 68), 0x06);
    EXPECT_STREQ(clock_state.date_text, "  1/05/88");
    EXPECT_EQ(row_text(4, 60, 80), std::string(21, ' '));  // no time
}

TEST_F(ShowClock, SwitchesOffDrawNothingButSampleTheTime) {
    // Marks instead of blanks make even a drawn blank change the dump.
    for (auto& row : platform::video().cells)
        for (auto& cell : row) cell = {'~', 0x07};
    const std::string screen_before = screen_dump();
    set_time(14, 30, 5);
    show_clock();
    EXPECT_EQ(screen_dump(), screen_before);
    EXPECT_STREQ(clock_state.time_text, "14:30:05");
    EXPECT_STREQ(clock_state.last_time_text, "14:30:05");
}

TEST_F(ShowClock, RedrawsOnlyWhenTimeOrPlaceChanges) {
    clock_state.clock_show_time = 1;
    clock_state.clock_show_date = 1;
    clock_state.clock_seconds = 1;
    set_time(14, 30, 5);
    show_clock();
    EXPECT_EQ(row_text(4, 68, 75), "14:30:05");
    EXPECT_EQ(row_text(3, 68, 75), " 1/05/88");

    // Same second: nothing drawn (the marks stay).
    platform::video().cells[3][67].ch = 'Z';
    // The cells count from 0 and char_at from 1, so [2][67] is row 3, column 68. Any redraw would
    // overwrite the mark.
    platform::video().cells[2][67].ch = 'Z';
    show_clock();
    EXPECT_EQ(char_at(4, 68), 'Z');
    EXPECT_EQ(char_at(3, 68), 'Z');

    // Next second: time and date drawn again.
    set_time(14, 30, 6);
    // The date's text has not changed, yet its 'Z' must go too: a new second redraws both.
    show_clock();
    EXPECT_EQ(row_text(4, 68, 75), "14:30:06");
    EXPECT_EQ(row_text(3, 68, 75), " 1/05/88");

    // Moved: drawn at the new places although the time is the same.
    clock_state.time_row = 6;
    clock_state.date_row = 7;
    show_clock();
    EXPECT_EQ(row_text(6, 68, 75), "14:30:06");
    EXPECT_EQ(row_text(7, 68, 75), " 1/05/88");
}

}  // namespace
