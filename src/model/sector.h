// Sectors of the viewed file: their size, the read into the shared buffer, and
// the message for a sector that is not there.
#pragma once
#include <cstdint>

#include "model/sector_size.h"

enum class SectorRead { Done, SeekFailed, NothingRead };

// Reads the given sector of the viewed file into browser.sector_buf, cleared
// first. sector_offset becomes the sector's offset and sector_len the count the
// read returned (0 when it gave nothing).
SectorRead read_sector(int64_t sector);
// Beep and "Sector out of range" blinking red in the message area.
void show_sector_out_of_range();
