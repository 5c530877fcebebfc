/*
 * Runs one field_input call on a private buffer and gathers the evidence into a FieldRun.
 * run_field resets the state, queues the keys, then lends the buffer to field_input while a
 * ScreenKeyProbe collects the screens, and splits the buffer into text and guard bytes afterwards.
 * field_text and text_size share one list of texts, which tells run_field how much it may copy
 * from a short one.
 */
#include "field_run.h"

#include <algorithm>
#include <deque>

#include "screen/settings.h"
#include "test_env.h"

const char kImproperMessage[] = "Improper keystroke >Error!<";

namespace {
constexpr char kGuard = '#';
constexpr size_t kGuardBytes = 16;
}  // namespace

std::string message_area(const platform::VideoMemory& video, int row) {
    std::string s;
    for (int c = 54; c <= 80; ++c) s += static_cast<char>(video.cells[row - 1][c - 1].ch);
    return s;
}

int FieldRun::cursor_col_at_last_key() const {
    // 0 means that no key was read, since real columns start at 1.
    return at_key.empty() ? 0 : at_key.back().cursor_col + 1;
}

bool FieldRun::message_at_last_key() const {
    return !at_key.empty() && message_area(at_key.back(), message_row) == kImproperMessage;
}

FieldSpec four_digit_field(char* buffer) {
    FieldSpec field;
    field.buffer = buffer;
    field.at = {3, 1};
    field.length = 4;
    field.type = FIELD_HEX;
    return field;
}

namespace {
// A deque, because push_back leaves earlier strings in place: pointers that field_text gave out
// stay valid, where a vector could move them.
std::deque<std::string>& field_texts() {
    static std::deque<std::string> texts;
    return texts;
}

// The bytes of a field's buffer that hold its text: all length of a buffer of
// the test's own, as many as field_text was given for one of its texts.
size_t text_size(const char* buffer, size_t length) {
    for (const std::string& t : field_texts())
        if (t.data() == buffer) return std::min(t.size(), length);
    return length;
}
}  // namespace

char* field_text(const std::string& text) {
    field_texts().push_back(text);
    return field_texts().back().data();
}

FieldRun run_field(FieldSpec field, const std::vector<int>& key_script, void (*prepare)()) {
    fresh_state();
    if (prepare) prepare();
    for (int k : key_script) platform::headless().push_key(k);

    const size_t length = field.length > 0 ? static_cast<size_t>(field.length) : 0;
    std::string storage =
        field.buffer ? std::string(field.buffer, text_size(field.buffer, length)) : std::string();
    // For length 4 and the text "AB" this gives "AB", two blanks and then the 16 guard bytes.
    storage.resize(length, ' ');
    storage.append(kGuardBytes, kGuard);

    FieldRun run;
    run.message_row = field.message.row;
    {
        ScreenKeyProbe probe;
        field.buffer = storage.data();
        run.result = field_input(field);
        run.at_key = probe.at_key;
    }
    run.buffer = storage.substr(0, length);
    run.guard_intact = storage.substr(length) == std::string(kGuardBytes, kGuard);
    run.beeps = beeps();
    return run;
}
