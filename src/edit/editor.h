// The sector editor and the write-back.
#pragma once
#include <cstdint>

int16_t edit_sector(uint8_t* buffer, int16_t handle, int64_t offset);
// Returns -1 after a failure, 0 after a write.
int16_t write_sector(uint8_t* buffer, int16_t handle, int64_t offset);
