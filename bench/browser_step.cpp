// One sector step on the headless back-end: Down, then Check, Read, the dump and
// the sector-number field again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/reset.h"
#include "app/startup.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/field.h"

namespace {

// The static is filled by its lambda on the first call only, so the 1 MiB file (4096 * 256 bytes)
// is written once per process and later calls just return the same path. main relies on that to
// find the file again for removal.
std::string bench_file() {
    static std::string path = [] {
        std::string p =
            (std::filesystem::temp_directory_path() / "secview-bench-step.dat").string();
        std::FILE* f = std::fopen(p.c_str(), "wb");
        // Multiplication binds before &, so this is (i * 7) & 0xFF: byte 37 gets 259 & 0xFF = 3.
        for (int i = 0; i < 4096 * 256; ++i) std::fputc(i * 7 & 0xFF, f);
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_SectorStep(benchmark::State& state) {
    constexpr int kSteps = 2000;
    const std::string path = bench_file();
    // The array holds pointers into path, so path must outlive the run. The file name is element
    // 0; no program name precedes it.
    const char* argv[] = {path.c_str()};
    for (auto _ : state) {
        reset_all_state();
        platform::headless().reset();
        // All keys are queued before the program starts, with Esc last to end the run after the
        // 2000 steps.
        for (int i = 0; i < kSteps; ++i) platform::headless().push_key(KEY_DOWN);
        platform::headless().push_key(KEY_ESC);
        benchmark::DoNotOptimize(run_secview(1, argv));
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    // kIsRate divides the steps by the elapsed time and kInvert flips that into seconds per step:
    // 20000 steps in 1 s show as 50 us. Resets and program start are timed too, spread over the
    // 2000 steps.
    state.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kSteps),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SectorStep)->Unit(benchmark::kMillisecond);

// What a terminal needs at the least for one step: the cells that change between
// two consecutive sectors of the demo file.
struct CellDiff {
    platform::Cell last[platform::kRows][platform::kCols] = {};
    bool have = false;
    long changed = 0;
    static void take(void* self) {
        auto* d = static_cast<CellDiff*>(self);
        auto& now = platform::video().cells;
        // The first call has nothing to compare with and only stores the screen; otherwise the
        // first full drawing would count as changes. A cell whose character and attribute both
        // differ counts once.
        if (d->have) {
            for (int r = 0; r < platform::kRows; ++r)
                for (int c = 0; c < platform::kCols; ++c)
                    if (now[r][c].ch != d->last[r][c].ch || now[r][c].attr != d->last[r][c].attr)
                        ++d->changed;
        }
        std::memcpy(d->last, now, sizeof d->last);
        d->have = true;
    }
};

void BM_CellsChangedPerStep(benchmark::State& state) {
    const std::string path =
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "demo.dat")
            .string();
    const char* argv[] = {path.c_str()};
    constexpr int kSteps = 40;
    CellDiff diff;
    for (auto _ : state) {
        // Starts each iteration from zero, so the counter below describes the last iteration only.
        diff = CellDiff{};
        reset_all_state();
        platform::headless().reset();
        platform::headless().set_read_observer(&CellDiff::take, &diff);
        for (int i = 0; i < kSteps; ++i) platform::headless().push_key(KEY_DOWN);
        platform::headless().push_key(KEY_ESC);
        benchmark::DoNotOptimize(run_secview(1, argv));
        // The observer holds the address of the local diff, so it is taken out before diff goes
        // away.
        platform::headless().set_read_observer(nullptr, nullptr);
    }
    state.counters["cells_per_step"] =
        benchmark::Counter(static_cast<double>(diff.changed) / kSteps);
}
BENCHMARK(BM_CellsChangedPerStep)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(bench_file());
    return 0;
}
