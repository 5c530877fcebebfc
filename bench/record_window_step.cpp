// The record window's keys on the headless back-end, the whole program
// running: l opens the window over 27-byte records of five packed fields
// (DTAR020's layout), then Down and PgDn in turn, each redrawing the screen
// under the window, the dump with the field's bytes marked and the window's
// lines decoded. The figure is the process's CPU time per key (goal: under
// 0.5 ms at 80 x 25); the window's first key includes the look-up of the
// record. Repetitions give the median.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/reset.h"
#include "app/startup.h"
#include "platform/headless.h"
#include "records/copybook.h"
#include "screen/key_codes.h"

namespace {

constexpr const char* kCopybook =
    "       03  KCODE-STORE-KEY.\n"
    "           05 KEYCODE-NO      PIC X(08).\n"
    "           05 STORE-NO        PIC S9(03)   COMP-3.\n"
    "       03  SALE-DATE          PIC S9(07)   COMP-3.\n"
    "       03  DEPT-NO            PIC S9(03)   COMP-3.\n"
    "       03  QTY-SOLD           PIC S9(9)    COMP-3.\n"
    "       03  SALE-PRICE         PIC S9(9)V99 COMP-3.\n";
constexpr int kRecord = 27, kRecords = 100000;

std::string bench_file() {
    static std::string path = [] {
        std::string p =
            (std::filesystem::temp_directory_path() / "secview-bench-record-window.dat").string();
        std::FILE* f = std::fopen(p.c_str(), "wb");
        for (int n = 0; n < kRecords; ++n) {
            uint8_t r[kRecord] = {0xF6, 0xF9, 0xF6, 0xF8, 0xF4, 0xF5, 0xF5, 0xF8, 0x02,
                                  0x0C, 0x00, 0x40, 0x11, 0x8C, 0x28, 0x0C, 0x00, 0x00,
                                  0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x01, 0x90, 0x0C};
            r[7] = static_cast<uint8_t>(0xF0 + n % 10);
            if (n % 7 == 3) r[15] = 0x00;  // a sign nibble that is no sign
            std::fwrite(r, 1, sizeof r, f);
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

void BM_RecordWindowKey(benchmark::State& state) {
    constexpr int kKeys = 2000;
    const std::string path = bench_file();
    auto layout = std::make_unique<Layout>();
    CopybookError error;
    if (!parse_copybook(kCopybook, static_cast<int>(std::strlen(kCopybook)), *layout, error)) {
        state.SkipWithError(error.message);
        return;
    }
    const LayoutChoice choice{layout.get(), 0};
    const char* argv[] = {path.c_str()};
    for (auto _ : state) {
        reset_all_state();
        platform::headless().reset();
        platform::headless().push_key('l');
        for (int i = 1; i < kKeys; ++i)
            platform::headless().push_key(i % 8 == 0 ? KEY_PGDN : KEY_DOWN);
        platform::headless().push_key(KEY_ESC);
        platform::headless().push_key(KEY_ESC);
        benchmark::DoNotOptimize(run_secview(1, argv, false, nullptr, &choice));
    }
    state.counters["cpu_per_key"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kKeys),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecordWindowKey)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The cores this process may run on, for the report.
std::string allowed_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return "unknown";
    std::string out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) out += (out.empty() ? "" : ",") + std::to_string(c);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("cores", allowed_cores());
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(bench_file());
    return 0;
}
