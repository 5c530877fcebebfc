// What a progress line on stderr needs: whether stderr is a terminal, and a
// monotonic clock.
#pragma once
#include <cstdint>

namespace platform {

bool stderr_is_terminal();
// Milliseconds of a monotonic clock.
uint64_t monotonic_ms();

}  // namespace platform
