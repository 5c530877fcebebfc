// What a feature of the main screen did, for the browser to apply once it
// returns: the sector to show next, the bytes to mark in it and the offset to
// name in the message area.
#pragma once
#include <cstdint>
#include <optional>

struct FeatureOutcome {
    // The sector to show next; none: the number in the browser's field.
    std::optional<int64_t> sector;
    // The bytes to mark once the sector is drawn, by their offsets in the file;
    // mark_from -1 for none.
    int64_t mark_from = -1;
    int64_t mark_count = 0;
    // The mark came from a go-to whose full field ran it by itself.
    bool mark_ran_itself = false;
    // "Found at" this offset in the message area; -1 for no message.
    int64_t found_at = -1;
};
