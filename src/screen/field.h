// Field input: a fixed-length caller-owned buffer edited in place, ended by
// Enter, Esc, being filled, or (when the caller allows it) a function or cursor key.
#pragma once
#include <cstdint>

#include "screen/keyboard.h"

constexpr KeyCode KEY_BACKSPACE = 8;
constexpr KeyCode KEY_TAB = 9;
constexpr KeyCode KEY_CTRL_K = 11;
constexpr KeyCode KEY_CTRL_T = 20;
constexpr KeyCode KEY_ENTER = 13;
constexpr KeyCode KEY_CTRL_Z = 26;
constexpr KeyCode KEY_ESC = 27;
constexpr KeyCode KEY_SHIFT_TAB = 1015;
constexpr KeyCode KEY_F1 = 1059;
constexpr KeyCode KEY_F2 = 1060;
constexpr KeyCode KEY_F3 = 1061;
constexpr KeyCode KEY_F4 = 1062;
constexpr KeyCode KEY_F5 = 1063;
constexpr KeyCode KEY_F6 = 1064;
constexpr KeyCode KEY_F7 = 1065;
constexpr KeyCode KEY_F8 = 1066;
constexpr KeyCode KEY_F9 = 1067;
constexpr KeyCode KEY_F10 = 1068;
constexpr KeyCode KEY_HOME = 1071;
constexpr KeyCode KEY_UP = 1072;
constexpr KeyCode KEY_PGUP = 1073;
constexpr KeyCode KEY_LEFT = 1075;
constexpr KeyCode KEY_RIGHT = 1077;
constexpr KeyCode KEY_END_KEY = 1079;
constexpr KeyCode KEY_DOWN = 1080;
constexpr KeyCode KEY_PGDN = 1081;
constexpr KeyCode KEY_INS = 1082;
constexpr KeyCode KEY_DEL = 1083;
constexpr KeyCode KEY_SHIFT_F6 = 1089;
constexpr KeyCode KEY_ALT_F4 = 1107;
constexpr KeyCode KEY_FIELD_FULL = 0;

// The program's fields are FIELD_ANY, FIELD_PRINTABLE and FIELD_HEX. The others
// (FIELD_ALPHA to FIELD_ALNUM, FIELD_YESNO, FIELD_DECIMAL with its alignment on
// the point) are part of the screen toolkit; no screen uses them yet.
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

KeyCode field_input(char* buffer, int16_t row, int16_t col, int16_t length, int16_t highlight,
                    int16_t type, const char* field_template);

// Classifies one key byte just read; reads the scan code of an extended key.
void field_key(int16_t& key, int16_t& position, int16_t& state, int16_t type, int16_t length,
               const char* field_template);
