// One-slot save and restore of a screen rectangle, cell by cell, characters and
// attributes together, straight from and into video memory. There is no retrace
// to wait for on this display, so each cell is copied at once.
//
// Only rectangles that lie on the 25 x 80 screen, top <= bottom and left <= right,
// are saved; any other (oversized, reversed or off the screen) is refused and
// leaves the slot empty. A restore clips: cells that would land off the screen
// are skipped, the rest go where they belong.
#include "screen/rect.h"

#include "platform/video.h"

namespace {

uint8_t low_byte(int16_t v) {
    return static_cast<uint8_t>(v & 0xFF);
}

// The video memory cell at a 0-based row and column.
platform::Cell& video_locate(int row, int col) {
    return platform::video().cells[row][col];
}

void empty_slot() {
    rect_state.rect_size[0] = 0;
    rect_state.rect_size[1] = 0;
}

// Target of a restore: the 1-based position made 0-based in a signed byte; a
// negative result (0, or a low byte of 129 to 255) means the saved position.
int restore_target(int16_t position, uint8_t saved) {
    // NOLINTNEXTLINE(bugprone-signed-char-misuse)
    int target = static_cast<int8_t>(low_byte(position) - 1);
    return target < 0 ? saved : target;
}

}  // namespace

void save_rect(ScreenBox box) {
    empty_slot();
    const int t = low_byte(box.top), l = low_byte(box.left);
    const int b = low_byte(box.bottom), r = low_byte(box.right);
    rect_state.rect_origin[0] = static_cast<uint8_t>(t - 1);
    rect_state.rect_origin[1] = static_cast<uint8_t>(l - 1);
    if (t < 1 || b < t || b > platform::kRows || l < 1 || r < l || r > platform::kCols) return;

    const int rows = b - t + 1, cols = r - l + 1;
    uint8_t* out = rect_state.rect_buf;
    uint16_t* wide = rect_state.rect_wide;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const platform::Cell& cell = video_locate(t - 1 + i, l - 1 + j);
            *wide++ = cell.wide;
            *out++ = cell.ch;
            *out++ = cell.attr;
        }
    }
    rect_state.rect_size[0] = static_cast<uint8_t>(rows);
    rect_state.rect_size[1] = static_cast<uint8_t>(cols);
}

void restore_rect(ScreenPos at) {
    const int rows = rect_state.rect_size[0], cols = rect_state.rect_size[1];
    // A slot that could not have come from save_rect is treated as empty.
    if (rows == 0 || cols == 0 || rows > platform::kRows || cols > platform::kCols) return;

    const int top = restore_target(at.row, rect_state.rect_origin[0]);
    const int left = restore_target(at.col, rect_state.rect_origin[1]);
    const uint8_t* in = rect_state.rect_buf;
    const uint16_t* wide = rect_state.rect_wide;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j, in += 2, ++wide) {
            const int r = top + i, c = left + j;
            if (r >= platform::kRows || c >= platform::kCols) continue;
            platform::Cell& cell = video_locate(r, c);
            cell.ch = in[0];
            cell.attr = in[1];
            cell.wide = *wide;
        }
    }
}
