/*
 * Composes the terminal's picture by copying whole rows; which video row fills a 24-row terminal's
 * last line is worked out from the cells on each call, so no state is kept.
 */
#include "platform/terminal/terminal_rows.h"

#include <cstring>

namespace platform {

bool row_holds_text(const Cell (&row)[kCols]) {
    for (const Cell& cell : row)
        if (cell.ch != 0x20 && cell.ch != 0x00 && cell.ch != 0xFF) return true;
    return false;
}

int picture_rows(int terminal_rows) {
    if (terminal_rows >= kRows) return kRows;
    return terminal_rows >= kMinTerminalRows ? kMinTerminalRows : 0;
}

int video_row_shown(const Cell (&cells)[kRows][kCols], int rows, int term_row) {
    // With rows 24, term_row 22 returns here, while 23 goes on and becomes 24 if that row holds
    // text.
    if (rows >= kRows || term_row < rows - 1) return term_row;
    return row_holds_text(cells[kLastVideoRow]) ? kLastVideoRow : term_row;
}

void compose_picture(const Cell (&cells)[kRows][kCols], int rows, Cell (&picture)[kRows][kCols]) {
    for (int r = 0; r < kRows; ++r) {
        const int from = r < rows ? video_row_shown(cells, rows, r) : r;
        std::memcpy(picture[r], cells[from], sizeof picture[r]);
    }
}

}  // namespace platform
