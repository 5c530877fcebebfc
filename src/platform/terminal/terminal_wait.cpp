/*
 * Asks a KeySource for a key, drawing the screen only when none is waiting, and judges after a
 * fruitless read whether the input can still deliver one.
 */
#include "platform/terminal/terminal_wait.h"

#include <poll.h>

#include <cerrno>

namespace platform {

bool input_gone(int fd, int read_errno) {
    if (read_errno == EIO || read_errno == EBADF || read_errno == ENXIO) return true;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return errno != EINTR && errno != EAGAIN;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool look_for_key(KeySource& in) {
    if (!in.has_key()) in.take_input(0);
    if (in.has_key()) return true;
    in.present();
    return false;
}

bool wait_for_key(KeySource& in, int timeout_ms) {
    if (look_for_key(in)) return true;
    const uint64_t deadline = timeout_ms < 0 ? 0 : in.now_ms() + uint64_t(timeout_ms);
    for (;;) {
        int wait_ms = -1;
        if (timeout_ms >= 0) {
            // Worked out anew each round, so input that is no key does not prolong the wait: of
            // 500 ms with 200 gone, 300 remain.
            const uint64_t now = in.now_ms();
            if (now >= deadline) return false;
            wait_ms = int(deadline - now);
        }
        in.take_input(wait_ms);
        if (in.has_key()) return true;
        in.present();  // what came was no key: a resize, say
    }
}

}  // namespace platform
