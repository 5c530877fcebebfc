// The compare in shares: each share is one job, on a worker or on the calling
// thread, that reads both files a block at a time, finds the runs that start
// in it (following the last one past its end) and puts them into its own
// buffer. A run that goes on from before the share belongs to the share
// before, which follows it. When the buffer fills, the job stops before the
// run it cannot put, and the caller posts the rest of the share again.
#include "compare/compare_engine.h"

#include <cstdint>

#include "compare/compare_bytes.h"
#include "dos/dos.h"
#include "dos/dos_holes.h"
#include "platform/workers.h"

namespace {

constexpr size_t kOutBytes = 256 << 10;
// The smallest share that dense runs make.
constexpr int64_t kLeastShare = 64 << 10;

// What one file is at an offset, as far as its holes were asked.
// Zero-initialized (empty: no pos lies in [0, 0)), so that the large shares
// holding two of them stay out of the program file.
struct Extent {
    int64_t from = 0;  // [from, to) is all data or all hole
    int64_t to = 0;
    bool data = false;
};

struct Share {
    const ComparePair* pair = nullptr;
    const CompareLister* lister = nullptr;
    int64_t from = 0, to = 0;  // the runs that start here
    int64_t limit = 0;         // the shorter file's end, where a run stops
    bool first_only = false;
    // Results.
    int64_t reached = 0;  // to, or the run that found no room
    size_t used = 0;
    int64_t runs = 0, bytes = 0;
    bool failed = false, in_other = false;
    int64_t failed_at = 0;  // where the read failed, with failed
    int16_t error = 0;
    int sys_error = 0;
    Extent file_extent, other_extent;
    uint8_t a[kCompareBlockBytes] = {};
    uint8_t b[kCompareBlockBytes] = {};
    char out[kOutBytes] = {};
};

constinit Share g_shares[platform::kMaxWorkers];

int64_t block_bytes() {
    const int32_t n = compare_settings.block_bytes;
    return n > 0 && n < kCompareBlockBytes ? n : kCompareBlockBytes;
}

int64_t share_bytes() {
    const int64_t n = compare_settings.share_bytes;
    return n > 0 ? n : kCompareShareBytes;
}

// Where the file's extent that holds pos ends, and whether it is data.
const Extent& extent_at(int16_t handle, int64_t size, int64_t pos, Extent& e) {
    if (pos >= e.from && pos < e.to) return e;
    const int64_t data = dos_data_from(handle, pos, size);
    e.from = pos;
    e.data = data == pos;
    e.to = e.data ? dos_hole_from(handle, pos, size) : data;
    if (e.to <= pos) e.to = pos + 1;
    return e;
}

// The end of the range from pos on that is a hole in both files, or pos.
int64_t both_hole_end(Share& s, int64_t pos) {
    const ComparePair& p = *s.pair;
    const Extent& f = extent_at(p.file, p.file_size, pos, s.file_extent);
    if (f.data) return pos;
    const Extent& o = extent_at(p.other, p.other_size, pos, s.other_extent);
    if (o.data) return pos;
    return f.to < o.to ? f.to : o.to;
}

// Reads n bytes at pos into `into`; the count that came. A short read is the
// share's failure, unless one came before it.
int64_t read_into(Share& s, int16_t handle, uint8_t* into, int64_t pos, int64_t n, bool other) {
    int16_t code = 0;
    int err = 0;
    const int32_t read = dos_read_at(handle, into, static_cast<uint32_t>(n), pos, &code, &err);
    const int64_t got = read < 0 ? 0 : read;
    if (got < n && !s.failed) {
        s.failed = true;
        s.in_other = other;
        s.failed_at = pos + got;
        s.error = code;
        s.sys_error = err;
    }
    return got;
}

// The bytes both files gave at pos, of n; s.failed tells whether one came short.
int64_t read_both(Share& s, int64_t pos, int64_t n) {
    const int64_t a = read_into(s, s.pair->file, s.a, pos, n, false);
    const int64_t b = read_into(s, s.pair->other, s.b, pos, a, true);
    return b;
}

// The run being followed, and what the share does with it.
struct Follow {
    explicit Follow(Share& share) : s(share) {}
    Share& s;
    CompareRun run;
    bool in_run = false;
    bool skipping = false;  // a run from before the share: not ours
    bool done = false;

