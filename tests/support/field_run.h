// Runs one field_input call on the headless keyboard with a scripted key list and
// keeps what a field test looks at: the buffer (with guard bytes after it), the
// result, the beeps, and the screen as it stood when each key was read.
#pragma once
#include <string>
#include <vector>

#include "screen/field.h"
#include "screen_key_probe.h"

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

// A field's starting text for FieldSpec::buffer: a copy that lasts for the test
// program's run. run_field reads it and never writes it.
char* field_text(const std::string& text);

// Runs field_input with field on a copy of its buffer (its first length bytes,
// blanks after a shorter text) followed by guard bytes. Calls fresh_state()
// first, so each run starts from the initial settings; set settings after it
// by hand in `prepare`.
FieldRun run_field(FieldSpec field, const std::vector<int>& key_script,
                   void (*prepare)() = nullptr);

// The four-digit hex field at row 3, column 1 on buffer, highlighted bright,
// with no exits of its own.
FieldSpec four_digit_field(char* buffer);

// The message text as it stands in a row of a screen copy, columns 54-80.
std::string message_area(const platform::VideoMemory& video, int row);

extern const char kImproperMessage[];  // "Improper keystroke >Error!<"
