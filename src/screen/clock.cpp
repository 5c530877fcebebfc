// The clock: the time and date texts, and the time and date drawn where the
// settings put them, ticked while a key is waited for.
#include "screen/clock.h"

#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/settings.h"

namespace {

// Two decimal digits, the first of which may be a blank.
int two_digits(const char* text) {
    // A leading blank counts as zero: " 9" gives 9 and "12" gives 1 * 10 + 2.
    const int tens = text[0] == ' ' ? 0 : text[0] - '0';
    return tens * 10 + (text[1] - '0');
}

// Compares with the text that the last show_clock kept, after any 12-hour rewrite, so like is
// compared with like.
bool time_text_changed() {
    return std::memcmp(clock_state.time_text, clock_state.last_time_text,
                       sizeof clock_state.time_text) != 0;
}

void draw_time() {
    ClockState& c = clock_state;
    const char* suffix = "  ";
    if (c.clock_12_hour == 1) {
        int hour = two_digits(c.time_text);
        if (hour >= 12) {
            suffix = "PM";
            // Hour 12 stays as it is; "13:05:09" becomes " 1:05:09" with PM.
            if (hour > 12) hour -= 12;
            char digits[3];
            std::snprintf(digits, sizeof digits, "%2d", hour % 100);
            // Copies two bytes only, so the terminator in digits does not overwrite the colon.
            std::memcpy(c.time_text, digits, 2);
        } else {
            suffix = "AM";
        }
    }
    if (time_text_changed() || c.time_row != c.time_drawn_row || c.time_col != c.time_drawn_col) {
        set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
        set_rendition_pair(c.clock_rendition, RENDITION_BRIGHT);
        cursor_control(CURSOR_OFF);
        set_cursor({c.time_row, c.time_col});
        if (c.clock_seconds == 1) {
            screen_printf("%8.8s %2.2s", c.time_text, suffix);
        } else {
            // The precision cuts the text after hh:mm, which drops the seconds.
            screen_printf("%5.5s %2.2s", c.time_text, suffix);
        }
    }
    c.time_drawn_row = c.time_row;
    c.time_drawn_col = c.time_col;
}

void draw_date() {
    ClockState& c = clock_state;
    // Writes from the second byte on, so date_text[0] keeps its blank, which field.cpp prints to
    // erase its message.
    GETDATE(c.date_text + 1);
    // The date is redrawn when the time text changes, so time_text must be fetched even if only
    // the date is shown.
    if (time_text_changed() || c.date_row != c.date_drawn_row || c.date_col != c.date_drawn_col) {
        set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
        set_rendition(c.clock_rendition);
        cursor_control(CURSOR_OFF);
        set_cursor({c.date_row, c.date_col});
        put_string(c.date_text + 1);
        c.date_drawn_row = c.date_row;
        c.date_drawn_col = c.date_col;
    }
}

}  // namespace

void GETTIME(char* buffer) {
    const platform::DosTime t = platform::backend().time();
    // The remainders keep each part to two digits, so eight characters and the terminator fill the
    // nine bytes that buffer must have.
    std::snprintf(buffer, 9, "%2d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
}

void GETDATE(char* buffer) {
    const platform::DosDate d = platform::backend().date();
    std::snprintf(buffer, 9, "%2d/%02d/%02d", d.month % 100, d.day % 100, d.year % 100);
}

bool clock_shown() {
    return clock_state.clock_show_time == 1 || clock_state.clock_show_date == 1;
}

int ms_to_next_clock_tick() {
    // At 37 hundredths this gives (100 - 37) * 10 = 630 ms; on the full second it gives 1000, not
    // 0.
    return (100 - platform::backend().time().hundredths % 100) * 10;
}

void show_clock() {
    save_attribute();
    // Read before drawing, because draw_time and draw_date turn the cursor off.
    const uint16_t shape = cursor_control(CURSOR_READ_SHAPE);
    save_cursor();

    GETTIME(clock_state.time_text);
    if (clock_state.clock_show_time == 1) draw_time();
    if (clock_state.clock_show_date == 1) draw_date();
    // Must follow both draws: copied earlier, it would hide the change from them.
    std::memcpy(clock_state.last_time_text, clock_state.time_text, sizeof clock_state.time_text);

    restore_attribute();
    restore_cursor();
    cursor_control(CURSOR_SET_SHAPE, shape);
}
