// The terminal database of the terminal curses was started on: its strings and
// flags, and a string copied without its padding.
#pragma once

namespace platform {

// The string capability name, or nullptr when the terminal has none.
const char* terminfo(const char* name);
// The boolean capability name is set.
bool terminfo_flag(const char* name);
// Copies a terminfo string without its padding ("$<5>") onto out; returns the
// new length, or the old one when it does not fit.
unsigned append_terminfo(char* out, unsigned len, unsigned cap, const char* cap_string);

}  // namespace platform
