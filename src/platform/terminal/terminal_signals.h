// Puts the terminal back on every way out: the modes it had before curses took
// it over, and the sequences that leave the alternate screen, show the cursor
// and reset colours. A fatal or terminating signal restores the terminal first
// (with async-signal-safe calls only) and then takes its default action, so a
// crash still dumps core and a shell still sees the signal in the exit status.
// A stop (SIGTSTP) gives the terminal back the same way before the program
// stops; on SIGCONT the program's modes and screen come back and the picture is
// drawn again at the next look for a key.
#pragma once

namespace platform {

// Before curses changes anything: remembers the terminal modes of stdin and
// stdout and the signal dispositions.
void terminal_save_state();
// Once curses has the terminal: catches SIGINT, SIGTERM, SIGHUP, SIGQUIT and the
// fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), and SIGTSTP and
// SIGCONT. reset is written to the terminal by a signal, enter when the program
// continues; both are copied. The terminal's modes as they are now are the
// ones a continued program gets back.
void terminal_arm_signals(const char* reset, const char* enter);
// After curses has let go: the signals get their first dispositions back.
void terminal_disarm_signals();
// True once after the program was continued: the picture must be drawn anew.
bool terminal_take_repaint();

}  // namespace platform
