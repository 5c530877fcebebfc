// The worker threads over pthreads. A handover between the caller and a
// worker is an atomic word; the side that waits for it sleeps in the kernel on
// it (a futex) until the other side changes it and wakes it. The threads
// are detached and never joined, so a process that ends while workers wait for
// their next job ends cleanly: they simply stop.
#include "platform/workers.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace platform {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
                  std::atomic<uint32_t>::is_always_lock_free,
              "a futex is the atomic word itself");

void wait_while(const std::atomic<uint32_t>& word, uint32_t seen) {
    // The kernel compares the word with seen and sleeps only while they agree,
    // so a change just before the call is never missed.
    syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, nullptr,
            nullptr, 0);
}

void wake_all(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr,
            nullptr, 0);
}

namespace {

struct Worker {
    bool started = false;  // only the posting thread reads and writes it
    // Set by the post, cleared by the worker when the job has finished.
    std::atomic<uint32_t> busy{0};
    void (*job)(void*) = nullptr;
    void* context = nullptr;
};

Worker g_workers[kMaxWorkers];

void* worker_loop(void* arg) {
    Worker& w = *static_cast<Worker*>(arg);
    for (;;) {
        while (w.busy.load(std::memory_order_acquire) == 0) wait_while(w.busy, 0);
        w.job(w.context);
        w.busy.store(0, std::memory_order_release);
        wake_all(w.busy);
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
    if (w.busy.load() != 0) return false;
    w.job = job;
    w.context = context;
    if (!w.started) {
        // The thread reads job and context after it starts, so they are set.
        w.busy.store(1);
        w.started = start(w);
        if (!w.started) w.busy.store(0);
        return w.started;
    }
    w.busy.store(1, std::memory_order_release);
    wake_all(w.busy);
    return true;
}

void worker_wait(int worker) {
    if (worker < 0 || worker >= kMaxWorkers) return;
    Worker& w = g_workers[worker];
    while (w.busy.load(std::memory_order_acquire) != 0) wait_while(w.busy, 1);
}

}  // namespace platform
