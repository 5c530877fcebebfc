// The compare's keys on the main screen.
#pragma once

#include "model/feature_outcome.h"
#include "model/sector.h"
#include "screen/key_codes.h"

// The letters that end the sector field for the compare: the next difference,
// the previous one, OTHER's sector in place of FILE's and back.
constexpr char kCompareNextKey = 'x';
constexpr char kComparePreviousKey = 'X';
constexpr char kCompareSwapKey = 'v';

// Does what key asks from the sector shown (or from the run gone to, while it
// is in view): the next or previous run, with its progress and Esc, and its
// sector to show; or OTHER shown in place of FILE (the same sector). A run
// found is marked by show_compare. No more runs, or a read that failed: a
// message and the letter prompt, and the sector shown stays.
FeatureOutcome compare_key(KeyCode key, const Sector& shown);
