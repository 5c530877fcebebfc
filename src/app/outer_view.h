// What the program shows beyond the 80 x 25 screen of a larger terminal: the
// program's own line (screen/outer_line), the following sectors
// (model/following_sectors) and the live panel (inspect/inspect_panel), drawn
// again at once when the terminal changes size.
#pragma once
#include <cstdint>

#include "model/feature_outcome.h"
#include "model/sector.h"
#include "screen/outer_line.h"

// The keys of the main screen beyond its menu, as the line gives them.
inline constexpr const char* MAIN_LINE_KEYS =
    "? keys  / find  n/N next  g go to  i inspect  l record  u undo  ^R redo  r report";
// The keys of each window, as the line gives them while it is open.
inline constexpr const char* FIND_LINE_KEYS =
    "Tab hex/text  Up/Down backward/forward  Enter find  Esc cancel";
inline constexpr const char* GOTO_LINE_KEYS = "hex digits: byte offset  Enter go to  Esc cancel";
inline constexpr const char* INSPECT_LINE_KEYS = "Left/Right one byte  Up/Down 16 bytes  Esc close";
inline constexpr const char* PRINT_LINE_KEYS =
    "hex digits: first, last sector  Enter next field  F5 whole file  F6 this sector  Esc cancel";
inline constexpr const char* SCAN_LINE_KEYS =
    "hex digits: first, last sector, data, offset  Enter next field  Esc cancel";
inline constexpr const char* KEYED_LINE_KEYS = "hex digits: the key  Enter look up  Esc cancel";
inline constexpr const char* HELP_LINE_KEYS = "PgDn/PgUp page  any other key back";
inline constexpr const char* RECORD_LINE_KEYS =
    "Up/Down field  PgUp/PgDn record  Home/End first/last  / find a field  Tab record type  "
    "Enter change  Esc close";
inline constexpr const char* UNDO_LINE_KEYS = "Y write back  any other key keeps the file";

// Draws beyond the screen again whenever the terminal's size changes.
void install_outer_view();
// The main screen's start: the hook, its keys on the line, and the first step.
void start_outer_view(const Sector& shown);
// After a step of the main screen: the following sectors after the one shown,
// with the outcome's mark, and the panel at the mark or the sector's first
// byte.
void show_outer_step(const Sector& shown, const FeatureOutcome& done);

// The line gives a window's keys while it is open, and the keys before it
// again once it closes.
class LineKeys {
  public:
    explicit LineKeys(const char* keys) : saved_(outer_line_keys()) { set_outer_line_keys(keys); }
    ~LineKeys() { set_outer_line_keys(saved_.text); }
    LineKeys(const LineKeys&) = delete;
    LineKeys& operator=(const LineKeys&) = delete;

  private:
    OuterLineText saved_;
};

// After a key of the main screen: the message of the key before goes, and the
// line gives the keys of what the key opens while it is open.
inline LineKeys line_keys_after(const char* keys) {
    clear_outer_line_message();
    return LineKeys(keys);
}