    void keep(const uint8_t* a, const uint8_t* b, size_t i, size_t j) {
        for (size_t k = i; k < j && run.shown < kCompareShownBytes; ++k, ++run.shown) {
            run.file_bytes[run.shown] = a[k];
            run.other_bytes[run.shown] = b[k];
        }
        run.length += static_cast<int64_t>(j - i);
    }

    void put() {
        in_run = false;
        if (kOutBytes - s.used < kCompareRunRoom) {
            s.reached = run.offset;
            done = true;
            return;
        }
        s.used += static_cast<size_t>(s.lister->put_run(run, s.out + s.used));
        ++s.runs;
        s.bytes += run.length;
        if (s.first_only) done = true;
    }

    // One block of n bytes read at pos, 64 bytes at a time: a mask of the
    // bytes that differ, whose bits give where runs start and end.
    void block(int64_t pos, size_t n) {
        size_t i = 0;
        while (i < n && !done) {
            const bool following = in_run || skipping;
            if (!following && pos + static_cast<int64_t>(i) >= s.to) {
                done = true;
                return;
            }
            const size_t chunk = n - i < 64 ? n - i : 64;
            const uint64_t differ = difference_mask(s.a + i, s.b + i, chunk);
            if (differ == 0 && !following) {
                // A stretch of equal bytes: passed over sixteen lanes at a time.
                const int64_t room = s.to - pos;
                const size_t top = room < static_cast<int64_t>(n) ? static_cast<size_t>(room) : n;
                i = i + chunk < top ? first_difference(s.a, s.b, i + chunk, top) : i + chunk;
                continue;
            }
            chunk_bits(pos, i, chunk, differ);
            i += chunk;
        }
    }

    // The runs in the chunk of `count` bytes at index i of the block, whose
    // bits of differ are set where the bytes differ.
    void chunk_bits(int64_t pos, size_t i, size_t count, uint64_t differ) {
        const uint64_t valid = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
        size_t k = 0;
        while (k < count && !done) {
            if (skipping || in_run) {
                const uint64_t same = (~differ & valid) >> k;
                const size_t end =
                    same == 0 ? count : k + static_cast<size_t>(__builtin_ctzll(same));
                if (in_run) keep(s.a, s.b, i + k, i + end);
                if (end == count) return;
                if (in_run) put();
                skipping = false;
                k = end;
                continue;
            }
            const uint64_t rest = differ >> k;
            if (rest == 0) return;
            const size_t start = k + static_cast<size_t>(__builtin_ctzll(rest));
            const int64_t at = pos + static_cast<int64_t>(i + start);
            if (at >= s.to) {
                done = true;
                return;
            }
            in_run = true;
            run = CompareRun{};
            run.offset = at;
            k = start;
        }
    }
};

// Whether the bytes just before the share differ, so that a run there goes on.
bool run_goes_on(Share& s) {
    if (s.from == 0) return false;
    return read_both(s, s.from - 1, 1) == 1 && s.a[0] != s.b[0];
}

void compare_share(Share& s) {
    s.reached = s.to;
    s.used = 0;
    s.runs = s.bytes = 0;
    s.failed = false;
    Follow f(s);
    f.skipping = run_goes_on(s);
    if (s.failed) return;
    const int64_t per_block = block_bytes();
    int64_t pos = s.from;
    while (!f.done && pos < s.limit) {
        const bool following = f.in_run || f.skipping;
        if (!following && pos >= s.to) break;
        const int64_t hole_end = both_hole_end(s, pos);
        if (hole_end > pos) {
            // Zeros in both: a run ends here, and no run starts before its end.
            if (f.in_run) f.put();
            f.skipping = false;
            pos = hole_end;
            continue;
        }
        const int64_t end = following ? s.limit : s.to;
        const int64_t n = end - pos < per_block ? end - pos : per_block;
        const int64_t got = read_both(s, pos, n);
        // The runs seen whole in the bytes that came are put before the failure;
        // the one cut by it is not.
        f.block(pos, static_cast<size_t>(got));
        if (s.failed) return;
        pos += n;
    }
    if (f.in_run && !f.done) f.put();
}

void share_job(void* context) {
    compare_share(*static_cast<Share*>(context));
}

int threads_for(int64_t range) {
    const int forced = compare_settings.threads;
    if (forced > 0) return forced < platform::kMaxWorkers ? forced : platform::kMaxWorkers;
    if (range <= 2 * share_bytes()) return 1;
    const int hardware = platform::hardware_threads();
    if (hardware < 2) return 1;
    return hardware < platform::kMaxWorkers ? hardware : platform::kMaxWorkers;
}

// The shares on their workers, taken in order.
class Shares {
  public:
    Shares(const ComparePair& pair, const CompareLister& lister, int64_t from, int64_t to,
           bool first_only, int threads)
        : pair_(pair),
          lister_(lister),
          next_(from),
          to_(to),
          first_only_(first_only),
          threads_(threads) {
        limit_ = pair.file_size < pair.other_size ? pair.file_size : pair.other_size;
    }

