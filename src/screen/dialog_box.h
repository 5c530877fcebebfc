// The opening of a dialog box over the screen.
#pragma once
#include "screen/screen_layout.h"

// Saves the rectangle (restore_rect(RECT_SAVED_PLACE) gives it back), clears it, frames it
// in the frame rendition and leaves the rendition normal on the background.
void open_dialog_box(ScreenBox box);
