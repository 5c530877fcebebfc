// The browser's position in the file and the sector it shows, which it hands to
// the features that work on the screen's sector.
#pragma once
#include <cstdint>

#include "model/sector.h"
#include "model/sector_width.h"

struct BrowserState {
    // The number in the sector field: the sector to show next.
    int64_t cur_sector = 0;
    // The sector on the screen, as read_sector gave it.
    Sector sector;
    char sector_text[SECTOR_DIGITS_MAX + 1] = "0000";  // as wide as the file needs
    int16_t menu_drawn = 0;
};
extern BrowserState browser;
