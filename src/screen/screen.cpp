// Text-screen primitives: every write goes straight into the video memory cells
// at the shared position with the shared attribute; the BIOS stand-ins only place
// and shape the hardware cursor and scroll or blank rectangles.
#include "screen/screen.h"

#include <cstdarg>
#include <cstdio>

#include "platform/video.h"

namespace {

// SGR colour number to PC display colour.
constexpr uint8_t color_map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Cells blanked or scrolled in get this attribute, colour 7 on background 0, whatever
// cur_attribute holds at the time.
constexpr uint8_t kBlankAttribute = 7;
constexpr int kLastRow = platform::kRows - 1;

// The width used for drawing: the BIOS column count, but never wider than the
// cells there are (a nonsense count draws as 80 columns).
int text_width() {
    // A count of 40 draws 40 columns wide; a count of 0 or 132 falls back to kCols, so a column
    // below this width indexes a real cell.
    int w = platform::video().columns;
    return (w >= 1 && w <= platform::kCols) ? w : platform::kCols;
}

// The whole screen, as wide as drawing goes.
ScreenBox whole_text_screen() {
    return {WHOLE_SCREEN.top, WHOLE_SCREEN.left, WHOLE_SCREEN.bottom,
            static_cast<int16_t>(text_width())};
}

// Bits 4 and 5 of the BIOS equipment word give the initial video mode; both set means a monochrome
// adapter.
bool monochrome_adapter() {
    return (platform::video().equipment_word & 0x30) == 0x30;
}

// Keeps the shared position on the screen even if it was set from outside.
void clamp_position() {
    if (screen.cur_row > kLastRow) screen.cur_row = kLastRow;
    if (screen.cur_col >= text_width()) screen.cur_col = static_cast<uint8_t>(text_width() - 1);
}

// On the last row the text moves up and cur_row stays put. The column is left to the caller, which
// sets it to 0 beforehand.
void next_line() {
    if (screen.cur_row < kLastRow) {
        ++screen.cur_row;
    } else {
        scroll_window(whole_text_screen(), 1);
    }
}

// Stores one byte as a character cell and steps right, wrapping at the last column
// of a screen width columns wide.
void store_char(uint8_t ch, int width, char32_t wide = 0) {
    // The position can be set from outside, so it is clamped before it indexes the cell array.
    if (screen.cur_row > kLastRow) screen.cur_row = kLastRow;
    if (screen.cur_col >= width) screen.cur_col = static_cast<uint8_t>(width - 1);
    platform::video().cells[screen.cur_row][screen.cur_col] = {
        ch, screen.cur_attribute, static_cast<uint16_t>(wide <= 0xFFFF ? wide : 0)};
    // The wrap happens at once, not at the next character: a byte stored at 0-based row 24, column
    // 79 of an 80-column screen scrolls the screen, and that byte ends up on row 23.
    if (++screen.cur_col >= width) {
        screen.cur_col = 0;
        next_line();
    }
}

// set_cursor takes 1-based places, so the 1 added here cancels the 1 it subtracts and the shared
// position comes through unchanged.
void follow_with_hardware_cursor() {
    set_cursor(
        {static_cast<int16_t>(screen.cur_row + 1), static_cast<int16_t>(screen.cur_col + 1)});
}

// Both comparisons of opposite edges are strict, so a box needs at least two rows and two columns;
// draw_line has its own test for this reason.
bool window_in_bounds(int top, int left, int bottom, int right) {
    return 1 <= top && top < bottom && bottom <= platform::kRows && 1 <= left && left < right &&
           right <= platform::kCols;
}

// Frames and lines write cells directly, so a frame touching line 25, column 80
// never scrolls and the cursor stays where it was. The bounds tests of the
// callers keep (row, col) on the screen.
void put_cell(int row, int col, uint8_t ch) {
    platform::video().cells[row - 1][col - 1] = {ch, screen.cur_attribute};
}

}  // namespace

// Only the low byte of each coordinate counts. From 0x80 up it leaves that coordinate as it was,
// so -1 (0xFF) keeps the current row or column; 0 acts as 1, and row 30 ends on the last row.
void set_cursor(ScreenPos at) {
    const uint8_t r = static_cast<uint8_t>(at.row & 0xFF);
    const uint8_t c = static_cast<uint8_t>(at.col & 0xFF);
    if (r < 0x80) {
        int v = r - 1;
        if (v < 0) v = 0;
        if (v > kLastRow) v = kLastRow;
        screen.cur_row = static_cast<uint8_t>(v);
    }
    if (c < 0x80) {
        int v = c - 1;
        if (v < 0) v = 0;
        if (v > text_width() - 1) v = text_width() - 1;
        screen.cur_col = static_cast<uint8_t>(v);
    }
    clamp_position();
    platform::bios_set_cursor(screen.cur_row, screen.cur_col);
}

