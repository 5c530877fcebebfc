// The ring of an ordered run. Each slot has two counters, a chunk's turn in
// it (1 for the first chunk there, 2 for the next, ...): the turn of the last
// chunk made into it and of the last chunk taken from it. They wrap; only
// equality is asked.
#include "platform/ordered_chunks.h"

#include <atomic>

namespace platform {

namespace {

using Turn = uint32_t;

struct Slot {
    std::atomic<Turn> made{0};
    std::atomic<Turn> taken{0};
};

struct Ring {
    const OrderedRun* run = nullptr;
    int slots = 1;
    int workers = 0;
    bool started[kMaxWorkers] = {};
    std::atomic<bool> stop{false};  // the caller has ended the run
    Slot slot[kMaxWorkers];

    Turn turn_of(int64_t k) const { return static_cast<Turn>(k / slots + 1); }
    Slot& slot_of(int64_t k) { return slot[k % slots]; }
};

Ring g_ring;

struct Share {
    Ring* ring;
    int worker;
};
Share g_shares[kMaxWorkers];

// A worker's job: makes its chunks in turn, each once the caller has taken
// the chunk before it in the slot.
void make_share(void* context) {
    const Share& share = *static_cast<Share*>(context);
    Ring& r = *share.ring;
    const OrderedRun& run = *r.run;
    for (int64_t k = share.worker; k < run.chunks; k += r.workers) {
        Slot& s = r.slot_of(k);
        const Turn turn = r.turn_of(k);
        for (;;) {
            if (r.stop.load(std::memory_order_acquire)) return;
            const Turn seen = s.taken.load(std::memory_order_acquire);
            if (seen == turn - 1) break;
            wait_while(s.taken, seen);
        }
        run.make(run.context, k, static_cast<int>(k % r.slots));
        s.made.store(turn, std::memory_order_release);
        wake_all(s.made);
        if (run.after_make != nullptr) run.after_make(run.context);
    }
}

// Waits until chunk k is made in its slot, or makes it here when its worker
// does not run.
void await_chunk(Ring& r, int64_t k) {
    if (r.workers == 0 || !r.started[k % r.workers]) {
        r.run->make(r.run->context, k, static_cast<int>(k % r.slots));
        return;
    }
    const Slot& s = r.slot_of(k);
    const Turn turn = r.turn_of(k);
    for (Turn seen; (seen = s.made.load(std::memory_order_acquire)) != turn;)
        wait_while(s.made, seen);
}

// Ends the run for its workers and waits until they have stopped: every
// slot's counter moves, so that a worker waiting on one wakes and sees stop.
void end_run(Ring& r) {
    r.stop.store(true, std::memory_order_release);
    for (int s = 0; s < r.slots; ++s) {
        r.slot[s].taken.fetch_add(1, std::memory_order_release);
        wake_all(r.slot[s].taken);
    }
    for (int w = 0; w < r.workers; ++w)
        if (r.started[w]) worker_wait(w);
}

}  // namespace

void run_ordered(const OrderedRun& run) {
    Ring& r = g_ring;
    r.run = &run;
    r.slots = run.threads < 1 ? 1 : run.threads > kMaxWorkers ? kMaxWorkers : run.threads;
    r.workers = static_cast<int>(r.slots - 1 < run.chunks ? r.slots - 1 : run.chunks);
    r.stop.store(false);
    for (int s = 0; s < r.slots; ++s) {
        r.slot[s].made.store(0);
        r.slot[s].taken.store(0);
    }
    bool threaded = false;
    for (int w = 0; w < r.workers; ++w) {
        g_shares[w] = {&r, w};
        r.started[w] = worker_post(w, make_share, &g_shares[w]);
        threaded = threaded || r.started[w];
    }
    for (int64_t k = 0; k < run.chunks; ++k) {
        await_chunk(r, k);
        if (!run.take(run.context, k, static_cast<int>(k % r.slots), threaded)) break;
        Slot& s = r.slot_of(k);
        s.taken.store(r.turn_of(k), std::memory_order_release);
        wake_all(s.taken);
    }
    // Workers still making chunks after the end stop at their next one.
    end_run(r);
}

}  // namespace platform
