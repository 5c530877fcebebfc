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
    // The first marked byte on the screen, kept for the key read while the mark
    // stood there (the mark is cleared before that key is read); -1 for none.
    int64_t marked_byte = -1;
};
extern FindState find_state;

void reset_find_state();
