// The find and go-to actions of the main screen. Each returns what it did for
// the browser to apply: the sector to show next (the one on the screen when a
// search found nothing) and, where something was found, the bytes to mark.
#pragma once
#include <cstdint>

#include "find/find_engine.h"
#include "model/feature_outcome.h"
#include "model/sector.h"
#include "screen/keyboard.h"

// The find dialog, then the search from the sector shown.
FeatureOutcome find_dialog(const Sector& shown);
// The last pattern again from the sector shown; the dialog when no pattern has
// been searched for yet.
FeatureOutcome find_again(const Sector& shown, FindDirection direction);
// Asks for a byte offset in hex and marks that byte.
FeatureOutcome goto_offset_dialog();

// After the browser has drawn the sector shown: the bytes that done marks in
// reverse video and the offset it names in the message area.
void show_find_mark(const Sector& shown, const FeatureOutcome& done);
// True while marked bytes are on the screen; they go at the next key.
bool find_mark_shown();
// Before the browser reads a key: draws the sector shown again without the
// mark, when one is shown. Returns the offset in the file of the mark's first
// byte, -1 when no mark stood on the screen.
int64_t clear_find_mark(const Sector& shown);
// The key the browser read while the mark whose first byte clear_find_mark
// returned (marked) stood on the screen. An Enter right after a go-to whose
// field was full and ran by itself is taken as typed by habit: while the same
// sector stays, the outcome marks the same bytes again.
FeatureOutcome note_key_after_mark(KeyCode key, bool same_sector, int64_t marked);
