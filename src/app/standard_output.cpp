/*
 * Checks both the flush and the stream's error flag, which remembers earlier failed writes.
 */
#include "app/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int finish_standard_output() {
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return 0;
    // Saved before fprintf can change it; 0 drops the reason.
    const int err = errno;
    std::fprintf(stderr, "secview: write error%s%s\n", err != 0 ? ": " : "",
                 err != 0 ? std::strerror(err) : "");
    return 2;
}
