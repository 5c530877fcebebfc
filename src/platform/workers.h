// Worker threads for work that splits into independent jobs. Each worker is
// one thread, started the first time a job is posted to it and kept for the
// rest of the process; it runs one job at a time.
#pragma once
#include <atomic>
#include <cstdint>

namespace platform {

constexpr int kMaxWorkers = 8;

// The threads the machine runs at once, at least 1.
int hardware_threads();

// Runs job(context) on worker `worker` (0 to kMaxWorkers - 1), which must be
// idle: every post is followed by one worker_wait before the next post to the
// same worker. Returns false, having run nothing, when the worker's thread
// cannot be started; the caller then does the job itself.
bool worker_post(int worker, void (*job)(void*), void* context);

// Waits until the job posted to worker has finished. Everything the job wrote
// is then visible to the caller, and what the caller wrote before the post was
// visible to the job.
void worker_wait(int worker);

// A word that threads hand over by: wait_while sleeps in the kernel while word
// holds seen (returning at once when it does not, and now and then for no
// reason: callers look again); wake_all, after word was changed, wakes every
// thread that sleeps on it.
void wait_while(const std::atomic<uint32_t>& word, uint32_t seen);
void wake_all(std::atomic<uint32_t>& word);

}  // namespace platform