    CompareResult run(CompareLister& lister) {
        CompareResult result;
        for (int w = 0; w < threads_; ++w) post_next(w);
        for (int w = 0; posted_[w]; w = (w + 1) % threads_) {
            wait(w);
            Share& s = g_shares[w];
            result.runs += s.runs;
            result.bytes += s.bytes;
            const bool taken = s.used == 0 || lister.take(s.out, s.used);
            if (s.failed) {
                result.end = CompareEnd::ReadError;
                result.in_other = s.in_other;
                result.failed_at = s.failed_at;
                result.error = s.error;
                result.sys_error = s.sys_error;
            } else if (!taken || (first_only_ && s.runs > 0)) {
                result.end = CompareEnd::Stopped;
            } else if (!lister.between(s.reached)) {
                result.end = CompareEnd::Cancelled;
            }
            if (result.end != CompareEnd::Done) break;
            if (s.reached < s.to) {
                // Runs so dense that a share's lines overfill its buffer: the
                // shares from here on take what fitted, so that the workers
                // keep working side by side rather than one after another.
                const int64_t fitted = s.reached - s.from;
                if (fitted < share_) share_ = fitted > kLeastShare ? fitted : kLeastShare;
                s.from = s.reached;
                post(w);
                continue;
            }
            post_next(w);
        }
        for (int w = 0; w < threads_; ++w) wait(w);
        return result;
    }

  private:
    void post_next(int w) {
        if (next_ >= to_) return;
        Share& s = g_shares[w];
        s.pair = &pair_;
        s.lister = &lister_;
        s.from = next_;
        const int64_t left = to_ - next_;
        s.to = left > share_ ? next_ + share_ : to_;
        s.limit = limit_;
        s.first_only = first_only_;
        s.file_extent = s.other_extent = Extent{};
        next_ = s.to;
        post(w);
    }

    void post(int w) {
        posted_[w] = true;
        on_worker_[w] = threads_ > 1 && platform::worker_post(w, share_job, &g_shares[w]);
        if (!on_worker_[w]) compare_share(g_shares[w]);
    }

    void wait(int w) {
        if (!posted_[w]) return;
        if (on_worker_[w]) platform::worker_wait(w);
        posted_[w] = false;
    }

    const ComparePair& pair_;
    const CompareLister& lister_;
    int64_t next_, to_, limit_ = 0;
    int64_t share_ = share_bytes();
    bool first_only_;
    int threads_;
    bool posted_[platform::kMaxWorkers] = {};
    bool on_worker_[platform::kMaxWorkers] = {};
};

}  // namespace

CompareResult compare_range(const ComparePair& pair, int64_t from, int64_t to, bool first_only,
                            CompareLister& lister) {
    const int64_t limit = pair.file_size < pair.other_size ? pair.file_size : pair.other_size;
    if (from < 0) from = 0;
    if (to > limit) to = limit;
    if (from >= to) return {};
    Shares shares(pair, lister, from, to, first_only, threads_for(to - from));
    return shares.run(lister);
}

CompareResult compare_files(const ComparePair& pair, int64_t from, bool first_only,
                            CompareLister& lister) {
    return compare_range(pair, from, INT64_MAX, first_only, lister);
}
