/*
 * Stateless queries on stderr and the system's monotonic clock.
 */
#include "platform/progress_clock.h"

#include <time.h>
#include <unistd.h>

namespace platform {

bool stderr_is_terminal() {
    return isatty(STDERR_FILENO) != 0;
}

uint64_t monotonic_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Rounds down: 2 s and 1999999 ns give 2001.
    return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

}  // namespace platform
