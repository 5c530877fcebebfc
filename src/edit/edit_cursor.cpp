// The editor's cursor: key moves over the dump's digits and characters.
#include "edit/edit_cursor.h"

#include "model/dump.h"

namespace {
// Keeps the cursor as a dump line and a hex digit in that line, and derives the byte index and
// screen columns from them. Key moves may step off the grid, so normalise_edit_cursor has to run
// before the position is used. Both modes share the digit count, halved to find the byte.
constexpr int kLines = DUMP_LINES;
constexpr int kBytesPerLine = DUMP_BYTES_PER_LINE;
constexpr int kNibbles = 2 * kBytesPerLine;
}  // namespace

EditCursor edit_cursor_at(int byte) {
    EditCursor c;
    if (byte < 0 || byte >= kLines * kBytesPerLine) byte = 0;
    c.row = byte / kBytesPerLine;
    c.nibble = byte % kBytesPerLine * 2;
    return c;
}

bool move_edit_cursor(EditCursor& c, KeyCode key) {
    const int step = c.char_mode ? 2 : 1;
    switch (key) {
        case KEY_UP:
            --c.row;
            break;
        case KEY_DOWN:
            ++c.row;
            break;
        case KEY_LEFT:
            c.nibble -= step;
            break;
        case KEY_RIGHT:
            c.nibble += step;
            break;
        case KEY_HOME:
            c.row = 0;
            c.nibble = 0;
            break;
        case KEY_END_KEY:
            c.row = kLines - 1;
            // The last byte's high digit, an even place that suits both modes.
            c.nibble = kNibbles - 2;
            break;
        case KEY_TAB:
            // To the next group of four digits; a character cursor goes to the next line.
            c.nibble += 4 - c.nibble % 4;
            if (c.char_mode) {
                c.nibble = 0;
                ++c.row;
            }
            break;
        case KEY_SHIFT_TAB:
            c.nibble -= 4 - c.nibble % 4;
            if (c.char_mode) {
                c.nibble = 0;
                --c.row;
            }
            break;
        case KEY_ENTER:
            ++c.row;
            c.nibble = 0;
            break;
        case KEY_F10:
        case KEY_CTRL_T:  // for terminals that keep F10 for their menu
            // A character cursor stands on the byte's high digit.
            if (!c.char_mode) c.nibble -= c.nibble % 2;
            c.char_mode = !c.char_mode;
            break;
        default:
            return false;
    }
    return true;
}

void normalise_edit_cursor(EditCursor& c) {
    if (c.nibble >= kNibbles) ++c.row;
    if (c.nibble < 0) --c.row;
    // A remainder of a negative number is negative in C++, so kLines is added: line -1 becomes 15.
    c.row = ((c.row % kLines) + kLines) % kLines;
    c.nibble = ((c.nibble % kNibbles) + kNibbles) % kNibbles;
}

int edit_byte_index(const EditCursor& c) {
    return kBytesPerLine * c.row + c.nibble / 2;
}

int16_t edit_screen_row(int row) {
    return DumpLayout::row(row);
}

int16_t edit_digit_col(int nibble, int shift) {
    // Digit 11 is the low digit of byte 5, one column right of its high digit.
    return static_cast<int16_t>(DumpLayout{shift}.hex_col(nibble / 2) + nibble % 2);
}

int16_t edit_char_col(int nibble, int shift) {
    return DumpLayout{shift}.char_col(nibble / 2);
}
