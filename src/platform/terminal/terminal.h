// The terminal back-end: presents video memory on the user's terminal through
// ncursesw and feeds the keyboard from it.
#pragma once

namespace platform {

// Takes over the terminal on stdin/stdout and makes it the active back-end.
// Returns false, having changed nothing, when it cannot use the terminal: why
// (size bytes) then holds the reason in words, naming the TERM it tried.
bool terminal_start(char* why, int size);
// True when both stdin and stdout are a terminal, which terminal_start needs.
bool stdio_is_terminal();
// True when stdout is a terminal.
bool stdout_is_terminal();
// Puts the terminal back and leaves the last screen standing, cursor on line 25.
void terminal_stop();

}  // namespace platform
