// The bytes the inspector reads its values from: the inspected one and those
// after it, across the end of the sector.
#pragma once
#include <cstdint>

#include "inspect/inspect_values.h"

// The bytes from `index` of the sector in buffer on: those of the sector
// (file_bytes of them are the file's), then those after it, read from the
// file; returns how many there are.
int gather_inspect_bytes(const uint8_t* buffer, int file_bytes, int64_t sector_offset, int index,
                         uint8_t bytes[INSPECT_BYTES]);
