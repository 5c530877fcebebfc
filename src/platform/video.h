// Video memory and the BIOS video services that stand in for the PC text display.
#pragma once
#include <cstdint>

namespace platform {

constexpr int kRows = 25;
constexpr int kCols = 80;

// One character cell: a CP437 character byte and a PC attribute byte
// (bits 0-3 foreground with intensity, 4-6 background, 7 blink). wide, when not
// 0, is a character beyond the PC set (a Unicode code point of the BMP) that a
// Unicode terminal draws instead of ch; ch is then its stand-in elsewhere.
struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 7;
    uint16_t wide = 0;
};
// The wide of the cell right of a character two columns wide, which covers
// it on a Unicode terminal (see char_columns.h); its ch, a blank, shows
// elsewhere beside the character's stand-in. U+FFFF is no character.
constexpr uint16_t kSecondCell = 0xFFFF;

struct VideoMemory {
    Cell cells[kRows][kCols];
    // Equipment word: bits 4-5 both set means an 80-column monochrome adapter.
    uint16_t equipment_word = 0x0020;
    // Current video mode: 3 colour text, 7 monochrome text.
    uint8_t video_mode = 3;
    uint8_t columns = kCols;
    // Cursor shape as the BIOS keeps it: start line high byte, end line low byte;
    // a start line with bit 5 set (FFh here) hides the cursor.
    uint16_t cursor_shape = 0x0607;
    uint8_t cursor_row = 0;
    uint8_t cursor_col = 0;
};

// The largest terminal drawn on: a larger one shows blanks beyond it.
constexpr int kMaxRows = 100;
constexpr int kMaxCols = 256;

// The cells beyond the 80 x 25 screen on a larger terminal: the rows below
// row 25 and the columns right of column 80 (the cells of the 80 x 25 part
// are video memory's and unused here), and the terminal's size, which the
// back-end keeps up to date (clamped to kMaxRows x kMaxCols; the headless
// one keeps what a test sets). generation counts the changes of size.
struct OuterScreen {
    Cell cells[kMaxRows][kMaxCols];
    int rows = kRows;
    int cols = kCols;
    unsigned generation = 0;
};
extern OuterScreen outer_screen;
inline OuterScreen& outer() {
    return outer_screen;
}
// Sets the terminal's size (clamped); on a change blanks the cells beyond the
// 80 x 25 screen, counts the generation and calls the resize hook.
void set_outer_size(int rows, int cols);
// Called after each change of the terminal's size, so that the program draws
// its cells beyond the 80 x 25 screen for the new size; null: none.
using ResizeHook = void (*)();
void set_resize_hook(ResizeHook hook);

// The one video memory; reached inline, since every character drawn goes here.
extern VideoMemory video_memory;
inline VideoMemory& video() {
    return video_memory;
}
// Also the cells beyond the 80 x 25 screen and their size (80 x 25); the hook stays.
void reset_video();

bool cursor_hidden();

// BIOS video function 02h (page 0).
void bios_set_cursor(uint8_t row, uint8_t col);
// BIOS video function 01h.
void bios_set_cursor_shape(uint8_t start, uint8_t end);
// BIOS video functions 06h (up) and 07h (down); 0-based inclusive corners, lines 0
// blanks the whole rectangle. Corners are clamped to the screen.
void bios_scroll(bool up, int lines, int top, int left, int bottom, int right, uint8_t attr);

}  // namespace platform
