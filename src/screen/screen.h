// Text-screen primitives over video memory: one current position and one current
// attribute shared by every caller, renditions in the style of ANSI SGR codes,
// windows, frames, separator lines and cursor shapes. Rows and columns are 1-based.
#pragma once
#include <cstdint>

#include "screen/rendition.h"
#include "screen/screen_layout.h"

struct ScreenState {
    uint8_t cur_row = 0;  // 0-based
    uint8_t cur_col = 0;  // 0-based
    uint8_t cur_attribute = 7;
    uint8_t rend_fore = 7;  // bits 0-2 colour, 3 bright, 4 blink
    uint8_t rend_back = 0;  // bits 0-2 colour
    uint16_t saved_cursor = 0;
    uint8_t saved_attribute = 0;
    char printf_buffer[256] = {};
    uint32_t overdrawn_rows = 0;  // bit r-1 for row r (screen/overdrawn.h)
};
extern ScreenState screen;

// Box and line characters (code page 437).
constexpr uint8_t BOX_TOP_LEFT = 0xDA, BOX_HORIZONTAL = 0xC4, BOX_TOP_RIGHT = 0xBF;
constexpr uint8_t BOX_VERTICAL = 0xB3, BOX_BOTTOM_LEFT = 0xC0, BOX_BOTTOM_RIGHT = 0xD9;
constexpr uint8_t LINE_H_START = 0xC3, LINE_H_END = 0xB4;
constexpr uint8_t LINE_V_START = 0xC2, LINE_V_END = 0xC1;

void set_cursor(ScreenPos at);
void put_string(const char* text);
// Writes one byte as one character cell, whatever its value (NUL, LF and CR
// included), and moves on like put_string.
void put_char(uint8_t ch);
// Writes one cell like put_char that a Unicode terminal shows as the character
// wide (0: ch itself); ch stands in for it on any other terminal. A character
// beyond the BMP shows as ch everywhere.
void put_wide_char(uint8_t ch, char32_t wide);
// Writes the cell right of a character two columns wide just written with
// put_wide_char, which a Unicode terminal draws across both; elsewhere the
// cell shows a blank.
void put_second_cell();
void screen_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void save_cursor();
void restore_cursor();
void save_attribute();
void restore_attribute();

void make_attribute();
void set_rendition(Rendition code);
void set_rendition_pair(Rendition first, Rendition second);

void scroll_window(ScreenBox box, int16_t lines);
void clear_window(ScreenBox box);
void clear_screen();
void clear_to_eol();
// The number of text columns of the screen. Part of the screen toolkit; no
// screen asks for it yet.
int16_t screen_columns();

void draw_box(ScreenBox box);
// A separator line: a box one row high (across) or one column wide (down).
void draw_line(ScreenBox line);

// What cursor_control does; any other value does nothing and gives 0.
enum CursorSelector : int16_t {
    CURSOR_OFF = 0,
    CURSOR_UNDERLINE = 1,  // the normal shape
    CURSOR_LOWER_HALF = 2,
    CURSOR_FULL_BLOCK = 3,
    CURSOR_READ_SHAPE = 7,  // gives the shape word: start line high, end line low
    CURSOR_SET_SHAPE = 8,   // to value, a shape word as CURSOR_READ_SHAPE gave it
    CURSOR_VIDEO_MODE = 9,  // gives the video mode
};
// The video mode of the 80 x 25 monochrome text display.
constexpr uint16_t VIDEO_MODE_MONOCHROME = 7;

uint16_t cursor_control(CursorSelector selector, uint16_t value = 0);
