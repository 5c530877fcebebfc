// The browser's position in the file and the one sector buffer, which the
// editor, the print run and the scan share with it.
#pragma once
#include <cstdint>

#include "model/sector_size.h"
#include "model/sector_width.h"

struct BrowserState {
    int64_t cur_sector = 0;
    int64_t sector_offset = 0;
    uint8_t sector_buf[SECTOR_SIZE + 1] = {};  // the spare byte stays 0
    uint16_t sector_len = 0;
    char sector_text[SECTOR_DIGITS_MAX + 1] = "0000";  // as wide as the file needs
    int16_t menu_drawn = 0;
};
extern BrowserState browser;
