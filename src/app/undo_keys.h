// u and Ctrl-R on the main screen: undo the viewed file's latest write-back
// that the journal holds, and redo the latest undo.
#pragma once
#include <cstdint>

#include "model/feature_outcome.h"
#include "screen/key_codes.h"

constexpr KeyCode KEY_UNDO = 'u';
constexpr KeyCode KEY_REDO = KEY_CTRL_R;

// Shows the sector with the bytes that would change in reverse video, asks in the
// message area, and writes on Y. Once it has shown that sector, the outcome
// shows it next.
FeatureOutcome undo_write_back(bool redo);
