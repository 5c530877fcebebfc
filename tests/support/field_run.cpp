#include "field_run.h"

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

FieldRun run_field(const FieldSetup& setup, const std::vector<int>& key_script, void (*prepare)()) {
    fresh_state();
    if (prepare) prepare();
    for (int k : key_script) platform::headless().push_key(k);

    const size_t length = setup.length > 0 ? static_cast<size_t>(setup.length) : 0;
    std::string storage = setup.initial;
    storage.resize(length, ' ');
    storage.append(kGuardBytes, kGuard);

    FieldRun run;
    run.message_row = setup.message_row;
    {
        ScreenKeyProbe probe;
        FieldSpec field;
        field.buffer = storage.data();
        field.at = {setup.row, setup.col};
        field.message = {setup.message_row, TOP_MESSAGE.col};
        field.length = setup.length;
        field.type = static_cast<FieldType>(setup.type);
        field.field_template = setup.field_template;
        field.highlight = static_cast<Rendition>(setup.highlight);
        field.exit_when_full = setup.exit_when_full != 0;
        field.extended_exit = setup.extended_exit != 0;
        field.cursor_shape = setup.cursor_shape;
        run.result = field_input(field);
        run.at_key = probe.at_key;
    }
    run.buffer = storage.substr(0, length);
    run.guard_intact = storage.substr(length) == std::string(kGuardBytes, kGuard);
    run.beeps = beeps();
    return run;
}
