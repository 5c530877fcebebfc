// The key codes that the keyboard routines and the fields give: an ordinary
// key's character code, or 1000 plus an extended key's scan code.
#pragma once
#include <cstdint>

#include "platform/backend.h"

using KeyCode = int16_t;

// The code of the extended key with this scan code (the byte after the 0).
constexpr KeyCode extended_key(uint8_t scan) {
    return static_cast<KeyCode>(1000 + scan);
}

// The code of a key read: its character byte, or that of its scan code.
constexpr KeyCode key_code(const platform::Key& key) {
    return key.byte != 0 ? KeyCode{key.byte} : extended_key(key.scan);
}

constexpr KeyCode KEY_BACKSPACE = 8;
constexpr KeyCode KEY_TAB = 9;
constexpr KeyCode KEY_CTRL_K = 11;
constexpr KeyCode KEY_CTRL_N = 14;
constexpr KeyCode KEY_CTRL_R = 18;
constexpr KeyCode KEY_CTRL_T = 20;
constexpr KeyCode KEY_ENTER = 13;
constexpr KeyCode KEY_CTRL_Z = 26;
constexpr KeyCode KEY_ESC = 27;
constexpr KeyCode KEY_SHIFT_TAB = extended_key(15);
constexpr KeyCode KEY_F1 = extended_key(59);
constexpr KeyCode KEY_F2 = extended_key(60);
constexpr KeyCode KEY_F3 = extended_key(61);
constexpr KeyCode KEY_F4 = extended_key(62);
constexpr KeyCode KEY_F5 = extended_key(63);
constexpr KeyCode KEY_F6 = extended_key(64);
constexpr KeyCode KEY_F7 = extended_key(65);
constexpr KeyCode KEY_F8 = extended_key(66);
constexpr KeyCode KEY_F9 = extended_key(67);
constexpr KeyCode KEY_F10 = extended_key(68);
constexpr KeyCode KEY_HOME = extended_key(71);
constexpr KeyCode KEY_UP = extended_key(72);
constexpr KeyCode KEY_PGUP = extended_key(73);
constexpr KeyCode KEY_LEFT = extended_key(75);
constexpr KeyCode KEY_RIGHT = extended_key(77);
constexpr KeyCode KEY_END_KEY = extended_key(79);
constexpr KeyCode KEY_DOWN = extended_key(80);
constexpr KeyCode KEY_PGDN = extended_key(81);
constexpr KeyCode KEY_INS = extended_key(82);
constexpr KeyCode KEY_DEL = extended_key(83);
constexpr KeyCode KEY_SHIFT_F6 = extended_key(89);
constexpr KeyCode KEY_ALT_F4 = extended_key(107);
constexpr KeyCode KEY_FIELD_FULL = 0;
