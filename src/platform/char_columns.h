// The columns a character takes on a Unicode terminal, and how such a terminal
// shows a cell of video memory: a character two columns wide covers its own
// cell and the one right of it.
#pragma once
#include "platform/video.h"

namespace platform {

// The columns a terminal gives c (wcwidth, as a UTF-8 locale reads it): 1 or
// 2, 0 for a character that joins the one before it (a combining mark, a
// zero-width space), -1 for one it does not print (a control, an unassigned
// code, a noncharacter).
int char_columns(char32_t c);

enum class CellShape : uint8_t {
    Byte,     // the cell's CP437 byte: no wide, or a wide it cannot show there
    Wide,     // the cell's wide character: one column, or two with the next cell
    Covered,  // the second cell of the two-column character left of it: nothing
};

// How a Unicode terminal shows cell col of a row of cols cells. A wide
// character two columns wide shows only where the next cell is its
// kSecondCell; alone it shows as its stand-in byte, and so does a wide
// character of no column of its own, so that every cell keeps its column.
CellShape cell_shape(const Cell* row, int col, int cols);

}  // namespace platform
