/*
 * Holds the text display as plain arrays and changes them in place, without drawing anything.
 * Cursor positions and scroll corners are clamped to the 80 x 25 screen before use. A new terminal
 * size goes into outer_screen first and then to the hook, which runs inside the caller's call.
 */
#include "platform/video.h"

namespace platform {

VideoMemory video_memory;
OuterScreen outer_screen;

namespace {
VideoMemory& g_video = video_memory;
ResizeHook g_resize_hook = nullptr;

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
}  // namespace

void reset_video() {
    g_video = VideoMemory{};
    // The generation count is left alone, so it carries on across a reset.
    for (auto& row : outer_screen.cells)
        for (Cell& cell : row) cell = Cell{};
    outer_screen.rows = kRows;
    outer_screen.cols = kCols;
}

void set_outer_size(int rows, int cols) {
    rows = clamp(rows, 0, kMaxRows);
    cols = clamp(cols, 0, kMaxCols);
    if (rows == outer_screen.rows && cols == outer_screen.cols) return;
    for (auto& row : outer_screen.cells)
        for (Cell& cell : row) cell = Cell{};
    outer_screen.rows = rows;
    outer_screen.cols = cols;
    ++outer_screen.generation;
    // Last, so the hook finds the new size and blank cells to draw on.
    if (g_resize_hook) g_resize_hook();
}

void set_resize_hook(ResizeHook hook) {
    g_resize_hook = hook;
}

bool cursor_hidden() {
    return (g_video.cursor_shape >> 8) & 0x20;
}

void bios_set_cursor(uint8_t row, uint8_t col) {
    g_video.cursor_row = row < kRows ? row : kRows - 1;
    g_video.cursor_col = col < kCols ? col : kCols - 1;
}

void bios_set_cursor_shape(uint8_t start, uint8_t end) {
    g_video.cursor_shape = static_cast<uint16_t>(start << 8 | end);
}

void bios_scroll(bool up, int lines, int top, int left, int bottom, int right, uint8_t attr) {
    top = clamp(top, 0, kRows - 1);
    bottom = clamp(bottom, 0, kRows - 1);
    left = clamp(left, 0, kCols - 1);
    right = clamp(right, 0, kCols - 1);
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    // A negative count, or one of at least the height, also blanks everything.
    if (lines <= 0 || lines >= height) lines = height;
    const Cell blank{' ', attr};
    if (up) {
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                g_video.cells[r][c] = r + lines <= bottom ? g_video.cells[r + lines][c] : blank;
    } else {
        // Bottom up for the same reason.
        for (int r = bottom; r >= top; --r)
            for (int c = left; c <= right; ++c)
                g_video.cells[r][c] = r - lines >= top ? g_video.cells[r - lines][c] : blank;
    }
}

}  // namespace platform
