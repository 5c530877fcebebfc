// The character column's mode at start-up: EBCDIC (the default), ASCII with
// --ascii or SECVIEW_MODE=ascii, or chosen from the first file's first
// sectors with SECVIEW_MODE=auto. F9 switches it as always, and a file opened
// with F1 keeps the mode in force.
#pragma once

enum class StartMode { Ebcdic, Ascii, Auto };

struct StartModeState {
    StartMode mode = StartMode::Ebcdic;
    bool settled = false;  // the first file's mode is set
};
extern StartModeState start_mode;

// From --ascii (which wins) or SECVIEW_MODE. Returns -1, or the exit status 2
// after a message on stderr for a value of SECVIEW_MODE it does not know.
int take_start_mode(bool ascii_option);
// Once the first file is open: its mode, as chosen; with auto, from its first
// sectors, told on the program's own line of a larger terminal.
void settle_start_mode();
void reset_start_mode();
