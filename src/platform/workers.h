// Worker threads for work that splits into independent jobs. Each worker is
// one thread, started the first time a job is posted to it and kept for the
// rest of the process; it runs one job at a time.
#pragma once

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

}  // namespace platform
