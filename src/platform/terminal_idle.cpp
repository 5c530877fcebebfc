/*
 * Decides from the spacing of fruitless polls and the process's write count whether a program is
 * merely waiting for a key, and so how long its next poll may sleep.
 */
#include "platform/terminal_idle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {

void IdlePoller::restart(uint64_t now_us) {
    started_ = true;
    idle_ = false;
    window_start_ = now_us;
    writes_ = write_count_();
}

int IdlePoller::no_key(uint64_t now_us) {
    const bool worked = !started_ || now_us - last_poll_ > kWorkGapUs;
    last_poll_ = now_us;
    if (worked) {
        restart(now_us);
        return 0;
    }
    if (!idle_ && now_us - window_start_ < kSpinUs) return 0;
    if (write_count_() != writes_) {  // it prints or writes between polls
        restart(now_us);
        return 0;
    }
    idle_ = true;
    return kWaitMs;
}

int64_t process_write_count() {
    // -2 means not tried yet. A failed open leaves -1, so it is not repeated; a good descriptor
    // stays open and is read from offset 0 each time.
    static int fd = -2;
    if (fd == -2) fd = open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[512];
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return -1;
    text[n] = 0;
    const char* field = std::strstr(text, "syscw:");
    long long count = -1;
    if (!field || std::sscanf(field + 6, "%lld", &count) != 1) return -1;
    return count;
}

}  // namespace platform
