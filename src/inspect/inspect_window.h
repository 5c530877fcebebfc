// The inspector's window over the dump: the values of the bytes from one
// offset on, in a frame at the top or the bottom of the screen, whichever
// leaves the inspected byte's line of the dump in sight.
#pragma once
#include <cstdint>

#include "model/feature_outcome.h"
#include "model/sector.h"

// Where the editor's window stands while it is open.
struct InspectWindow {
    bool open = false;
    int16_t top = 0;
};

// The main screen's inspector (key i) over the sector shown: the window for the
// byte at offset, the byte in reverse video in both columns of the dump. Left
// and Right move it by one byte, Up and Down by sixteen, across sectors (the
// dump follows, read into the inspector's own copy); Esc closes the window and
// gives the screen back, the dump without the reverse video. Once it has moved
// to another sector, the outcome shows the last one it inspected.
FeatureOutcome inspect_from_main_screen(const Sector& shown, int64_t offset);

// The editor's window for byte `index` of the sector in buffer (its first
// file_bytes bytes are the file's, its offset in the file `sector_offset`),
// with the bytes as edited; it opens, or moves where the byte's line needs it,
// and shows the values anew.
void show_inspect_window(InspectWindow& window, const uint8_t* buffer, int file_bytes,
                         int64_t sector_offset, int index);
// Gives the screen under the window back.
void close_inspect_window(InspectWindow& window);
