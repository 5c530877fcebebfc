// The keyed-file lookup: from a key typed in hex to its home sector.
#pragma once
#include <cstdint>

#include "screen/keyboard.h"

struct KeyedState {
    char key_buf[40] = {};
};
extern KeyedState keyed_state;
// Puts keyed_state back to its initial value.
void reset_keyed_state();

// Asks for a key and returns its home sector, or 0 after Esc or a header that
// is refused. The key that ended the field goes to *end_key when given.
int16_t keyed_lookup(KeyCode* end_key = nullptr);
int16_t key_hash(int16_t bucket_count, const char* key_text);
void pack_hex_right(const char* source, uint8_t* dest, int chars, int bytes);
