// The display settings: one block of words with fixed initial values, read by
// everything that draws.
#pragma once
#include <cstdint>

#include "screen/rendition.h"
#include "screen/screen.h"

struct DisplaySettings {
    int16_t msg_row = 1;
    int16_t msg_col = 54;
    Rendition error_rendition = RENDITION_RED;
    Rendition prompt_rendition = RENDITION_RED;
    Rendition frame_rendition = RENDITION_MAGENTA;
    Rendition field_rendition = RENDITION_YELLOW;
    Rendition background_rendition = RENDITION_ON_BLACK;
    CursorSelector field_cursor_shape = CURSOR_UNDERLINE;
    int16_t field_exit_when_full = 0;
    int16_t field_extended_exit = 0;
    // One-shot like the two above: characters that the field's type refuses and
    // that end the field instead, reported like Enter (the main screen's
    // letter keys). Null for none.
    const char* field_exit_chars = nullptr;
    // One-shot too: for a field of any characters, its characters one per
    // position, beside the buffer. A typed character beyond ASCII is then taken
    // as itself and kept here, the buffer holding its CP437 byte or '?' as the
    // stand-in; ASCII stands in both. Null: the buffer alone.
    char32_t* field_chars = nullptr;
};
extern DisplaySettings settings;
