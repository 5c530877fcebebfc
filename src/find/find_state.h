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
    // Bytes to mark at the next drawing of the sector, and the offset for the
    // message area (-1 for none); mark_shown while the mark is on the screen.
    int64_t mark_from = -1;
    int64_t mark_count = 0;
    int64_t message_offset = -1;
    bool mark_shown = false;
    // The bytes marked on the screen (from the sector's first on), kept for an
    // Enter typed by habit; and the first of them as it stood when the browser
    // read its latest key, -1 when no mark stood there.
    int64_t shown_from = -1;
    int64_t shown_count = 0;
    int64_t mark_at_key = -1;
    // The latest go-to ran by itself when its field was full.
    bool goto_ran_itself = false;
};
extern FindState find_state;

// Puts find_state and find_settings back.
void reset_find_state();
