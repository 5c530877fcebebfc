// Two buffers side by side, sixteen bytes at a time: where they start to
// differ, and where a difference ends.
#pragma once
#include <cstddef>
#include <cstdint>

// The first index in [from, to) where a and b differ, or to.
size_t first_difference(const uint8_t* a, const uint8_t* b, size_t from, size_t to);
// The first index in [from, to) where a and b are equal, or to.
size_t first_sameness(const uint8_t* a, const uint8_t* b, size_t from, size_t to);
// The last index in [from, to) where a and b differ, or to when none does.
size_t last_difference(const uint8_t* a, const uint8_t* b, size_t from, size_t to);
// The last index in [from, to) where a and b are equal, or to when none is.
size_t last_sameness(const uint8_t* a, const uint8_t* b, size_t from, size_t to);
