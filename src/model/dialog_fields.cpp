/*
 * Runs the dialogs' hex entry on top of field_input. sector_field loops over hex_field, which
 * edits the caller's text in place, then sorts the ending key into escape, exit key or number. The
 * upper limit is read from the shared files.last_sector at each check.
 */
#include "model/dialog_fields.h"

#include "model/file_state.h"
#include "model/hex_text.h"
#include "model/sector_width.h"
#include "screen/field.h"
#include "screen/prompts.h"

KeyCode hex_field(char* text, ScreenPos at, int16_t length, bool extended_exit) {
    FieldSpec field;
    field.buffer = text;
    field.at = at;
    field.message = MAIN_SCREEN.message;
    field.length = length;
    field.type = FIELD_HEX;
    field.exit_when_full = true;
    field.extended_exit = extended_exit;
    return field_input(field);
}

bool field_accepted(KeyCode key) {
    return key == KEY_ENTER || key == KEY_FIELD_FULL;
}

namespace {

bool is_exit_key(KeyCode key, std::span<const KeyCode> exit_keys) {
    for (KeyCode k : exit_keys)
        if (k == key) return true;
    return false;
}

// The field's number when the rules take it, or -1. A key byte of 80h or more
// passes the field's digit test but is no digit: such a text gives no number.
int64_t accepted_number(const char* text, int width, const SectorFieldRules& rules) {
    if (!is_hex_text(text, width)) return -1;
    int64_t value = parse_sector_text(text, width);
    if (value > files.last_sector) {
        if (!rules.clamp_to_last) return -1;
        value = files.last_sector;
    }
    // Tested after the clamp, so a lowered number can still be refused: with lowest 1 and last
    // sector 0, an entry of 5 becomes 0 and gives -1.
    return value >= rules.lowest ? value : -1;
}

}  // namespace

SectorFieldEnd sector_field(char* text, ScreenPos at, const SectorFieldRules& rules, int64_t& value,
                            KeyCode* exit_key) {
    const int16_t width = static_cast<int16_t>(sector_field_width());
    for (;;) {
        // Tab and the extended keys are let through only when the caller lists exit keys; one not
        // listed reaches the beep.
        const KeyCode key = hex_field(text, at, width, !rules.exit_keys.empty());
        upcase_text(text, width);
        if (key == KEY_ESC) return SectorFieldEnd::Escape;
        // Comes before the number check, so an exit key leaves value untouched whatever the text
        // holds.
        if (is_exit_key(key, rules.exit_keys)) {
            if (exit_key) *exit_key = key;
            return SectorFieldEnd::ExitKey;
        }
        if (field_accepted(key)) {
            const int64_t number = accepted_number(text, width, rules);
            if (number >= 0) {
                value = number;
                return SectorFieldEnd::Number;
            }
        }
        beep(1);
    }
}
