// The compare engine against a byte-by-byte model on seeded random pairs:
// every run in order, the next and the previous run from any place, over
// threads, shares and reads small enough that runs cross their edges; the
// sixteen-at-a-time search and the 64-byte mask against a loop; a run beside
// a hole; a stop and a cancel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

#include "compare/compare_bytes.h"
#include "compare/compare_engine.h"
#include "dos/dos.h"
#include "test_env.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds just a run's place and extent; the defaulted equality lets whole lists of runs be compared
// in one expectation, order included.
struct Span {
    int64_t offset, length;
    bool operator==(const Span&) const = default;
};
using Runs = std::vector<Span>;

// Builds the expected runs one byte at a time. Runs come out sorted, with at least one equal byte
// between neighbours, and the tail of the longer input is ignored.
Runs model(const Bytes& a, const Bytes& b) {
    Runs runs;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        // A differing byte extends the last run only when that run ends exactly here. With 1 2 3 4
        // against 1 9 9 4, byte 1 starts {1, 1}, byte 2 makes it {1, 2} and byte 3 is equal.
        if (!runs.empty() && runs.back().offset + runs.back().length == static_cast<int64_t>(i))
            ++runs.back().length;
        else
            runs.push_back({static_cast<int64_t>(i), 1});
    }
    return runs;
}

// Takes every run through its bytes, as the report does, and checks the shown bytes.
class Collect final : public CompareLister {
  public:
    // The run travels as its raw bytes, and the returned size is what lets take() step from one
    // run to the next. The two must keep the same format.
    int put_run(const CompareRun& r, char* out) const override {
        std::memcpy(out, &r, sizeof r);
        return sizeof r;
    }
    // One call may carry several runs, so all of them are unpacked before the stop is decided. The
    // list can therefore end up longer than stop_after.
    bool take(const char* bytes, size_t count) override {
        for (size_t k = 0; k + sizeof(CompareRun) <= count; k += sizeof(CompareRun)) {
            CompareRun r;
            std::memcpy(&r, bytes + k, sizeof r);
            runs.push_back({r.offset, r.length});
            shown.push_back(r);
        }
        return stop_after < 0 || static_cast<int64_t>(runs.size()) < stop_after;
    }
    // Counts the calls and returns false on call number cancel_at. The default of -1 is never
    // reached, because the count starts at 0 and goes up.
    bool between(int64_t) override { return ++betweens != cancel_at; }
    Runs runs;
    std::vector<CompareRun> shown;
    int64_t stop_after = -1;
    int betweens = 0;
    int cancel_at = -1;
};

// A pair of `size` bytes with runs of 1 to 40 bytes, some on multiples of
// `edge`, and one long run.
void random_pair(uint32_t seed, size_t size, size_t edge, Bytes& a, Bytes& b) {
    std::mt19937 rng(seed);
    a.resize(size);
    for (auto& x : a) x = static_cast<uint8_t>(rng());
    b = a;
    auto change = [&](size_t at, size_t len) {
        // Adds 1 to 255 to the byte of a, which modulo 256 can never give the same byte back.
        // Working from a rather than b keeps a byte different even when two changes overlap; the
        // bound on size cuts a run at the end.
        for (size_t k = at; k < at + len && k < size; ++k)
            b[k] = static_cast<uint8_t>(a[k] + 1 + rng() % 255);
    };
    // Starts 0 to 2 bytes before each edge and changes 1 to 4 bytes, so runs may end at the edge,
    // start on it or cross it: from e - 2, a length of 4 covers e - 2 to e + 1.
    for (size_t e = edge; e < size; e += edge) change(e - rng() % 3, 1 + rng() % 4);
    for (int k = 0; k < 30; ++k) change(rng() % size, 1 + rng() % 40);
    // A fifth of the file in one run. For 20777 bytes that is 4155 from offset 10388, longer than
    // the largest share set below, 4096.
    change(size / 2, size / 5);
    change(0, 1);
    change(size - 1, 1);
}

class CompareEngine : public ::testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
    void TearDown() override { close(); }
    // Clears pair_ after closing, so that open() and TearDown() can both call it without closing a
    // handle twice.
    void close() {
        if (pair_.file > 0) dos_close(pair_.file);
        if (pair_.other > 0) dos_close(pair_.other);
        pair_ = {};
    }
    // Releases the previous pair first, since a test may open one pair after another. The sizes
    // come from the vectors and may differ between the two files.
    void open(const Bytes& a, const Bytes& b) {
        close();
        pair_.file = dos_open(write_file("a.bin", a).c_str(), DOS_OPEN_READ);
        pair_.other = dos_open(write_file("b.bin", b).c_str(), DOS_OPEN_READ);
        ASSERT_GT(pair_.file, 0);
        ASSERT_GT(pair_.other, 0);
        pair_.file_size = static_cast<int64_t>(a.size());
        pair_.other_size = static_cast<int64_t>(b.size());
    }
    ComparePair pair_;
};

