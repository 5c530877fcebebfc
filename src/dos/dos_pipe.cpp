// Whether a pipe's reader has gone: the write end of a pipe or FIFO without a
// reader polls as an error.
#include <poll.h>

#include "dos/dos.h"

bool dos_reader_gone(int16_t handle) {
    if (handle < 3) return false;
    pollfd p{handle, POLLOUT, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLERR) != 0;
}
