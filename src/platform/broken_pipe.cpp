/*
 * Sets the process-wide handling of SIGPIPE once, guarded by a static flag.
 */
#include "platform/broken_pipe.h"

#include <signal.h>

namespace platform {

void ignore_broken_pipe() {
    static bool done = false;
    if (!done) signal(SIGPIPE, SIG_IGN);
    done = true;
}

}  // namespace platform
