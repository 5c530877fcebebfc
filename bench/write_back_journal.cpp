// The cost of the journal: F3 (the write-back of one changed sector, with its
// check against the sector as read and its fdatasync) with the journal on,
// against F3 with it off. Rounds alternate which of the two goes first; each
// round writes a fresh file and a fresh journal, synced, and removes them after.
// Prints the median time of one F3 of each, and adds them to the bench table
// (BENCH_TABLE, see bench/table.sh) when run by bench/run_all.sh.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/reset.h"
#include "dos/dos.h"
#include "edit/editor.h"
#include "journal/journal_state.h"
#include "model/browser_state.h"
#include "model/file_state.h"
#include "model/names.h"
#include "model/sector.h"
#include "platform/headless.h"
#include "screen/settings.h"

namespace {

constexpr int kRounds = 11;
constexpr int kWritesPerRound = 40;
constexpr int kSectors = 64;

std::string cores() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Cpus_allowed_list:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 18));
    return "?";
}

// Seconds per F3 over kWritesPerRound write-backs, each of another sector.
double time_write_backs(const std::string& dir, bool journal) {
    const std::string file = dir + "/data.bin";
    const std::string journal_path = dir + "/journal";
    {
        std::ofstream out(file, std::ios::binary);
        std::vector<char> bytes(kSectors * SECTOR_SIZE, 'x');
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    reset_all_state();
    platform::headless().reset();
    choose_journal(journal_path.c_str(), !journal);
    set_viewed_name(file.c_str());
    files.file_handle = dos_open(file.c_str(), DOS_OPEN_READ_WRITE);
    files.last_sector = kSectors - 1;
    dos_sync(files.file_handle);
    uint8_t as_read[SECTOR_SIZE];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWritesPerRound; ++i) {
        read_sector(i % kSectors, browser.sector);
        std::memcpy(as_read, browser.sector.bytes, SECTOR_SIZE);
        browser.sector.bytes[i % SECTOR_SIZE] ^= 0x55;
        platform::headless().push_key('x');
        const EditTarget target{.handle = files.file_handle,
                                .path = files.file_path,
                                .offset = browser.sector.offset,
                                .file_bytes = browser.sector.len};
        if (write_sector(as_read, browser.sector.bytes, target) != WriteOutcome::Written) {
            std::fprintf(stderr, "write-back %d failed\n", i);
            std::exit(1);
        }
    }
    const auto stop = std::chrono::steady_clock::now();
    dos_close(files.file_handle);
    files.file_handle = -1;
    std::filesystem::remove(file);
    std::filesystem::remove(journal_path);
    return std::chrono::duration<double>(stop - start).count() / kWritesPerRound;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void table_row(const char* figure, const std::string& value) {
    const char* table = std::getenv("BENCH_TABLE");
    if (table == nullptr || *table == '\0') return;
    std::ofstream out(table, std::ios::app);
    out << figure << '\t' << value << "\t-\t-\t-\n";
}

}  // namespace

int main() {
    // The files go where the program's journal would: a file system on a disk.
    const char* base = std::getenv("BENCH_DIR");
    const std::string dir =
        (base && *base ? std::filesystem::path(base) : std::filesystem::current_path()) /
        ("secview-bench-journal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<double> on, off;
    for (int r = 0; r < kRounds; ++r) {
        if (r % 2 == 0) {
            on.push_back(time_write_backs(dir, true));
            off.push_back(time_write_backs(dir, false));
        } else {
            off.push_back(time_write_backs(dir, false));
            on.push_back(time_write_backs(dir, true));
        }
    }
    std::filesystem::remove_all(dir);
    const double with = median(on) * 1e3, without = median(off) * 1e3;
    std::printf(
        "F3 write-back, median of %d alternating rounds of %d, in %s, cores %s (%u online)\n",
        kRounds, kWritesPerRound, dir.c_str(), cores().c_str(),
        std::thread::hardware_concurrency());
    std::printf("  with the journal:    %.3f ms per F3\n", with);
    std::printf("  without the journal: %.3f ms per F3\n", without);
    std::printf("  ratio: %.2f\n", with / without);
    char text[64];
    std::snprintf(text, sizeof text, "%.3f ms", with);
    table_row("F3 with the journal (per write-back)", text);
    std::snprintf(text, sizeof text, "%.3f ms", without);
    table_row("F3 without the journal (per write-back)", text);
    return 0;
}
