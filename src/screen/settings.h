// The display settings: the renditions of the session, one block of words with
// fixed initial values, read by everything that draws.
#pragma once
#include <cstdint>

#include "screen/rendition.h"
#include "screen/screen.h"

struct DisplaySettings {
    Rendition error_rendition = RENDITION_RED;
    Rendition prompt_rendition = RENDITION_RED;
    Rendition frame_rendition = RENDITION_MAGENTA;
    Rendition field_rendition = RENDITION_YELLOW;
    Rendition background_rendition = RENDITION_ON_BLACK;
};
extern DisplaySettings settings;
