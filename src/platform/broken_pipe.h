// Writes to a pipe whose reader has gone (a spooler that died, `| head` that
// ended) fail with EPIPE, shown like any write error, instead of the signal
// that would end the program.
#pragma once

namespace platform {

// Ignores SIGPIPE from the first call on; later calls do nothing.
void ignore_broken_pipe();

}  // namespace platform
