// Terminal input as PC keys: what curses reads (characters, and key codes by
// their curses names) becomes the key DOS gave for the same key: a character
// byte, or 0 with the PC scan code for an extended key; Key{} for a key that
// has no PC meaning and is dropped.
#pragma once
#include <cstdint>

#include "platform/backend.h"

namespace platform {

// One thing curses read: a character, or a key code named as keyname() names
// it ("KEY_F(4)", "KEY_BTAB", "kUP5", ...).
struct KeyEvent {
    bool is_code = false;
    char32_t ch = 0;
    char name[24] = {};
};

// A typed character (not Esc, which starts an escape sequence): controls and
// ASCII as themselves (DEL and BS as Backspace 8, LF and CR as Enter 13, NUL as
// the PC's Ctrl-@, 0 3), other characters as their CP437 byte or dropped.
Key pc_key_from_char(char32_t c);

// A key code that curses decoded through terminfo.
Key pc_key_from_code_name(const char* name);

// What followed an Esc within one burst of input. used is how many events
// make up the key (the rest are keys of their own), or -1 when more events
// may still belong to it; complete says no more will come, so -1 is not an
// answer then. No events at all is the Esc key. Sequences that curses left
// undecoded (xterm's CSI and SS3 keys with modifiers, the Linux console's
// function keys) are decoded here; sequences that mean nothing to the PC are
// swallowed whole and give Key{}. An Esc before a key's own sequence means Alt
// with that key (Alt-F4 0 107). An Esc before anything else is the Esc key
// alone (used 0), and what follows is a key of its own: the program has no
// Alt-letter keys, and an Esc typed while it was busy must stay an Esc.
struct EscapeResult {
    int used = 0;
    Key key;
};
EscapeResult decode_escape(const KeyEvent* after, int count, bool complete);

}  // namespace platform
