// The worker threads over pthreads. A handover between the caller and a
// worker is a flag. The side that waits for it spins a moment, then naps in
// short sleeps of its own for a while, and only then sleeps until the other
// side wakes it: waking a sleeping thread costs the waker a system call and an
// interrupt to the sleeper's processor, which on a virtual machine is dearer
// than formatting a chunk, so while jobs come in quick succession nobody has
// to be woken. The mutexes and condition
// variables are static and never destroyed, so a process that ends while
// workers wait for their next job ends cleanly: the threads are detached and
// simply stop.
#include "platform/workers.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

// How long a waiting side spins (the caller, which has nothing else to do,
// longer than a worker), and how long it naps and how often it looks, before
// it sleeps until woken.
constexpr long kWorkerSpinNanoseconds = 20'000;
constexpr long kCallerSpinNanoseconds = 500'000;
constexpr long kNapNanoseconds = 50'000;
constexpr long kNappingNanoseconds = 5'000'000;

struct Worker {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
    bool started = false;  // only the posting thread reads and writes it
    // Set by the post, cleared by the worker when the job has finished.
    std::atomic<bool> busy{false};
    // Which side sleeps on `changed`, so that the other knows to signal.
    std::atomic<bool> worker_sleeps{false};
    std::atomic<bool> caller_sleeps{false};
    void (*job)(void*) = nullptr;
    void* context = nullptr;
};

Worker g_workers[kMaxWorkers];

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

long monotonic_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000L + t.tv_nsec;
}

// Spins, then naps, until busy reads as want, for the times above at most.
// True when it did.
bool spin_until(const std::atomic<bool>& busy, bool want, long spin_ns) {
    const long start = monotonic_ns();
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (busy.load(std::memory_order_acquire) == want) return true;
            cpu_relax();
        }
        if (monotonic_ns() - start > spin_ns) break;
    }
    const timespec nap{0, kNapNanoseconds};
    for (long napped = 0; napped < kNappingNanoseconds; napped += kNapNanoseconds) {
        nanosleep(&nap, nullptr);
        if (busy.load(std::memory_order_acquire) == want) return true;
    }
    return false;
}

// Sleeps until busy reads as want; sleeps is the flag that says so to the
// other side, which signals `changed` when it sees it after changing busy.
void sleep_until(Worker& w, const std::atomic<bool>& busy, bool want, std::atomic<bool>& sleeps) {
    pthread_mutex_lock(&w.lock);
    sleeps.store(true);
    while (busy.load() != want) pthread_cond_wait(&w.changed, &w.lock);
    sleeps.store(false);
    pthread_mutex_unlock(&w.lock);
}

void wake(Worker& w, const std::atomic<bool>& sleeps) {
    if (!sleeps.load()) return;
    pthread_mutex_lock(&w.lock);
    pthread_cond_broadcast(&w.changed);
    pthread_mutex_unlock(&w.lock);
}

void* worker_loop(void* arg) {
    Worker& w = *static_cast<Worker*>(arg);
    for (;;) {
        if (!spin_until(w.busy, true, kWorkerSpinNanoseconds))
            sleep_until(w, w.busy, true, w.worker_sleeps);
        w.job(w.context);
        w.busy.store(false);
        wake(w, w.caller_sleeps);
    }
    return nullptr;
}

bool start(Worker& w) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool ok = pthread_create(&thread, &attr, worker_loop, &w) == 0;
    pthread_attr_destroy(&attr);
    return ok;
}

}  // namespace

int hardware_threads() {
    // The processors this process may run on, which a CPU set may limit.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : n > 4096 ? 4096 : static_cast<int>(n);
}

bool worker_post(int worker, void (*job)(void*), void* context) {
    if (worker < 0 || worker >= kMaxWorkers || job == nullptr) return false;
    Worker& w = g_workers[worker];
    if (w.busy.load()) return false;
    w.job = job;
    w.context = context;
    if (!w.started) {
        // The thread reads job and context after it starts, so they are set.
        w.busy.store(true);
        w.started = start(w);
        if (!w.started) w.busy.store(false);
        return w.started;
    }
    w.busy.store(true);
    wake(w, w.worker_sleeps);
    return true;
}

void worker_wait(int worker) {
    if (worker < 0 || worker >= kMaxWorkers) return;
    Worker& w = g_workers[worker];
    if (!spin_until(w.busy, false, kCallerSpinNanoseconds))
        sleep_until(w, w.busy, false, w.caller_sleeps);
}

}  // namespace platform
