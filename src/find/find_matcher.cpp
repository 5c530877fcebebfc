// Anchor choice and the sixteen-at-a-time anchor test.
#include "find/find_matcher.h"

#include <cstring>

namespace {

using Lanes = uint8_t __attribute__((vector_size(16)));
constexpr size_t kLanes = 16;

Lanes splat(uint8_t b) {
    Lanes v;
    for (size_t i = 0; i < kLanes; ++i) v[i] = b;
    return v;
}

// The copy through memcpy lets p have any alignment, which the anchor test needs since its
// candidates start at any index.
Lanes load(const uint8_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A lane comparison leaves all ones or all zeros in each lane, so the two halves ORed together are
// nonzero exactly when some lane hit.
bool any_lane(Lanes v) {
    uint64_t half[2];
    std::memcpy(half, &v, sizeof half);
    return (half[0] | half[1]) != 0;
}

// How often a byte value turns up in ordinary files: zeros and FFh fill, blanks
// (ASCII and EBCDIC) and digits (both codes) pad records.
int commonness(uint8_t b) {
    if (b == 0x00) return 4;
    if (b == 0xFF) return 3;
    if (b == 0x20 || b == 0x40) return 2;
    if ((b >= '0' && b <= '9') || b >= 0xF0) return 1;
    return 0;
}

// Higher is a better anchor; negative for a byte that does not count.
int anchor_score(const FindPattern& p, int i) {
    if (p.mask[i] == 0) return -1;
    // Commonness takes off at most 4, so a whole byte scores 12 to 16 and a nibble 4 to 8: even a
    // 00h that counts whole beats the rarest nibble.
    return (p.mask[i] == 0xFF ? 16 : 8) - commonness(p.value[i]);
}

// The value and mask of each anchor, repeated in all sixteen lanes, with the anchors' offsets in
// the pattern. Built once per call of a match function, before its loop.
struct AnchorTest {
    Lanes v1, m1, v2, m2;
    size_t a1, a2;
};

AnchorTest anchor_test(const FindPlan& plan) {
    const FindPattern& p = *plan.pattern;
    AnchorTest t;
    t.a1 = static_cast<size_t>(plan.first_anchor);
    t.a2 = static_cast<size_t>(plan.second_anchor);
    t.v1 = splat(p.value[t.a1]);
    t.m1 = splat(p.mask[t.a1]);
    t.v2 = splat(p.value[t.a2]);
    t.m2 = splat(p.mask[t.a2]);
    return t;
}

// Lanes where both anchors fit, for the sixteen candidates from index i on.
Lanes anchor_lanes(const AnchorTest& t, const uint8_t* buffer, size_t i) {
    // Lane k belongs to the candidate i + k. The highest byte read is i + 15 plus the anchor's
    // offset, which stays inside the buffer the header asks for as long as all sixteen candidates
    // are in range.
    const Lanes x = load(buffer + i + t.a1);
    const Lanes y = load(buffer + i + t.a2);
    return reinterpret_cast<Lanes>(((x & t.m1) == t.v1) & ((y & t.m2) == t.v2));
}

}  // namespace

// The plan keeps a pointer to the pattern, not a copy, so the pattern must outlive the plan and
// stay unchanged while it is used.
FindPlan make_find_plan(const FindPattern& pattern) {
    FindPlan plan;
    plan.pattern = &pattern;
    int best = -1;
    for (int i = 0; i < pattern.length; ++i) {
        const int s = anchor_score(pattern, i);
        if (s > best) {
            best = s;
            plan.first_anchor = static_cast<int16_t>(i);
        }
    }
    if (best < 0) return plan;
    plan.has_anchor = true;
    plan.second_anchor = plan.first_anchor;
    // The second anchor is the best of the remaining bytes, and among equal scores the one
    // farthest from the first. For 41 42 43 all score 16: the first anchor is 0, then offset 1 is
    // taken and replaced by offset 2, being farther. When no other byte counts, the second stays
    // equal to the first.
    int second = -1, distance = -1;
    for (int i = 0; i < pattern.length; ++i) {
        if (i == plan.first_anchor) continue;
        const int s = anchor_score(pattern, i);
        const int d = i > plan.first_anchor ? i - plan.first_anchor : plan.first_anchor - i;
        if (s > second || (s == second && s >= 0 && d > distance)) {
            second = s;
            distance = d;
            if (s >= 0) plan.second_anchor = static_cast<int16_t>(i);
        }
    }
    return plan;
}

bool pattern_matches_at(const FindPattern& pattern, const uint8_t* bytes) {
    for (int i = 0; i < pattern.length; ++i) {
        if ((bytes[i] & pattern.mask[i]) != pattern.value[i]) return false;
    }
    return true;
}

int64_t match_forward(const FindPlan& plan, const uint8_t* buffer, size_t from, size_t to) {
    const FindPattern& p = *plan.pattern;
    if (from > to) return -1;
    if (!plan.has_anchor) return static_cast<int64_t>(from);  // every position matches
    const AnchorTest t = anchor_test(plan);
    size_t i = from;
    // Whole groups of sixteen only; the loop below takes the rest. With from 0 and to 19, one
    // group covers 0 to 15 and the single steps 16 to 19. When i has reached to + 1 the unsigned
    // sum comes to 0, which ends this loop too.
    for (; to - i + 1 >= kLanes; i += kLanes) {
        const Lanes hit = anchor_lanes(t, buffer, i);
        if (!any_lane(hit)) continue;
        // Lowest lane first, so that the earliest match is returned. A hit proves only the two
        // anchors, hence the full comparison.
        for (size_t k = 0; k < kLanes; ++k) {
            if (hit[k] && pattern_matches_at(p, buffer + i + k)) return static_cast<int64_t>(i + k);
        }
    }
    for (; i <= to; ++i) {
        if (pattern_matches_at(p, buffer + i)) return static_cast<int64_t>(i);
    }
    return -1;
}

int64_t match_backward(const FindPlan& plan, const uint8_t* buffer, size_t from, size_t to) {
    const FindPattern& p = *plan.pattern;
    if (from > to) return -1;
    if (!plan.has_anchor) return static_cast<int64_t>(to);
    const AnchorTest t = anchor_test(plan);
    // Candidates from..to, taken from the top sixteen at a time.
    size_t end = to + 1;  // one past the highest candidate left
    // With from 0 and to 19, end starts at 20: the group covers 4 to 19, and the loop below tries
    // 3 down to 0.
    while (end - from >= kLanes) {
        const size_t i = end - kLanes;
        const Lanes hit = anchor_lanes(t, buffer, i);
        if (any_lane(hit)) {
            for (size_t k = kLanes; k-- > 0;) {
                if (hit[k] && pattern_matches_at(p, buffer + i + k))
                    return static_cast<int64_t>(i + k);
            }
        }
        end = i;
    }
    // The test comes before the decrement, so end cannot wrap below zero when from is 0.
    while (end > from) {
        --end;
        if (pattern_matches_at(p, buffer + end)) return static_cast<int64_t>(end);
    }
    return -1;
}
