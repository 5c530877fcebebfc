// The lanes are compared whole; only the lane where the answer lies is
// looked into, through its two 64-bit halves.
#include "compare/compare_bytes.h"

#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "lane order assumes little-endian");

namespace {

using Lanes = uint8_t __attribute__((vector_size(16)));
constexpr size_t kLanes = 16;

Lanes load(const uint8_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Lanes that are not zero where the bytes differ (want_difference) or are
// equal (else).
Lanes flagged(const uint8_t* a, const uint8_t* b, bool want_difference) {
    const Lanes x = load(a) ^ load(b);
    if (want_difference) return x;
    return reinterpret_cast<Lanes>(x == 0);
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

// The last lane set, or kLanes.
size_t last_lane(Lanes v) {
    const Halves h = halves(v);
    if (h.high != 0) return 15 - static_cast<size_t>(__builtin_clzll(h.high)) / 8;
    if (h.low != 0) return 7 - static_cast<size_t>(__builtin_clzll(h.low)) / 8;
    return kLanes;
}

bool flag_at(const uint8_t* a, const uint8_t* b, size_t i, bool want_difference) {
    return (a[i] != b[i]) == want_difference;
}

size_t first_flag(const uint8_t* a, const uint8_t* b, size_t from, size_t to,
                  bool want_difference) {
    size_t i = from;
    // Four lanes a round: a block of equal bytes costs one test per 64 bytes.
    while (to - i >= 4 * kLanes) {
        const Lanes v0 = flagged(a + i, b + i, want_difference);
        const Lanes v1 = flagged(a + i + kLanes, b + i + kLanes, want_difference);
        const Lanes v2 = flagged(a + i + 2 * kLanes, b + i + 2 * kLanes, want_difference);
        const Lanes v3 = flagged(a + i + 3 * kLanes, b + i + 3 * kLanes, want_difference);
        const Halves any = halves(v0 | v1 | v2 | v3);
        if ((any.low | any.high) != 0) break;
        i += 4 * kLanes;
    }
    while (to - i >= kLanes) {
        const size_t lane = first_lane(flagged(a + i, b + i, want_difference));
        if (lane < kLanes) return i + lane;
        i += kLanes;
    }
    for (; i < to; ++i) {
        if (flag_at(a, b, i, want_difference)) return i;
    }
    return to;
}

size_t last_flag(const uint8_t* a, const uint8_t* b, size_t from, size_t to, bool want_difference) {
    size_t end = to;
    while (end - from >= kLanes) {
        const size_t lane = last_lane(flagged(a + end - kLanes, b + end - kLanes, want_difference));
        if (lane < kLanes) return end - kLanes + lane;
        end -= kLanes;
    }
    while (end > from) {
        --end;
        if (flag_at(a, b, end, want_difference)) return end;
    }
    return to;
}

}  // namespace

size_t first_difference(const uint8_t* a, const uint8_t* b, size_t from, size_t to) {
    return first_flag(a, b, from, to, true);
}

size_t first_sameness(const uint8_t* a, const uint8_t* b, size_t from, size_t to) {
    return first_flag(a, b, from, to, false);
}

size_t last_difference(const uint8_t* a, const uint8_t* b, size_t from, size_t to) {
    return last_flag(a, b, from, to, true);
}

size_t last_sameness(const uint8_t* a, const uint8_t* b, size_t from, size_t to) {
    return last_flag(a, b, from, to, false);
}
