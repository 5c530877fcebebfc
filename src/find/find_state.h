// What the find keys remember between two searches, and the bytes marked on
// the main screen after a find or a go-to.
#pragma once
#include <cstdint>

#include "find/find_engine.h"
#include "find/find_pattern.h"

constexpr int FIND_FIELD_LEN = 40;
constexpr int GOTO_FIELD_MAX = 16;

struct FindState {
    // The dialog as last left: the pattern's text (blank-filled), hex or text,
    // and the direction.
    char pattern_text[FIND_FIELD_LEN + 1] = "                                        ";
    // The text field's characters, one per position of pattern_text (which holds
    // their stand-ins); 0 for a position never typed in text mode.
    char32_t pattern_chars[FIND_FIELD_LEN] = {};
    bool text_mode = false;
    FindDirection direction = FindDirection::Forward;
    // The last pattern searched for, repeated by find next and find previous.
    FindPattern pattern;
    bool have_pattern = false;
    // The first byte of the last match, -1 before the first.
    int64_t last_match = -1;
    // The bytes marked on the screen (from the sector's first on), kept for an
    // Enter typed by habit; mark_shown while they are on the screen, and
    // mark_ran_itself when a go-to whose full field ran it by itself marked them.
    bool mark_shown = false;
    int64_t shown_from = -1;
    int64_t shown_count = 0;
    bool mark_ran_itself = false;
};
extern FindState find_state;

// Puts find_state and find_settings back.
void reset_find_state();