// LF also returns to the first column; besides LF and CR, no byte is treated as a control, so a
// tab takes one cell. The hardware cursor moves once, after the whole text.
void put_string(const char* text) {
    const int width = text_width();
    for (const char* p = text; *p; ++p) {
        const uint8_t ch = static_cast<uint8_t>(*p);
        if (ch == '\n') {
            screen.cur_col = 0;
            next_line();
        } else if (ch == '\r') {
            screen.cur_col = 0;
        } else {
            store_char(ch, width);
        }
    }
    follow_with_hardware_cursor();
}

void put_char(uint8_t ch) {
    store_char(ch, text_width());
    follow_with_hardware_cursor();
}

// kSecondCell is reserved as the mark that put_second_cell stores, so a caller's character with
// that value is dropped to 0 and the cell shows ch.
void put_wide_char(uint8_t ch, char32_t wide) {
    store_char(ch, text_width(), wide == platform::kSecondCell ? 0 : wide);
    follow_with_hardware_cursor();
}

void put_second_cell() {
    store_char(' ', text_width(), platform::kSecondCell);
    follow_with_hardware_cursor();
}

void screen_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Text beyond 255 bytes is cut off. The buffer is shared, so no argument may point into it.
    std::vsnprintf(screen.printf_buffer, sizeof screen.printf_buffer, format, args);
    va_end(args);
    put_string(screen.printf_buffer);
}

// Row goes in the high byte, column in the low: row 4, column 10 gives 0x040A. There is one slot,
// so a second save replaces the first and saves do not nest.
void save_cursor() {
    screen.saved_cursor = static_cast<uint16_t>(screen.cur_row << 8 | screen.cur_col);
}

void restore_cursor() {
    screen.cur_row = static_cast<uint8_t>(screen.saved_cursor >> 8);
    screen.cur_col = static_cast<uint8_t>(screen.saved_cursor & 0xFF);
    clamp_position();
    follow_with_hardware_cursor();
}

void save_attribute() {
    screen.saved_attribute = screen.cur_attribute;
}

// Just the packed byte comes back; rend_fore and rend_back keep their latest values, and the next
// set_rendition that takes effect builds the attribute from those.
void restore_attribute() {
    screen.cur_attribute = screen.saved_attribute;
}

// Packs the PC attribute: colour and bright in bits 0-3, background in bits 4-6, blink moved from
// bit 4 to bit 7. With rend_fore 0x1A and rend_back 1 the result is 0x0A | 0x80 | 0x10 = 0x9A.
void make_attribute() {
    screen.cur_attribute =
        static_cast<uint8_t>((screen.rend_fore & 0x0F) | ((screen.rend_fore & 0x10) << 3) |
                             ((screen.rend_back << 4) & 0x70));
}

void set_rendition(Rendition code) {
    const uint8_t c = static_cast<uint8_t>(code & 0xFF);
    if (c == RENDITION_NORMAL) {
        screen.rend_fore = 7;
        screen.rend_back = 0;
    } else if (c == RENDITION_BRIGHT) {
        screen.rend_fore |= 0x08;
    } else if (c == RENDITION_UNDERLINE) {
        // Replaces the whole foreground, bright and blink included. Foreground 1 is underlined on
        // a monochrome adapter and blue on a colour one.
        screen.rend_fore = 1;
    } else if (c == RENDITION_BLINK) {
        screen.rend_fore |= 0x10;
    } else if (c == RENDITION_REVERSE) {
        screen.rend_fore = 0;
        screen.rend_back = 7;
    } else if (c == RENDITION_HIDDEN) {
        screen.rend_fore = 0;
        screen.rend_back = 0;
    } else if (c >= RENDITION_BLACK && c <= RENDITION_WHITE) {
        uint8_t colour = color_map[c - RENDITION_BLACK];
        if (monochrome_adapter() && colour != 0) colour = 7;
        // Bright survives a new colour but blink does not: 0x1F followed by RENDITION_GREEN gives
        // 0x08 | 2 = 0x0A. Blink therefore has to be set after the colour.
        screen.rend_fore = static_cast<uint8_t>((screen.rend_fore & 0x08) | colour);
    } else if (c >= RENDITION_ON_BLACK && c <= RENDITION_ON_WHITE) {
        screen.rend_back =
            static_cast<uint8_t>((screen.rend_back & 0x08) | color_map[c - RENDITION_ON_BLACK]);
    } else {
        // An unknown code leaves cur_attribute alone, even one that restore_attribute put back.
        return;
    }
    make_attribute();
}

// The codes apply in order, so a colour followed by blink keeps the blink, while the reverse order
// loses it. The test here is on the video mode, whereas set_rendition goes by the equipment word.
void set_rendition_pair(Rendition first, Rendition second) {
    if (cursor_control(CURSOR_VIDEO_MODE) == VIDEO_MODE_MONOCHROME) {
        if ((first & 0xFF) == RENDITION_BLUE) {
            first = RENDITION_WHITE;
        } else if ((second & 0xFF) == RENDITION_BLUE) {
            second = RENDITION_WHITE;
        }
    }
    set_rendition(first);
    set_rendition(second);
}

