// The marks of overdrawn rows, one bit a row in the screen's state.
#include "screen/overdrawn.h"

#include "platform/video.h"
#include "screen/screen.h"

namespace {

// The bits of rows first to last, both kept to the screen.
uint32_t row_bits(int16_t first, int16_t last) {
    if (first < 1) first = 1;
    if (last > platform::kRows) last = static_cast<int16_t>(platform::kRows);
    uint32_t bits = 0;
    for (int16_t row = first; row <= last; ++row) bits |= 1u << (row - 1);
    return bits;
}

}  // namespace

void mark_rows_overdrawn(int16_t first, int16_t last) {
    screen.overdrawn_rows |= row_bits(first, last);
}

bool take_overdrawn_rows(int16_t first, int16_t last) {
    const uint32_t bits = row_bits(first, last);
    const bool marked = (screen.overdrawn_rows & bits) != 0;
    screen.overdrawn_rows &= ~bits;
    return marked;
}
