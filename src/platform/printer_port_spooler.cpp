#include "platform/printer_port_spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void run_command(int read_end, const char* command) {
    signal(SIGPIPE, SIG_DFL);
    dup2(read_end, STDIN_FILENO);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
    }
    close_range(3, ~0U, 0);
    execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

int spooler_start(const char* command, Spooler* spooler) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return errno;
    pid_t pid = fork();
    if (pid < 0) {
        int err = errno;
        close(ends[0]);
        close(ends[1]);
        return err;
    }
    if (pid == 0) run_command(ends[0], command);
    close(ends[0]);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    spooler->fd = ends[1];
    spooler->pid = pid;
    return 0;
}

int spooler_unread(const Spooler* spooler) {
    int unread = 0;
    if (spooler->fd < 0 || ioctl(spooler->fd, FIONREAD, &unread) != 0) return 0;
    return unread;
}

bool spooler_ended(Spooler* spooler) {
    if (spooler->pid < 0) return true;
    int status = 0;
    if (waitpid(spooler->pid, &status, WNOHANG) == 0) return false;
    spooler->pid = -1;
    return true;
}

void spooler_finish(Spooler* spooler) {
    if (spooler->fd >= 0) close(spooler->fd);
    spooler->fd = -1;
    if (spooler->pid >= 0) {
        int status = 0;
        while (waitpid(spooler->pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    spooler->pid = -1;
}

}  // namespace platform
