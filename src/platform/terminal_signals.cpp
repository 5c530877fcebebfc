/*
 * Puts the terminal back as it was when a fatal signal ends the program. terminal_save_state has
 * to come first, to record the terminal modes and signal actions; terminal_arm_signals then stores
 * the reset text and installs on_signal, and terminal_disarm_signals puts the recorded actions
 * back. restore_terminal works from static data prepared beforehand and needs only write and
 * tcsetattr, which are async-signal-safe.
 */
#include "platform/terminal_signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/printer_port_spooler.h"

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

char g_reset[512];
unsigned g_reset_len = 0;
volatile sig_atomic_t g_armed = 0;

void restore_terminal() {
    for (unsigned done = 0; done < g_reset_len;) {
        const ssize_t n = write(STDOUT_FILENO, g_reset + done, g_reset_len - done);
        if (n > 0) {
            done += unsigned(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Another failure ends the writing, but the saved modes are still put back below.
            break;
        }
    }
    for (const SavedTerminal& t : g_terminals)
        if (t.saved) tcsetattr(t.fd, TCSANOW, &t.modes);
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
    // A descriptor that is no terminal fails here, and the restore then leaves it alone.
    for (SavedTerminal& t : g_terminals) t.saved = tcgetattr(t.fd, &t.modes) == 0;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], nullptr, &g_first[i]);
    g_first_saved = true;
}

void terminal_arm_signals(const char* reset) {
    g_reset_len = 0;
    g_reset_len = append_terminfo(g_reset, 0, sizeof g_reset, reset);
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) sigaddset(&sa.sa_mask, sig);
    for (int i = 0; i < kSignalCount; ++i) {
        // A signal the user's shell ignores (nohup) stays ignored.
        if (g_first_saved && g_first[i].sa_handler == SIG_IGN) continue;
        sigaction(kSignals[i], &sa, nullptr);
    }
    // Set last, once the reset text is complete, since on_signal writes that text only when this
    // is set.
    g_armed = 1;
}

void terminal_disarm_signals() {
    g_armed = 0;
    if (!g_first_saved) return;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_first[i], nullptr);
}

// Copies s behind the first len bytes and drops padding marks, so "\033[m$<5>" adds 3 bytes. A
// text that does not fit whole in cap with its closing zero gives len back, which leaves the part
// already copied uncounted.
unsigned append_terminfo(char* out, unsigned len, unsigned cap, const char* s) {
    if (!s) return len;
    unsigned n = len;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        if (n + 1 >= cap) return len;
        out[n++] = *p;
    }
    out[n] = 0;
    return n;
}

}  // namespace platform
