#include "platform/printer/printer_port_spooler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// The process group of the command that runs, for the ways out that cannot go
// through its Spooler (exit, a signal); 0 when none runs.
volatile sig_atomic_t g_running_group = 0;
bool g_exit_hook = false;
// The process that made itself the spoolers' subreaper (a forked child is not).
pid_t g_subreaper = 0;

void kill_running_at_exit() {
    spooler_kill_running();
}

// In the child, between fork and exec: only async-signal-safe calls. The
// shell, and the command it runs in its place (`exec`, or a single command),
// is killed when the program ends in a way that runs none of its own clean-up
// (SIGKILL, a crash); parent is the program's pid, seen before the fork, in
// case it ended before this could be asked for.
[[noreturn]] void run_command(int read_end, const char* command, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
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

// The program's own child processes, as the kernel lists them for its main
// thread: at most cap of them. Async-signal-safe. Empty where the kernel keeps
// no such list.
int list_children(pid_t* out, int cap) {
    char path[64] = "/proc/self/task/";
    int len = 16;
    char digits[16];
    int n = 0;
    for (pid_t p = getpid(); p > 0 && n < 16; p /= 10)
        digits[n++] = static_cast<char>('0' + p % 10);
    while (n > 0) path[len++] = digits[--n];
    for (const char* tail = "/children"; *tail;) path[len++] = *tail++;
    path[len] = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[1024];
    ssize_t got = 0;
    do {
        got = read(fd, text, sizeof text - 1);
    } while (got < 0 && errno == EINTR);
    close(fd);
    int count = 0;
    pid_t pid = 0;
    for (ssize_t i = 0; i < (got > 0 ? got : 0) + 1 && count < cap; ++i) {
        if (i < got && text[i] >= '0' && text[i] <= '9') {
            pid = pid * 10 + (text[i] - '0');
        } else if (pid > 0) {
            out[count++] = pid;
            pid = 0;
        }
    }
    return count;
}

// Kills and reaps every child of the program. The program starts no child but
// the spoolers' shells, and being their subreaper, it is the parent of whatever
// a spooler left running outside its process group (setsid, a daemon) once that
// one's parent has ended. A child killed here hands its own children to the
// program as it goes; they get the next round. One that does not go at once
// (stuck in the kernel) is reaped by a later call. Async-signal-safe.
void kill_strays() {
    constexpr int kRounds = 20;
    constexpr int kMost = 64;
    for (int round = 0; round < kRounds; ++round) {
        pid_t children[kMost];
        const int count = list_children(children, kMost);
        for (int i = 0; i < count; ++i) kill(children[i], SIGKILL);
        bool reaped_one = false;
        for (int i = 0; i < count; ++i) reaped_one = reaped_within(children[i], 1000) || reaped_one;
        if (!reaped_one) return;
    }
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
    kill_strays();
}

void close_input(Spooler* spooler) {
    if (spooler->fd >= 0) close(spooler->fd);
    spooler->fd = -1;
}

}  // namespace

int spooler_start(const char* command, Spooler* spooler) {
    // No job runs: what an earlier one left behind goes now.
    kill_strays();
    // What a spooler starts and leaves behind comes back to the program.
    if (g_subreaper != getpid() && prctl(PR_SET_CHILD_SUBREAPER, 1) == 0) g_subreaper = getpid();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return errno;
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        int err = errno;
        close(ends[0]);
        close(ends[1]);
        return err;
    }
    if (pid == 0) run_command(ends[0], command, parent);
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
    spooler->pid = -1;
    // The shell is reaped with what it left behind.
    kill_strays();
}

void spooler_kill_running() {
    const pid_t group = g_running_group;
    if (group > 0) {
        kill(-group, SIGKILL);
        kill(group, SIGKILL);
    }
    kill_strays();
}

}  // namespace platform
