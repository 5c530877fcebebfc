#include "platform/removed_on_signal.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// A few files at once (an export's output and its list of bad fields). Each
// name is written while its slot's named is false, so a handler on any thread
// sees a whole name or none.
constexpr int kSlots = 4;
struct Slot {
    char path[PATH_MAX];
    std::atomic<bool> named;
};
Slot g_slots[kSlots];
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction g_before[kSignalCount];
bool g_installed[kSignalCount] = {};

int signal_index(int sig) {
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig) return i;
    return -1;
}

void end_by(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // Blocked while the handler runs: it ends the program once the handler
    // returns.
    raise(sig);
}

void on_terminate(int sig, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    for (Slot& slot : g_slots)
        if (slot.named.exchange(false)) unlink(slot.path);
    const int i = signal_index(sig);
    if (i >= 0 && (g_before[i].sa_flags & SA_SIGINFO) != 0) {
        g_before[i].sa_sigaction(sig, info, context);
    } else if (i >= 0 && g_before[i].sa_handler != SIG_DFL && g_before[i].sa_handler != SIG_IGN) {
        g_before[i].sa_handler(sig);
    }
    // Whatever ran before, the signal ends the program as it would have
    // without the file.
    end_by(sig);
    errno = saved_errno;
}

void install() {
    struct sigaction sa {};
    sa.sa_sigaction = on_terminate;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) sigaddset(&sa.sa_mask, sig);
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_installed[i]) continue;
        if (sigaction(kSignals[i], nullptr, &g_before[i]) != 0) continue;
        if (!(g_before[i].sa_flags & SA_SIGINFO) && g_before[i].sa_handler == SIG_IGN) continue;
        g_installed[i] = sigaction(kSignals[i], &sa, nullptr) == 0;
    }
}

void uninstall() {
    for (int i = 0; i < kSignalCount; ++i) {
        if (g_installed[i]) sigaction(kSignals[i], &g_before[i], nullptr);
        g_installed[i] = false;
    }
}

}  // namespace

bool remove_on_signal(const char* path) {
    const size_t n = std::strlen(path);
    if (n >= PATH_MAX) return false;
    // The slot of the same name, or a free one.
    Slot* free = nullptr;
    for (Slot& slot : g_slots) {
        if (slot.named && std::strcmp(slot.path, path) == 0) return true;
        if (!slot.named && free == nullptr) free = &slot;
    }
    if (free == nullptr) return false;
    std::memcpy(free->path, path, n + 1);
    install();
    free->named = true;
    return true;
}

void keep_on_signal(const char* path) {
    bool any = false;
    for (Slot& slot : g_slots) {
        if (slot.named && std::strcmp(path, slot.path) == 0) slot.named = false;
        any = any || slot.named;
    }
    if (!any) uninstall();
}

}  // namespace platform
