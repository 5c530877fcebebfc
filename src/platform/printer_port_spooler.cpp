#include "platform/printer_port_spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// Spoolers that were killed but had not gone yet when they were given up.
constexpr int kLeftovers = 16;
pid_t g_leftovers[kLeftovers] = {};
int g_leftover_count = 0;

// The process group of the command that runs, for the ways out that cannot go
// through its Spooler (exit, a signal); 0 when none runs.
volatile sig_atomic_t g_running_group = 0;
bool g_exit_hook = false;

void kill_running_at_exit() {
    spooler_kill_running();
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void run_command(int read_end, const char* command) {
    signal(SIGPIPE, SIG_DFL);
    setpgid(0, 0);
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

bool reaped(pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR) r = waitpid(pid, &status, WNOHANG);
    return r != 0;  // ended, or not ours to wait for any more
}

enum class Shell { Running, Ended, Gone };

// Whether the shell still runs. One that has ended is left a zombie: its pid
// names the process group, and no other process can take that number while the
// zombie holds it. Gone: not ours to wait for (reaped elsewhere, SIGCHLD ignored).
Shell look_at_shell(pid_t pid) {
    siginfo_t info{};
    int r = 0;
    do {
        r = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return Shell::Gone;
    return info.si_pid != 0 ? Shell::Ended : Shell::Running;
}

// The shell has ended: what it left running in its group is killed while the
// zombie still holds the group's number, then the shell is reaped and its status
// kept. A shell that is gone leaves no status, and counts as a success.
void end_group(Spooler* spooler, Shell shell) {
    int status = 0;
    if (shell == Shell::Ended) {
        kill(-spooler->pid, SIGKILL);
        pid_t r = 0;
        do {
            r = waitpid(spooler->pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r != spooler->pid) status = 0;
    }
    spooler->wait_status = status;
    if (g_running_group == spooler->pid) g_running_group = 0;
    spooler->pid = -1;
}

void pause_ms(int ms) {
    timespec pause{0, ms * 1000L * 1000L};
    nanosleep(&pause, nullptr);
}

// Waits up to timeout_ms for pid to end, looking every few milliseconds.
bool reaped_within(pid_t pid, int timeout_ms) {
    for (int waited = 0;; waited += 5) {
        if (reaped(pid)) return true;
        if (waited >= timeout_ms) return false;
        pause_ms(5);
    }
}

void reap_leftovers() {
    for (int i = 0; i < g_leftover_count;) {
        if (reaped(g_leftovers[i])) {
            g_leftovers[i] = g_leftovers[--g_leftover_count];
        } else {
            ++i;
        }
    }
}

void close_input(Spooler* spooler) {
    if (spooler->fd >= 0) close(spooler->fd);
    spooler->fd = -1;
}

}  // namespace

int spooler_start(const char* command, Spooler* spooler) {
    reap_leftovers();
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
    // Also here, so that the group exists whichever side runs first.
    setpgid(pid, pid);
    close(ends[0]);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    spooler->fd = ends[1];
    spooler->pid = pid;
    spooler->wait_status = 0;
    g_running_group = pid;
    if (!g_exit_hook) g_exit_hook = std::atexit(kill_running_at_exit) == 0;
    return 0;
}

int spooler_unread(const Spooler* spooler) {
    int unread = 0;
    if (spooler->fd < 0 || ioctl(spooler->fd, FIONREAD, &unread) != 0) return 0;
    return unread;
}

bool spooler_ended(Spooler* spooler) {
    if (spooler->pid < 0) return true;
    const Shell shell = look_at_shell(spooler->pid);
    if (shell == Shell::Running) return false;
    end_group(spooler, shell);
    return true;
}

bool spooler_failed(const Spooler* spooler) {
    const int s = spooler->wait_status;
    return WIFSIGNALED(s) || (WIFEXITED(s) && WEXITSTATUS(s) != 0);
}

bool spooler_finish(Spooler* spooler, int timeout_ms) {
    close_input(spooler);
    for (int waited = 0;; waited += 5) {
        if (spooler_ended(spooler)) return true;
        if (waited >= timeout_ms) return false;
        pause_ms(5);
    }
}

void spooler_kill(Spooler* spooler) {
    close_input(spooler);
    if (spooler->pid < 0) return;
    // The group first, then the command itself in case it left the group.
    kill(-spooler->pid, SIGKILL);
    kill(spooler->pid, SIGKILL);
    if (g_running_group == spooler->pid) g_running_group = 0;
    if (!reaped_within(spooler->pid, 2000) && g_leftover_count < kLeftovers)
        g_leftovers[g_leftover_count++] = spooler->pid;
    spooler->pid = -1;
}

void spooler_kill_running() {
    const pid_t group = g_running_group;
    if (group <= 0) return;
    kill(-group, SIGKILL);
    kill(group, SIGKILL);
}

}  // namespace platform
