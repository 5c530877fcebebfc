// The search from the main screen: its start, its progress in the message
// area, Esc, and what it leaves for the browser.
#pragma once

#include "find/find_engine.h"

// Searches for find_state.pattern from the sector on the screen (after the last
// match when that is in view). Found: cur_sector is the match's sector and the
// match is marked. Not found, a read error or Esc: cur_sector is the sector on
// the screen, after a message and the letter prompt (none after Esc).
void run_find(FindDirection direction);
