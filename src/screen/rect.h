// One-slot save and restore of a screen rectangle, characters and attributes.
#pragma once
#include <cstdint>

struct RectState {
    uint8_t rect_buf[4000] = {};
    uint16_t rect_wide[2000] = {};  // each cell's character beyond the PC set
    uint8_t rect_origin[2] = {};    // 0-based row, column
    uint8_t rect_size[2] = {};      // rows, columns; 0 means nothing saved
};
extern RectState rect_state;

void save_rect(int16_t top, int16_t left, int16_t bottom, int16_t right);
void restore_rect(int16_t row, int16_t col);
