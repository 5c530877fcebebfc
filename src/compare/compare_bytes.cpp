// The lanes are compared whole; only the lane where the answer lies is
// looked into, through its two 64-bit halves.
#include "compare/compare_bytes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "lane order assumes little-endian");

namespace {

using Lanes = uint8_t __attribute__((vector_size(16)));
constexpr size_t kLanes = 16;

Lanes load(const uint8_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Lanes that are not zero where the bytes differ.
Lanes differing(const uint8_t* a, const uint8_t* b) {
    return load(a) ^ load(b);
}

struct Halves {
    uint64_t low, high;
};

Halves halves(Lanes v) {
    Halves h;
    std::memcpy(&h, &v, sizeof h);
    return h;
}

// The first lane set, or kLanes.
size_t first_lane(Lanes v) {
    const Halves h = halves(v);
    if (h.low != 0) return static_cast<size_t>(__builtin_ctzll(h.low)) / 8;
    if (h.high != 0) return 8 + static_cast<size_t>(__builtin_ctzll(h.high)) / 8;
    return kLanes;
}

}  // namespace

size_t first_difference(const uint8_t* a, const uint8_t* b, size_t from, size_t to) {
    size_t i = from;
    // Four lanes a round: a block of equal bytes costs one test per 64 bytes.
    while (to - i >= 4 * kLanes) {
        const Lanes v0 = differing(a + i, b + i);
        const Lanes v1 = differing(a + i + kLanes, b + i + kLanes);
        const Lanes v2 = differing(a + i + 2 * kLanes, b + i + 2 * kLanes);
        const Lanes v3 = differing(a + i + 3 * kLanes, b + i + 3 * kLanes);
        const Halves any = halves(v0 | v1 | v2 | v3);
        if ((any.low | any.high) != 0) break;
        i += 4 * kLanes;
    }
    while (to - i >= kLanes) {
        const size_t lane = first_lane(differing(a + i, b + i));
        if (lane < kLanes) return i + lane;
        i += kLanes;
    }
    for (; i < to; ++i) {
        if (a[i] != b[i]) return i;
    }
    return to;
}

uint64_t difference_mask(const uint8_t* a, const uint8_t* b, size_t count) {
#if defined(__SSE2__)
    if (count == 64) {
        uint64_t same = 0;
        for (int q = 0; q < 4; ++q) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * q));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * q));
            const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(va, vb)));
            same |= static_cast<uint64_t>(bits) << (16 * q);
        }
        return ~same;
    }
#endif
    uint64_t mask = 0;
    for (size_t k = 0; k < count; ++k) {
        if (a[k] != b[k]) mask |= uint64_t{1} << k;
    }
    return mask;
}
