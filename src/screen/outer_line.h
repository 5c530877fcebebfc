// The program's own line, on the row below the 80 x 25 screen of a terminal of
// 26 rows or more: the keys of the screen or window now open, or a message
// (where a listing went, what an undo did) until the next key takes it away.
#pragma once

#include "platform/video.h"

struct OuterLineText {
    char text[platform::kMaxCols + 1] = {};
};

struct OuterLineState {
    OuterLineText keys;
    OuterLineText message;
};
extern OuterLineState outer_line;

// What the line gives as keys now, to put back when a window closes.
OuterLineText outer_line_keys();
// The keys (or the editor's place) of what is open now; drawn at once unless a
// message stands. Items are parted by two blanks, and as many whole items as
// fit the terminal's width are shown.
void set_outer_line_keys(const char* text);
// A message in place of the keys, until clear_outer_line_message.
void show_outer_line_message(const char* text);
void clear_outer_line_message();
// Draws the line again (after a resize).
void draw_outer_line();
