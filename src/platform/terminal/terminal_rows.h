// Which row of video memory each row of the terminal shows. A terminal of 25
// rows or more shows the 25 rows as they are, from the top. One of 24 rows
// shows rows 1 to 23 as they are, and on its last row row 24, or row 25 while
// that holds any text (a message, the letter prompt): the menu's bottom line
// gives way to the message line, and comes back once that is blank again.
#pragma once

#include "platform/video.h"

namespace platform {

// The fewest terminal rows that show the screen.
constexpr int kMinTerminalRows = kRows - 1;
// The last row of video memory (0-based), which a terminal of kMinTerminalRows
// shows on its last row while it holds text.
constexpr int kLastVideoRow = kRows - 1;

// True when the row holds a character other than a blank (20h, 00h or FFh,
// which all show as blanks), whatever the attributes.
bool row_holds_text(const Cell (&row)[kCols]);
// How many rows of the terminal the picture uses: 25 on a terminal of 25 rows
// or more, 24 on one of 24; 0 when the terminal is too small.
int picture_rows(int terminal_rows);
// The row of video memory that terminal row term_row (0-based) shows in a
// picture of rows rows.
int video_row_shown(const Cell (&cells)[kRows][kCols], int rows, int term_row);
// The picture: row r of picture is the row of cells that terminal row r shows;
// rows from rows on are copies of their own video rows, never drawn.
void compose_picture(const Cell (&cells)[kRows][kCols], int rows, Cell (&picture)[kRows][kCols]);

}  // namespace platform
