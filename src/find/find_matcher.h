// The matcher of a pattern inside one buffer, forward or backward. Two anchor
// bytes of the pattern are tested sixteen positions at a time; only where both
// fit is the whole pattern compared.
#pragma once
#include <cstddef>
#include <cstdint>

#include "find/find_pattern.h"

struct FindPlan {
    const FindPattern* pattern = nullptr;
    // The two bytes tested first (the same one twice for a pattern of one byte
    // that counts); has_anchor is false when no byte of the pattern counts.
    int16_t first_anchor = 0;
    int16_t second_anchor = 0;
    bool has_anchor = false;
};

// Chooses the anchors: bytes that count whole before nibbles, rare byte values
// before common ones (00h, FFh, blanks, digits), and then two bytes far apart.
FindPlan make_find_plan(const FindPattern& pattern);

// True when the pattern matches at buffer[0 .. length).
bool pattern_matches_at(const FindPattern& pattern, const uint8_t* bytes);

// The first match starting at an index in [from, to], or -1. The buffer must
// hold the bytes up to to + pattern length - 1.
int64_t match_forward(const FindPlan& plan, const uint8_t* buffer, size_t from, size_t to);
// The last match starting at an index in [from, to], or -1; the same buffer rule.
int64_t match_backward(const FindPlan& plan, const uint8_t* buffer, size_t from, size_t to);
