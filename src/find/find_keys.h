// The find and go-to actions of the main screen. Each leaves in cur_sector the
// sector to show next (the one on the screen when nothing was found) and, where
// something was found, a mark for show_find_mark.
#pragma once

#include "find/find_engine.h"

// The find dialog, then the search.
void find_dialog();
// The last pattern again from the position on the screen; the dialog when no
// pattern has been searched for yet.
void find_again(FindDirection direction);
// Asks for a byte offset in hex and marks that byte.
void goto_offset_dialog();

// After the browser has drawn a sector: the marked bytes in reverse video and
// the match's offset in the message area.
void show_find_mark();
// True while marked bytes are on the screen; they go at the next key.
bool find_mark_shown();
// Draws the sector again without the mark.
void clear_find_mark();
// The offset in the file of the first byte of the find or go-to mark that
// stood on the screen when the browser's latest key was read; -1 when none.
int64_t marked_byte_offset();
