// A spooler command fed through a pipe: /bin/sh -c command with the pipe as its
// standard input and its output kept off the user's terminal. The command runs
// in a process group of its own, so that ending a job ends all of it: whatever the
// command left running when its shell ended goes with the shell. What leaves the
// group (setsid, a daemon) comes to the program, the spoolers' subreaper, when
// its parent ends, and goes too: the program starts no other child processes.
#pragma once
#include <sys/types.h>

namespace platform {

struct Spooler {
    int fd = -1;          // write end of the pipe, non-blocking
    pid_t pid = -1;       // the shell, until it has ended and been reaped
    int wait_status = 0;  // the shell's, once it has ended
};

// Starts the command. Returns 0, or the errno that stopped it.
int spooler_start(const char* command, Spooler* spooler);
// Bytes written to the pipe that the command has not read yet.
int spooler_unread(const Spooler* spooler);
// True once the command has ended: its process group is then killed and its
// shell reaped.
bool spooler_ended(Spooler* spooler);
// True when the command that ended did so with a status other than 0, or was
// killed by a signal.
bool spooler_failed(const Spooler* spooler);
// Closes the pipe, so the command sees the end of its input, and waits up to
// timeout_ms for it to end. True when it has ended (as spooler_ended); false when
// it is still running, and then the call may be made again.
bool spooler_finish(Spooler* spooler, int timeout_ms);
// Ends the command and everything it started, closing the pipe first. A process
// that does not go at once is reaped later, at the next start.
void spooler_kill(Spooler* spooler);
// Kills the process group of the command that is running, if one is: for the
// program's way out by a signal. Async-signal-safe. A normal exit does it by
// itself.
void spooler_kill_running();

}  // namespace platform
