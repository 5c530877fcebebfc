// The search from the main screen: its start, its progress in the message
// area, Esc, and what it returns to the browser.
#pragma once

#include "find/find_engine.h"
#include "model/feature_outcome.h"
#include "model/sector.h"

// Searches for find_state.pattern from the sector shown (after the last match
// when that is in view). Found: the outcome shows the match's sector with the
// match marked and its offset in the message area. Not found, a read error or
// Esc: it shows the sector shown, after a message and the letter prompt (none
// after Esc).
FeatureOutcome run_find(const Sector& shown, FindDirection direction);
