// The next and the previous run for the screen, over the compare of ranges:
// a run travels whole from the worker that found it, as its bytes.
#include <cstring>

#include "compare/compare_engine.h"

namespace {

// Keeps the last run taken; asks the caller's lister between shares.
class KeepRun final : public CompareLister {
  public:
    explicit KeepRun(CompareLister& progress) : progress_(progress) {}
    int put_run(const CompareRun& r, char* out) const override {
        std::memcpy(out, &r, sizeof r);
        return sizeof r;
    }
    bool take(const char* bytes, size_t count) override {
        if (count >= sizeof last) std::memcpy(&last, bytes + count - sizeof last, sizeof last);
        found = found || count >= sizeof last;
        return true;
    }
    bool between(int64_t reached) override { return progress_.between(reached); }
    CompareRun last;
    bool found = false;

  private:
    CompareLister& progress_;
};

static_assert(sizeof(CompareRun) <= kCompareRunRoom);

}  // namespace

CompareResult next_run(const ComparePair& pair, int64_t from, CompareRun* run,
                       CompareLister& progress) {
    KeepRun keep(progress);
    CompareResult r = compare_files(pair, from, true, keep);
    if (keep.found) {
        *run = keep.last;
        r.end = CompareEnd::Stopped;
    }
    return r;
}

CompareResult last_run_before(const ComparePair& pair, int64_t before, CompareRun* run,
                              CompareLister& progress) {
    // The first range is small, so that a near run is found at once.
    int64_t span = int64_t{1} << 20;
    int64_t hi = before;
    while (hi > 0) {
        const int64_t lo = hi > span ? hi - span : 0;
        KeepRun keep(progress);
        CompareResult r = compare_range(pair, lo, hi, false, keep);
        if (r.end != CompareEnd::Done) return r;
        if (keep.found) {
            *run = keep.last;
            r.end = CompareEnd::Stopped;
            return r;
        }
        hi = lo;
        if (span < (int64_t{1} << 30)) span *= 2;
    }
    return {};
}
