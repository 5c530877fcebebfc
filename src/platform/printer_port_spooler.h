// A spooler command fed through a pipe: /bin/sh -c command with the pipe as its
// standard input and its output kept off the user's terminal. The command runs
// in a process group of its own, so that giving up a job ends all of it.
#pragma once
#include <sys/types.h>

namespace platform {

struct Spooler {
    int fd = -1;  // write end of the pipe, non-blocking
    pid_t pid = -1;
};

// Starts the command. Returns 0, or the errno that stopped it.
int spooler_start(const char* command, Spooler* spooler);
// Bytes written to the pipe that the command has not read yet.
int spooler_unread(const Spooler* spooler);
// True once the command has ended (it is then reaped).
bool spooler_ended(Spooler* spooler);
// Closes the pipe, so the command sees the end of its input, and waits up to
// timeout_ms for it to end. True when it has ended (and is reaped); false when it
// is still running, and then the call may be made again.
bool spooler_finish(Spooler* spooler, int timeout_ms);
// Ends the command and everything it started, closing the pipe first. A process
// that does not go at once is reaped later, at the next start.
void spooler_kill(Spooler* spooler);

}  // namespace platform
