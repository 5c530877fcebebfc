// Field input: a fixed-length caller-owned buffer edited in place, ended by
// Enter, Esc, being filled, or (when the caller allows it) a function or cursor key.
#pragma once
#include <cstdint>

#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/rendition.h"

enum FieldType : int16_t {
    FIELD_ANY = 0,
    FIELD_ALPHA = 1,
    FIELD_UPPER = 2,
    FIELD_LOWER = 3,
    FIELD_DIGITS = 4,
    FIELD_ALNUM = 5,
    FIELD_PRINTABLE = 6,
    FIELD_HEX = 7,
    FIELD_YESNO = 8,
    FIELD_DECIMAL = 9,
};

enum KeyOutcome : int16_t {
    KEY_ACCEPT = 0,
    KEY_IMPROPER = 1,
    KEY_END = 2,
    KEY_END_EXTENDED = 3,
    KEY_MOVED = 4,
    KEY_DELETE = 5,        // Del in a field of any characters: pull the rest left
    KEY_CLEAR_TO_END = 6,  // Ctrl-K in a field of any characters: blanks to the end
};

KeyCode field_input(char* buffer, int16_t row, int16_t col, int16_t length, Rendition highlight,
                    int16_t type, const char* field_template);

// Classifies one key byte just read; reads the scan code of an extended key.
void field_key(int16_t& key, int16_t& position, int16_t& state, int16_t type, int16_t length,
               const char* field_template);
