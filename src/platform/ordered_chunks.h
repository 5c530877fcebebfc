// Work cut into chunks that worker threads make side by side and the calling
// thread takes in the order of the chunks: the batch scan's report and the
// export of records both write their output this way. The chunks' results
// lie in a ring of slots, one per thread of the run: chunk k is made into
// slot k % slots, and worker k % workers makes it once the caller has taken
// the chunk before it in that slot. A side that waits for a slot sleeps on
// the slot's counter until the other side moves it.
#pragma once
#include <cstdint>

#include "platform/workers.h"

namespace platform {

struct OrderedRun {
    int64_t chunks = 0;
    // Threads of the run, the calling thread included, and so slots of the
    // ring: 1 to kMaxWorkers. With 1 the caller makes each chunk itself.
    int threads = 1;
    // Makes chunk k into slot; on a worker, or on the caller when the worker
    // could not start.
    void (*make)(void* context, int64_t k, int slot) = nullptr;
    // Called on a worker after each chunk it made, while it would wait for the
    // caller anyway; may be null.
    void (*after_make)(void* context) = nullptr;
    // Takes chunk k from its slot on the calling thread, in order; false ends
    // the run there. threaded says whether any worker runs.
    bool (*take)(void* context, int64_t k, int slot, bool threaded) = nullptr;
    void* context = nullptr;
};

// Runs every chunk of run, or until take returns false; the workers have
// stopped when it returns.
void run_ordered(const OrderedRun& run);

}  // namespace platform
