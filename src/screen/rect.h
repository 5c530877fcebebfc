// One-slot save and restore of a screen rectangle, characters and attributes.
#pragma once
#include <cstdint>

#include "screen/screen_layout.h"

struct RectState {
    uint8_t rect_buf[4000] = {};
    uint16_t rect_wide[2000] = {};  // each cell's character beyond the PC set
    uint8_t rect_origin[2] = {};    // 0-based row, column
    uint8_t rect_size[2] = {};      // rows, columns; 0 means nothing saved
};
extern RectState rect_state;

void save_rect(ScreenBox box);
// Puts the saved rectangle back with its top left corner at `at`; a row or
// column of 0 keeps the saved one, so RECT_SAVED_PLACE puts it back where it was.
void restore_rect(ScreenPos at);
constexpr ScreenPos RECT_SAVED_PLACE{0, 0};
