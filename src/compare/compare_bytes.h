// Two buffers side by side: where they start to differ, sixteen bytes at a
// time, and which of 64 bytes differ, as the bits of a mask.
#pragma once
#include <cstddef>
#include <cstdint>

// The first index in [from, to) where a and b differ, or to.
size_t first_difference(const uint8_t* a, const uint8_t* b, size_t from, size_t to);

// Bit k set where a[k] and b[k] differ, for the first count bytes (at most 64).
uint64_t difference_mask(const uint8_t* a, const uint8_t* b, size_t count);
