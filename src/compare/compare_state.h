// The compare on the main screen: OTHER, opened read-only for the session, and
// what the screen shows of it.
#pragma once
#include <cstdint>

#include "model/file_state.h"

struct CompareState {
    int16_t other = -1;  // OTHER's handle; -1: no compare
    char other_path[NAME_PATH_MAX + 1] = "";
    int64_t other_size = 0;
    bool other_shown = false;  // OTHER's bytes stand in the dump in place of FILE's
    // The run that the last next or previous difference found: marked while
    // its sector is shown, and where the next search starts.
    int64_t run_from = -1;
    int64_t run_length = 0;
};
extern CompareState compare_state;

// Puts compare_state (closing OTHER) and compare_settings back.
void reset_compare_state();

inline bool compare_on() {
    return compare_state.other >= 0;
}
