// The clock: the time and date texts, and the time and date drawn where the
// settings put them, ticked while a key is waited for. Part of the screen
// toolkit; no screen turns the clock on yet (clock_show_time and
// clock_show_date stay 0), so only the waits look at it.
#pragma once
#include <cstdint>

#include "screen/rendition.h"

struct ClockState {
    int16_t clock_show_time = 0;
    int16_t clock_show_date = 0;
    int16_t clock_12_hour = 0;
    int16_t clock_seconds = 0;
    int16_t time_row = 4, time_col = 68;
    int16_t date_row = 3, date_col = 68;
    Rendition clock_rendition = RENDITION_YELLOW;
    char time_text[9] = "hh:mm:ss";
    char date_text[10] = " mm/dd/yy";
    char last_time_text[9] = {};
    int16_t time_drawn_row = 0, time_drawn_col = 0;
    int16_t date_drawn_row = 0, date_drawn_col = 0;
};
extern ClockState clock_state;

void GETTIME(char* buffer);
void GETDATE(char* buffer);
void show_clock();
// The clock shows the time or the date, so a wait for a key must let it tick.
bool clock_shown();
// How long until the clock's next second, in ms.
int ms_to_next_clock_tick();