// One way of dividing the work, copied into compare_settings. The runs found must be the same for
// each of them.
struct Split {
    int threads;
    int64_t share;
    int32_t block;
};

TEST_F(CompareEngine, EveryRunAndTheNextAndPreviousAsTheModelHasThem) {
    // The nonzero blocks do not divide their shares evenly: 1000 is 15 blocks of 64 and 40 bytes
    // more. The first share also equals the edge given to random_pair, which puts runs around
    // multiples of it.
    const Split splits[] = {
        {.threads = 1, .share = 1000, .block = 64},  {.threads = 3, .share = 777, .block = 100},
        {.threads = 8, .share = 4096, .block = 513}, {.threads = 2, .share = 0, .block = 0},
        {.threads = 0, .share = 0, .block = 0},
    };
    Bytes a, b;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        random_pair(seed, 20000 + seed * 777, 1000, a, b);
        open(a, b);
        const Runs want = model(a, b);
        for (const Split& s : splits) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " threads " << s.threads
                                            << " share " << s.share << " block " << s.block);
            // Set before the calls below, and left in place for the searches for the next and
            // previous run too.
            compare_settings = {
                .threads = s.threads, .share_bytes = s.share, .block_bytes = s.block};
            Collect all;
            const CompareResult r = compare_files(pair_, 0, false, all);
            EXPECT_EQ(r.end, CompareEnd::Done);
            // Equality of the lists also checks the order and that a run crossing an edge is
            // reported once, in one piece, whatever the number of threads.
            EXPECT_EQ(all.runs, want);
            EXPECT_EQ(r.runs, static_cast<int64_t>(want.size()));
            for (const CompareRun& run : all.shown) {
                ASSERT_EQ(run.shown, std::min<int64_t>(run.length, kCompareShownBytes));
                ASSERT_EQ(std::memcmp(run.file_bytes, &a[run.offset], run.shown), 0);
                ASSERT_EQ(std::memcmp(run.other_bytes, &b[run.offset], run.shown), 0);
            }
            // Byte 0 always differs; 999 and 1000 lie on both sides of an edge; half the size plus
            // 5 falls inside the long run; the last byte differs too.
            for (int64_t from :
                 {int64_t{0}, int64_t{1}, int64_t{999}, int64_t{1000},
                  static_cast<int64_t>(a.size() / 2 + 5), static_cast<int64_t>(a.size() - 1)}) {
                // An offset of -1 means no such run. A run counts by where it starts, so from
                // inside a run the next one is a later run, and the previous one is that same run
                // in full.
                Span next{-1, 0}, before{-1, 0};
                for (const Span& w : want) {
                    if (next.offset < 0 && w.offset >= from) next = w;
                    if (w.offset < from) before = w;
                }
                Collect progress;
                CompareRun found;
                CompareResult n = next_run(pair_, from, &found, progress);
                // Stopped means that a run was found and Done that the search ended without one,
                // so found is read only in the first case.
                EXPECT_EQ(n.end, next.offset < 0 ? CompareEnd::Done : CompareEnd::Stopped) << from;
                if (next.offset >= 0) {
                    EXPECT_EQ((Span{found.offset, found.length}), next) << from;
                }
                CompareResult p = last_run_before(pair_, from, &found, progress);
                EXPECT_EQ(p.end, before.offset < 0 ? CompareEnd::Done : CompareEnd::Stopped)
                    << from;
                if (before.offset >= 0) {
                    EXPECT_EQ((Span{found.offset, found.length}), before) << from;
                }
            }
        }
    }
}

TEST_F(CompareEngine, OnlyTheBytesBothHaveAndAStopAndACancel) {
    Bytes a, b;
    random_pair(9, 5000, 500, a, b);
    // Leaves 4000 bytes in common; the last 1000 bytes of a must not be reported as a run.
    b.resize(4000);
    open(a, b);
    const Runs want = model(a, b);
    compare_settings = {.threads = 2, .share_bytes = 300, .block_bytes = 64};
    Collect all;
    EXPECT_EQ(compare_files(pair_, 0, false, all).end, CompareEnd::Done);
    EXPECT_EQ(all.runs, want);
    Collect three;
    three.stop_after = 3;
    EXPECT_EQ(compare_files(pair_, 0, false, three).end, CompareEnd::Stopped);
    // More than three runs may have arrived with the last take(), so only the first three are
    // compared, and they must be the first in the file.
    ASSERT_GE(three.runs.size(), 3u);
    EXPECT_EQ(Runs(three.runs.begin(), three.runs.begin() + 3),
              Runs(want.begin(), want.begin() + 3));
    Collect cancelled;
    cancelled.cancel_at = 2;
    EXPECT_EQ(compare_files(pair_, 0, false, cancelled).end, CompareEnd::Cancelled);
    // The second call asked for the cancel, and between() must not be called again after it.
    EXPECT_EQ(cancelled.betweens, 2);
}

