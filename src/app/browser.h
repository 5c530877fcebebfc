// The sector browser: the main screen and its key loop.
#pragma once
#include <cstdint>

#include "model/sector_width.h"

struct BrowserState {
    int64_t cur_sector = 0;
    int64_t sector_offset = 0;
    uint8_t sector_buf[257] = {};
    uint16_t sector_len = 0;
    char sector_text[SECTOR_DIGITS_MAX + 1] = "0000";  // as wide as the file needs
    int16_t menu_drawn = 0;
    int16_t last_key = 0;
};
extern BrowserState browser;

void browse_sectors();
// Beep and "Sector out of range" blinking red in the message area.
void show_sector_out_of_range();
// The status line at the cursor, in green: "FILE: name  MODE: EBCDIC" or "ASCII ".
void write_status_line();
// Its first part, "FILE: name  MODE: ", in the current rendition.
void put_status_name();
