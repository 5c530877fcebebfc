// Where the editor's cursor stands in the dump on the screen, and how the
// movement keys change that place.
#pragma once
#include <cstdint>

#include "screen/field.h"

struct EditCursor {
    bool char_mode = false;  // false: on a hex digit; true: on a character (nibble even)
    int row = 0;             // dump line, 0 to 15
    int nibble = 0;          // hex digit of the line, 0 to 31
    int col_shift = 0;       // the dump's columns right of their usual place
};

// The cursor on the high hex digit of byte (0 to 255; anything else: byte 0).
EditCursor edit_cursor_at(int byte);
// Applies a movement key (Up, Down, Left, Right, Home, End, Tab, Shift-Tab,
// Enter, F10 or Ctrl-T) and returns true; any other key leaves the cursor and returns false.
// The position may be off the lines afterwards until it is normalised.
bool move_edit_cursor(EditCursor& cursor, KeyCode key);
// Wraps the position onto the sixteen lines and their 32 digits: past the end of
// a line to the next, past the last line to the first, and back.
void normalise_edit_cursor(EditCursor& cursor);

// Index in the sector of the byte under the cursor.
int edit_byte_index(const EditCursor& cursor);
// Screen places (1-based) of the dump's digits and characters; shift is how far
// the dump's columns stand right of their usual place (DumpLayout::shift).
int16_t edit_screen_row(int row);
int16_t edit_digit_col(int nibble, int shift);
int16_t edit_char_col(int nibble, int shift);
