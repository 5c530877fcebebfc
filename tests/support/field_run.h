// Runs one field_input call on the headless keyboard with a scripted key list and
// keeps what a field test looks at: the buffer (with guard bytes after it), the
// result, the beeps, and the screen as it stood when each key was read.
#pragma once
#include <string>
#include <vector>

#include "screen/field.h"
#include "screen_key_probe.h"

struct FieldSetup {
    int16_t type = FIELD_ANY;
    int16_t length = 4;
    int16_t row = 3;
    int16_t col = 1;
    std::string initial;  // the buffer before the call, length bytes
    int16_t exit_when_full = 0;
    int16_t extended_exit = 0;
    const char* field_template = "";
    Rendition highlight = RENDITION_BRIGHT;
    CursorSelector cursor_shape = CURSOR_UNDERLINE;
    int16_t message_row = TOP_MESSAGE.row;  // the field's message place, at column 54
};

struct FieldRun {
    std::string buffer;        // the field's bytes after the call
    bool guard_intact = true;  // the bytes after the field were left alone
    KeyCode result = -1;
    int beeps = 0;
    std::vector<platform::VideoMemory> at_key;
    int message_row = TOP_MESSAGE.row;  // the row of the field's message place

    // 1-based column of the cursor when the last key was read.
    int cursor_col_at_last_key() const;
    // Whether "Improper keystroke >Error!<" stood at (message_row, 54) when the last
    // key was read.
    bool message_at_last_key() const;
};

// Calls fresh_state() first, so each run starts from the initial settings; set
// settings after it by hand in `prepare`. The setup becomes the
// call's FieldSpec.
FieldRun run_field(const FieldSetup& setup, const std::vector<int>& key_script,
                   void (*prepare)() = nullptr);

// The four-digit hex field at row 3, column 1 on buffer, highlighted bright,
// with no exits of its own.
FieldSpec four_digit_field(char* buffer);

// The message text as it stands in a row of a screen copy, columns 54-80.
std::string message_area(const platform::VideoMemory& video, int row);

extern const char kImproperMessage[];  // "Improper keystroke >Error!<"
