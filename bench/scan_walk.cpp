// The pure scan pipeline on one sector at a time: load, walk, match, masks and
// the report file's lines, for sectors of 1-byte, 15-byte and 254-byte records,
// and for sectors without records. Bytes processed are sector bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "scan/record_walk.h"
#include "scan/report_format.h"

namespace {

// Packs records of one length from byte 0 as far as a length byte may stand.
// The data bytes are digits, so no mask applies and the records stay as packed.
std::vector<uint8_t> sector_of_records(int len) {
    std::vector<uint8_t> s(SECTOR_SIZE, 0);
    if (len == 0) return s;
    int p = 0;
    while (p <= LAST_LENGTH_POS && p + len < SECTOR_SIZE) {
        s[static_cast<size_t>(p)] = static_cast<uint8_t>(len);
        for (int k = 1; k <= len; ++k)
            s[static_cast<size_t>(p + k)] = static_cast<uint8_t>(0x30 + (p + k) % 10);
        p += len + 1;
    }
    return s;
}

// As the scan's report file sink: lines into a large buffer.
class LineSink final {
  public:
    char out[64 * 1024];
    int used = 0;
    bool matched(const uint8_t* b, const Record& rec) {
        if (static_cast<int>(sizeof out) - used < REPORT_FILE_LINE_MAX) used = 0;
        used += format_line_at(b, rec, out + used);
        return true;
    }
};

ScanPattern all_wildcards() {
    ScanPattern all;
    for (auto& b : all.bytes) b = SCAN_WILDCARD;
    return all;
}

// A short last sector: loaded into the working buffer, then walked.
void BM_ScanLoadedSector(benchmark::State& state) {
    const auto sector = sector_of_records(static_cast<int>(state.range(0)));
    const bool masked = state.range(1) != 0;
    const ScanPattern all = all_wildcards();
    ScanWork work;
    LineSink sink;
    for (auto _ : state) {
        load_sector(work, sector.data(), SECTOR_SIZE);
        walk_sector(work, all, masked, sink);
        benchmark::DoNotOptimize(sink.used);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SECTOR_SIZE);
}
// Arguments: record length (0: no records), masks on.
BENCHMARK(BM_ScanLoadedSector)->Args({0, 1})->Args({1, 1})->Args({15, 1})->Args({254, 1});

// Full sectors walked where they were read: a block of 64 sectors, put back
// from its original (as a read would) before each pass.
void BM_ScanSectorsInPlace(benchmark::State& state) {
    constexpr int kSectors = 64;
    const auto sector = sector_of_records(static_cast<int>(state.range(0)));
    const bool masked = state.range(1) != 0;
    const ScanPattern all = all_wildcards();
    std::vector<uint8_t> original(kSectors * SECTOR_SIZE + 16, 0);
    for (int s = 0; s < kSectors; ++s)
        std::copy(sector.begin(), sector.end(), original.begin() + s * SECTOR_SIZE);
    std::vector<uint8_t> block = original;
    ScanWork work;
    LineSink sink;
    for (auto _ : state) {
        std::copy(original.begin(), original.end(), block.begin());
        for (int s = 0; s < kSectors; ++s)
            walk_sector_in_place(block.data() + s * SECTOR_SIZE, work, all, masked, sink);
        benchmark::DoNotOptimize(sink.used);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSectors * SECTOR_SIZE);
}
BENCHMARK(BM_ScanSectorsInPlace)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({15, 1})
    ->Args({15, 0})
    ->Args({254, 1});

void BM_FormatFileLine(benchmark::State& state) {
    ScanWork work;
    for (int i = 0; i < SCAN_WORK_SIZE; ++i) work.bytes[i] = static_cast<uint8_t>(i * 13);
    const Record rec{1, static_cast<int>(state.range(0))};
    char line[REPORT_FILE_LINE_MAX];
    for (auto _ : state) {
        benchmark::DoNotOptimize(format_line_at(work.bytes, rec, line));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * rec.len);
}
BENCHMARK(BM_FormatFileLine)->Arg(15)->Arg(255);

}  // namespace

BENCHMARK_MAIN();
