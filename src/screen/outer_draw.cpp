/*
 * Callers give 1-based positions, and text and clearing both go cell by cell through
 * outer_put_cell, which alone turns them into 0-based indexes and drops those that
 * outer_cell_exists refuses. A box or text may therefore overlap the classic screen without
 * touching it.
 */
#include "screen/outer_draw.h"

#include "screen/screen.h"

namespace {

bool inside_classic(int row, int col) {
    return row <= platform::kRows && col <= platform::kCols;
}

}  // namespace

int outer_rows() {
    return platform::outer().rows;
}

int outer_cols() {
    return platform::outer().cols;
}

bool outer_cell_exists(ScreenPos at) {
    return at.row >= 1 && at.col >= 1 && at.row <= platform::kMaxRows &&
           at.col <= platform::kMaxCols && !inside_classic(at.row, at.col);
}

// The byte is found by really setting the rendition on the shared screen state, then putting the
// three saved fields back.
uint8_t outer_attribute(RenditionRole role) {
    const uint8_t fore = screen.rend_fore, back = screen.rend_back, attr = screen.cur_attribute;
    set_rendition(RENDITION_NORMAL);
    set_rendition(rendition_for(role));
    const uint8_t result = screen.cur_attribute;
    screen.rend_fore = fore;
    screen.rend_back = back;
    screen.cur_attribute = attr;
    return result;
}

// The column advances over dropped cells too: "ABCD" from column 79 of row 10 shows only C and D,
// at 81 and 82, and returns 83.
int outer_put_text(ScreenPos at, const char* text, uint8_t attr, int last_col) {
    int col = at.col;
    for (const char* p = text; *p && col <= last_col; ++p, ++col)
        outer_put_cell({at.row, static_cast<int16_t>(col)},
                       platform::Cell{static_cast<uint8_t>(*p), attr});
    return col;
}

void outer_put_cell(ScreenPos at, platform::Cell cell) {
    if (!outer_cell_exists(at)) return;
    platform::outer().cells[at.row - 1][at.col - 1] = cell;
}

void outer_clear(ScreenBox box) {
    for (int r = box.top; r <= box.bottom; ++r)
        for (int c = box.left; c <= box.right; ++c)
            outer_put_cell({static_cast<int16_t>(r), static_cast<int16_t>(c)}, platform::Cell{});
}
