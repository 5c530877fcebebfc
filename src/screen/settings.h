// The display settings: one block of words with fixed initial values, read by
// everything that draws.
#pragma once
#include <cstdint>

#include "screen/rendition.h"

struct DisplaySettings {
    int16_t msg_row = 1;
    int16_t msg_col = 54;
    int16_t error_rendition = RENDITION_RED;
    int16_t prompt_rendition = RENDITION_RED;
    int16_t frame_rendition = RENDITION_MAGENTA;
    int16_t field_rendition = RENDITION_YELLOW;
    int16_t background_rendition = RENDITION_ON_BLACK;
};
extern DisplaySettings settings;
