// The paper prompt of the print and scan dialogs, in the box the dialog has
// just drawn, and the texts of the run that follows it.
#pragma once
#include <cstdint>

#include "screen/rendition.h"

// Hides the cursor and writes "Position the Paper" and "Press a key to
// continue" in the current rendition. With wait_for_key, waits for a key: Esc
// returns false at once. Then throws away the keys typed ahead, so that they
// cannot cancel the run, writes "Print in Progress " blinking and "Esc to
// Cancel Printing " in rendition 0 and then cancel_rendition over the two
// texts, and returns true.
bool paper_prompt(bool wait_for_key, Rendition cancel_rendition);
