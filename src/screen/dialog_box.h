// The opening of a dialog box over the screen.
#pragma once
#include <cstdint>

// Saves the rectangle (restore_rect(0, 0) gives it back), clears it, frames it
// in the frame rendition and leaves the rendition normal on the background.
void open_dialog_box(int16_t top, int16_t left, int16_t bottom, int16_t right);
