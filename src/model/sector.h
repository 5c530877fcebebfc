// Sectors of the viewed file: their size, one sector as read, its read, and the
// message for a sector that is not there.
#pragma once
#include <cstdint>

#include "model/sector_size.h"

// One sector as its read gave it: its number, its offset in the file, the count
// of its bytes that the file holds, and the bytes, zeros after that count.
struct Sector {
    int64_t number = 0;
    int64_t offset = 0;
    uint16_t len = 0;
    uint8_t bytes[SECTOR_SIZE + 1] = {};  // the spare byte stays 0
};

enum class SectorRead { Done, SeekFailed, NothingRead };

// Reads the given sector of the viewed file into sector, its bytes cleared
// first; len becomes the count the read returned (0 when it gave nothing).
SectorRead read_sector(int64_t number, Sector& sector);
// Beep and "Sector out of range" blinking red in the message area.
void show_sector_out_of_range();
