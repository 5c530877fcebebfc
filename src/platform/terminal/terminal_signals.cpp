#include "platform/terminal/terminal_signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/printer/printer_port_spooler.h"
#include "platform/terminal/terminfo.h"

namespace platform {

namespace {

constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                            SIGABRT, SIGBUS,  SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

struct SavedTerminal {
    int fd;
    bool saved;
    termios modes;
};
SavedTerminal g_terminals[2] = {{STDIN_FILENO, false, {}}, {STDOUT_FILENO, false, {}}};
struct sigaction g_first[kSignalCount];
bool g_first_saved = false;

// The stop and continue signals, with their first dispositions.
constexpr int kJobSignals[] = {SIGTSTP, SIGCONT};
struct sigaction g_first_job[2];

char g_reset[512];
unsigned g_reset_len = 0;
char g_enter[512];
unsigned g_enter_len = 0;
// The program's own modes of stdin and stdout, put back when it continues.
SavedTerminal g_program[2] = {{STDIN_FILENO, false, {}}, {STDOUT_FILENO, false, {}}};
volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_repaint = 0;
volatile sig_atomic_t g_continued = 0;

void write_all(const char* data, unsigned len) {
    for (unsigned done = 0; done < len;) {
        const ssize_t n = write(STDOUT_FILENO, data + done, len - done);
        if (n > 0) {
            done += unsigned(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
}

// The modes first: once the shell's screen is back, a key typed at it reaches
// the shell's line (echoed, Enter as a newline), never the program's raw modes.
void restore_terminal() {
    for (const SavedTerminal& t : g_terminals)
        if (t.saved) tcsetattr(t.fd, TCSANOW, &t.modes);
    write_all(g_reset, g_reset_len);
}

// Installed without SA_RESTART: the wait for a key comes back, and draws.
void catch_signal(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void on_continue(int) {
    const int saved_errno = errno;
    if (g_armed) {
        for (const SavedTerminal& t : g_program)
            if (t.saved) tcsetattr(t.fd, TCSADRAIN, &t.modes);
        write_all(g_enter, g_enter_len);
        g_repaint = 1;
    }
    g_continued = 1;
    errno = saved_errno;
}

// The terminal as the shell had it, then the stop itself; the program goes on
// here once continued (on_continue has run by then), or at once where the
// kernel drops the stop (a process group no shell controls).
void on_stop(int) {
    const int saved_errno = errno;
    if (g_armed) restore_terminal();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    g_continued = 0;
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    if (!g_continued) on_continue(SIGCONT);
    if (g_armed) catch_signal(SIGTSTP, on_stop);
    errno = saved_errno;
}

void on_signal(int sig) {
    const int saved_errno = errno;
    if (g_armed) {
        g_armed = 0;
        restore_terminal();
    }
    // A spooler's processes run in a group of their own: they go with the program.
    spooler_kill_running();
    // The default action, once the handler returns and the signal is unblocked.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
    errno = saved_errno;
}

}  // namespace

void terminal_save_state() {
    for (SavedTerminal& t : g_terminals) t.saved = tcgetattr(t.fd, &t.modes) == 0;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], nullptr, &g_first[i]);
    for (int i = 0; i < 2; ++i) sigaction(kJobSignals[i], nullptr, &g_first_job[i]);
    g_first_saved = true;
}

void terminal_arm_signals(const char* reset, const char* enter) {
    g_reset_len = 0;
    g_reset_len = append_terminfo(g_reset, 0, sizeof g_reset, reset);
    g_enter_len = 0;
    g_enter_len = append_terminfo(g_enter, 0, sizeof g_enter, enter);
    for (SavedTerminal& t : g_program) t.saved = tcgetattr(t.fd, &t.modes) == 0;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) sigaddset(&sa.sa_mask, sig);
    for (int i = 0; i < kSignalCount; ++i) {
        // A signal the user's shell ignores (nohup) stays ignored.
        if (g_first_saved && g_first[i].sa_handler == SIG_IGN) continue;
        sigaction(kSignals[i], &sa, nullptr);
    }
    // curses has its own stop handler, which leaves the screen blank on
    // continuing; this one takes its place.
    if (!g_first_saved || g_first_job[0].sa_handler != SIG_IGN) catch_signal(SIGTSTP, on_stop);
    catch_signal(SIGCONT, on_continue);
    g_repaint = 0;
    g_armed = 1;
}

void terminal_disarm_signals() {
    g_armed = 0;
    if (!g_first_saved) return;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_first[i], nullptr);
    for (int i = 0; i < 2; ++i) sigaction(kJobSignals[i], &g_first_job[i], nullptr);
}

bool terminal_take_repaint() {
    if (!g_repaint) return false;
    g_repaint = 0;
    return true;
}

}  // namespace platform
