// The keyed-file lookup: from a key typed in hex to its home sector.
#pragma once
#include <cstdint>

struct KeyedState {
    char key_buf[40] = {};
};
extern KeyedState keyed_state;
// Puts keyed_state back to its initial value.
void reset_keyed_state();

int16_t keyed_lookup();
int16_t key_hash(int16_t bucket_count, const char* key_text);
void pack_hex_right(const char* source, uint8_t* dest, int chars, int bytes);