TEST_F(CompareEngine, HolesOfBothAreZerosAndARunEndsAtOne) {
    // a: data, a hole of 1 MiB, data; b: the same bytes all written, but for
    // one run just before the hole and one at its end.
    const size_t hole_at = 64 << 10, hole_end = hole_at + (1 << 20), size = hole_end + 4096;
    Bytes a(size, 0), b;
    for (size_t k = 0; k < hole_at; ++k) a[k] = static_cast<uint8_t>(k * 7 + 1);
    for (size_t k = hole_end; k < size; ++k) a[k] = static_cast<uint8_t>(k * 5 + 3);
    b = a;
    // Flipping one bit makes these bytes differ for certain. The pair sits at 65534 and 65535,
    // right up against the hole.
    b[hole_at - 2] ^= 1;
    b[hole_at - 1] ^= 1;
    b[hole_end] ^= 1;
    const std::string pa = write_file("ha.bin", a), pb = write_file("hb.bin", b);
    // Punch the hole into both by writing them anew around it.
    for (const std::string& p : {pa, pb}) {
        Bytes bytes = p == pa ? a : b;
        // Emptying the file first matters: the range skipped by the seek below is then never
        // written and reads as zeros, instead of keeping the bytes written earlier.
        ASSERT_EQ(::truncate(p.c_str(), 0), 0);
        FILE* f = std::fopen(p.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, hole_at, f);
        std::fseek(f, static_cast<long>(hole_end), SEEK_SET);
        std::fwrite(bytes.data() + hole_end, 1, size - hole_end, f);
        std::fclose(f);
    }
    close();
    pair_.file = dos_open(pa.c_str(), DOS_OPEN_READ);
    pair_.other = dos_open(pb.c_str(), DOS_OPEN_READ);
    pair_.file_size = pair_.other_size = static_cast<int64_t>(size);
    for (int threads : {1, 4}) {
        // A share of 100000 bytes is far smaller than the 1 MiB hole, so the hole spans several
        // shares.
        compare_settings = {.threads = threads, .share_bytes = 100000, .block_bytes = 0};
        Collect all;
        EXPECT_EQ(compare_files(pair_, 0, false, all).end, CompareEnd::Done);
        EXPECT_EQ(all.runs, (Runs{{static_cast<int64_t>(hole_at - 2), 2},
                                  {static_cast<int64_t>(hole_end), 1}}));
    }
}

TEST(CompareBytes, TheLaneSearchAndTheMaskAgreeWithALoop) {
    std::mt19937 rng(5);
    uint8_t a[300], b[300];
    for (int round = 0; round < 2000; ++round) {
        for (int k = 0; k < 300; ++k) a[k] = b[k] = static_cast<uint8_t>(rng());
        // Mostly equal with a few bytes changed, or mostly different.
        const bool mostly_different = rng() % 2 == 0;
        for (int k = 0; k < 300 && mostly_different; ++k) b[k] = static_cast<uint8_t>(a[k] + 1);
        for (int f = static_cast<int>(rng() % 6); f > 0; --f) {
            const size_t at = rng() % 300;
            b[at] = mostly_different ? a[at] : static_cast<uint8_t>(a[at] ^ 0x40);
        }
        // The end ranges from `from` up to 300, so empty ranges occur too; for these, and when
        // nothing differs, the expected answer is `to`.
        const size_t from = rng() % 300, to = from + rng() % (301 - from);
        size_t want = to;
        for (size_t k = from; k < to && want == to; ++k) {
            if (a[k] != b[k]) want = k;
        }
        ASSERT_EQ(first_difference(a, b, from, to), want) << round;
        // Keeps the read inside the 300 bytes: from 250 only 50 remain and all are used. Where 64
        // fit, half the rounds use the full 64 and the others 0 to 64.
        const size_t count = from + 64 <= 300 ? (rng() % 2 ? 64 : rng() % 65) : 300 - from;
        // Bit k stands for byte from + k, and bits at or above count must stay zero.
        uint64_t mask = 0;
        for (size_t k = 0; k < count && k < 64; ++k) {
            if (a[from + k] != b[from + k]) mask |= uint64_t{1} << k;
        }
        ASSERT_EQ(difference_mask(a + from, b + from, count < 64 ? count : 64), mask) << round;
    }
}

}  // namespace
