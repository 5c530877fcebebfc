// Lines to the printer file on the headless back-end, the whole program from
// its key: F7's print run of every sector of a file, and F4's scan listing
// every record of a file of one-byte records (three printed lines a record).
// The printer is a file in the temporary folder, removed after each run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/reset.h"
#include "app/startup.h"
#include "platform/headless.h"
#include "screen/key_codes.h"

namespace {

constexpr int kSectors = 64;

std::string temp(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// kSectors sectors of 128 one-byte records each, every data byte 1 to 127.
std::string record_file() {
    static std::string path = [] {
        std::string p = temp("secview-bench-print.dat");
        std::FILE* f = std::fopen(p.c_str(), "wb");
        for (int s = 0; s < kSectors; ++s) {
            for (int r = 0; r < 128; ++r) {
                std::fputc(1, f);
                std::fputc(1 + (s * 128 + r) % 127, f);
            }
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

const std::string& printer_file() {
    static const std::string path = temp("secview-bench-print.prn");
    return path;
}

// Runs the program on the record file with the keys given, then ends it.
void run_keys(benchmark::State& state, std::initializer_list<KeyCode> keys) {
    const std::string path = record_file();
    const char* argv[] = {path.c_str()};
    uintmax_t printed = 0;
    for (auto _ : state) {
        reset_all_state();
        platform::headless().reset();
        for (KeyCode k : keys) platform::headless().push_key(k);
        // Unattended, the keyboard answers Esc once the keys are read: the Esc
        // that ends the program comes when the listing is done (one typed
        // while it prints would void it).
        platform::headless().set_unattended(true);
        benchmark::DoNotOptimize(run_secview(1, argv));
        state.PauseTiming();
        std::error_code error;
        printed = std::filesystem::file_size(printer_file(), error);
        std::filesystem::remove(printer_file());
        state.ResumeTiming();
        if (error || printed < kSectors * 256) {
            state.SkipWithError("the printer file holds less than the listing");
            break;
        }
    }
    state.counters["bytes_printed"] = benchmark::Counter(static_cast<double>(printed));
    state.counters["time_per_sector"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kSectors),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PrintRun(benchmark::State& state) {
    run_keys(state, {KEY_F7, KEY_F5, 'x'});
}
BENCHMARK(BM_PrintRun)->Unit(benchmark::kMillisecond);

void BM_ScanToPrinter(benchmark::State& state) {
    run_keys(state, {KEY_F4, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, 'x'});
}
BENCHMARK(BM_ScanToPrinter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SECVIEW_PRINTER", printer_file().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(record_file());
    std::filesystem::remove(printer_file());
    return 0;
}