void scroll_window(ScreenBox box, int16_t lines) {
    int16_t top = box.top, left = box.left, bottom = box.bottom, right = box.right;
    bool up = true;
    // Corners given in reverse order ask for a scroll down: {24, 80, 20, 1} is swapped to {20, 1,
    // 24, 80} with up false. The row weighs 256, so the column decides only between equal rows.
    if (bottom * 256 + right < top * 256 + left) {
        int16_t t = top, l = left;
        top = bottom;
        left = right;
        bottom = t;
        right = l;
        up = false;
    }
    // The BIOS takes 0-based corners, and a line count of 0 blanks the whole rectangle, which the
    // clear functions rely on. The box is not checked here.
    platform::bios_scroll(up, lines & 0xFF, top - 1, left - 1, bottom - 1, right - 1,
                          kBlankAttribute);
}

void clear_window(ScreenBox box) {
    if (window_in_bounds(box.top, box.left, box.bottom, box.right)) scroll_window(box, 0);
}

void clear_screen() {
    scroll_window(whole_text_screen(), 0);
    set_cursor({WHOLE_SCREEN.top, WHOLE_SCREEN.left});
}

// Blanks from the cursor to the end of its row without moving it. It calls scroll_window directly
// because clear_window refuses a box one row high. Clamping first keeps the left edge from passing
// the right one, which would read as reversed corners.
void clear_to_eol() {
    clamp_position();
    const int16_t row = static_cast<int16_t>(screen.cur_row + 1);
    scroll_window(
        {row, static_cast<int16_t>(screen.cur_col + 1), row, static_cast<int16_t>(text_width())},
        0);
}

// Gives the BIOS count as it stands, which can differ from the width text_width draws with.
int16_t screen_columns() {
    return platform::video().columns;
}

// Draws the edges alone and leaves the inside as it was; a box that fails the bounds test draws
// nothing.
void draw_box(ScreenBox box) {
    const int top = box.top, left = box.left, bottom = box.bottom, right = box.right;
    if (!window_in_bounds(top, left, bottom, right)) return;
    put_cell(top, left, BOX_TOP_LEFT);
    put_cell(bottom, left, BOX_BOTTOM_LEFT);
    for (int c = left + 1; c < right; ++c) {
        put_cell(top, c, BOX_HORIZONTAL);
        put_cell(bottom, c, BOX_HORIZONTAL);
    }
    put_cell(top, right, BOX_TOP_RIGHT);
    put_cell(bottom, right, BOX_BOTTOM_RIGHT);
    for (int r = top + 1; r < bottom; ++r) {
        put_cell(r, left, BOX_VERTICAL);
        put_cell(r, right, BOX_VERTICAL);
    }
}

void draw_line(ScreenBox line) {
    const int top = line.top, left = line.left, bottom = line.bottom, right = line.right;
    const bool in_bounds = 1 <= top && top <= bottom && bottom <= platform::kRows && 1 <= left &&
                           left <= right && right <= platform::kCols;
    const bool horizontal = top == bottom;
    const bool vertical = left == right;
    // The two flags are equal for a single cell (both true) and for a box with height and width
    // (both false); neither is a line.
    if (!in_bounds || horizontal == vertical) return;
    if (horizontal) {
        // The end pieces are tees, so a line whose ends lie on a frame's edges joins it.
        put_cell(top, left, LINE_H_START);
        for (int c = left + 1; c < right; ++c) put_cell(top, c, BOX_HORIZONTAL);
        put_cell(top, right, LINE_H_END);
    } else {
        put_cell(top, left, LINE_V_START);
        for (int r = top + 1; r < bottom; ++r) put_cell(r, left, BOX_VERTICAL);
        put_cell(bottom, left, LINE_V_END);
    }
}

uint16_t cursor_control(CursorSelector selector, uint16_t value) {
    struct Shape {
        uint8_t start, end;
    };
    // Start and end scan lines of the four shapes: monochrome, then colour.
    constexpr Shape kMonoShapes[4] = {{0xFF, 0x0C}, {0x0B, 0x0C}, {0x07, 0x0C}, {0x00, 0x0D}};
    constexpr Shape kColourShapes[4] = {{0xFF, 0x07}, {0x06, 0x07}, {0x04, 0x07}, {0x00, 0x07}};
    const uint8_t mode = platform::video().video_mode;
    switch (selector) {
        case CURSOR_OFF:
        case CURSOR_UNDERLINE:
        case CURSOR_LOWER_HALF:
        case CURSOR_FULL_BLOCK: {
            // The selector itself is the index, so the four shape selectors must keep the values 0
            // to 3 in the order of the tables.
            const Shape s =
                mode == VIDEO_MODE_MONOCHROME ? kMonoShapes[selector] : kColourShapes[selector];
            platform::bios_set_cursor_shape(s.start, s.end);
            return 0;
        }
        case CURSOR_READ_SHAPE:
            return platform::video().cursor_shape;
        case CURSOR_SET_SHAPE:
            platform::bios_set_cursor_shape(static_cast<uint8_t>(value >> 8),
                                            static_cast<uint8_t>(value & 0xFF));
            return 0;
        case CURSOR_VIDEO_MODE:
            return mode;
        default:
            return 0;
    }
}
