// The fields of the dialogs: one hex field with a dialog's options,
// and the sector-number field with its check, as wide as the file needs.
#pragma once
#include <cstdint>
#include <span>

#include "screen/keyboard.h"
#include "screen/screen_layout.h"

// One hex field at `at` in a dialog of the main screen, highlighted, that also
// ends when it is full and, with extended_exit, on Tab and the extended keys.
// Returns the ending key.
KeyCode hex_field(char* text, ScreenPos at, int16_t length, bool extended_exit);
// True for the keys that accept a field: Enter, and a field that was filled.
bool field_accepted(KeyCode key);

enum class SectorFieldEnd { Number, Escape, ExitKey };

// What a sector field accepts: numbers from lowest to the file's last sector; a
// larger one is lowered to the last sector when clamp_to_last, else refused.
// exit_keys are extended keys that end the field for the caller to act on.
struct SectorFieldRules {
    int64_t lowest = 0;
    bool clamp_to_last = false;
    std::span<const KeyCode> exit_keys = {};
};

// Runs the sector field at `at` on text, upper-casing it after every
// end, until Enter or a full field gives a number the rules accept (Number,
// with value set), Esc (Escape), or one of the exit keys (ExitKey; the key goes
// to *exit_key when given). Any other end, a refused number and a text that is
// not all hex digits beep once and run the field again on the text as left.
SectorFieldEnd sector_field(char* text, ScreenPos at, const SectorFieldRules& rules, int64_t& value,
                            KeyCode* exit_key = nullptr);
