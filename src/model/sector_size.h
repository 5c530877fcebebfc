// The size of a sector, apart from the reads, so that the state that holds a
// sector's bytes does not include the code that reads it.
#pragma once

constexpr int SECTOR_SIZE = 256;
