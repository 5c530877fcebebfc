// The cost of the journal, with it at 1 MiB and at its 64 MiB bound:
//  - F3 (the write-back of one changed sector, with its check against the
//    sector as read and its fdatasync) with the journal on, against F3 with it
//    off;
//  - u up to its question (the journal read back for the file's latest
//    write-back, the sector shown with the bytes that would change), answered
//    N so that nothing is written;
//  - secview --undo FILE, a process of its own, against a synced one-sector
//    dd (bs=256 count=1 conv=notrunc,fdatasync) into a file of the same size
//    beside it.
// Rounds alternate which side goes first; the journal is made anew, synced,
// before each round, and everything is removed after. Prints medians, and adds
// them to the bench table (BENCH_TABLE, see bench/table.sh) when run by
// bench/run_all.sh.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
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
#include "app/undo_keys.h"
#include "dos/dos.h"
#include "dos/dos_file_identity.h"
#include "edit/editor.h"
#include "journal/journal_entry.h"
#include "journal/journal_state.h"
#include "model/browser_state.h"
#include "model/file_state.h"
#include "model/names.h"
#include "model/sector.h"
#include "platform/headless.h"
#include "screen/settings.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 11;
constexpr int kWritesPerRound = 40;
constexpr int kUndoKeysPerRound = 40;
constexpr int kUndoCommandsPerRound = 5;
constexpr int kSectors = 64;
// Room left below the bound for what one round appends, so that no round trims.
constexpr int64_t kRoomEntries = 64;

std::string cores() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Cpus_allowed_list:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 18));
    return "?";
}

std::string load() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void table_row(const std::string& figure, const std::string& value, const std::string& peer,
               const std::string& goal, const std::string& met) {
    const char* table = std::getenv("BENCH_TABLE");
    if (table == nullptr || *table == '\0') return;
    std::ofstream out(table, std::ios::app);
    out << figure << '\t' << value << '\t' << peer << '\t' << goal << '\t' << met << '\n';
}

std::string ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    return text;
}

std::string fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// The byte that entry i of the journal leaves in its sector (0 before the first).
uint8_t value_of(int64_t i) {
    return i < 0 ? 0 : static_cast<uint8_t>((i / kSectors) % 255 + 1);
}

// The data file of kSectors sectors, and a journal of bytes (at most) of its
// write-backs, one sector after another, as a session of F3s leaves them: each
// sector holds what its newest write-back wrote. With others, all but the
// first kSectors entries are another file's: the file's write-backs lie under
// them. Both synced to the disk.
void make_files(const std::string& file, const std::string& journal, int64_t bytes,
                bool others = false) {
    const int64_t entries =
        std::max<int64_t>((bytes - JOURNAL_HEADER_SIZE) / JOURNAL_ENTRY_SIZE - kRoomEntries, 1);
    const int64_t own = others ? std::min<int64_t>(kSectors, entries) : entries;
    std::vector<uint8_t> data(kSectors * SECTOR_SIZE);
    for (int64_t i = std::max<int64_t>(own - kSectors, 0); i < own; ++i)
        std::memset(data.data() + (i % kSectors) * SECTOR_SIZE, value_of(i), SECTOR_SIZE);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()),
                  static_cast<std::streamsize>(data.size()));
    }
    const int16_t h = dos_open(file.c_str(), DOS_OPEN_READ);
    JournalEntry e;
    dos_file_id(h, &e.file);
    dos_close(h);
    const std::string full = fs::canonical(file).string();
    std::snprintf(e.path, sizeof e.path, "%s", full.c_str());
    std::vector<uint8_t> out(JOURNAL_HEADER_SIZE + entries * JOURNAL_ENTRY_SIZE);
    encode_journal_header(out.data());
    const DosFileId id = e.file;
    const DosFileId other{.device = id.device, .inode = id.inode + 1};
    for (int64_t i = 0; i < entries; ++i) {
        e.file = i < own ? id : other;
        e.kind = JournalKind::Write;
        e.offset = (i % kSectors) * SECTOR_SIZE;
        e.count = SECTOR_SIZE;
        e.serial = static_cast<uint64_t>(i + 1);
        e.time_sec = 1700000000 + i;
        std::memset(e.before, value_of(i - kSectors), SECTOR_SIZE);
        std::memset(e.after, value_of(i), SECTOR_SIZE);
        encode_journal_entry(e, out.data() + JOURNAL_HEADER_SIZE + i * JOURNAL_ENTRY_SIZE);
    }
    {
        std::ofstream j(journal, std::ios::binary | std::ios::trunc);
        j.write(reinterpret_cast<const char*>(out.data()),
                static_cast<std::streamsize>(out.size()));
    }
    fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write);
    ::sync();
}

// The program's state as it is with file open in the browser.
void open_viewed(const std::string& file, const std::string& journal, bool journal_on) {
    reset_all_state();
    platform::headless().reset();
    choose_journal(journal.c_str(), !journal_on);
    set_viewed_name(file.c_str());
    files.file_handle = dos_open(file.c_str(), DOS_OPEN_READ_WRITE);
    files.last_sector = kSectors - 1;
}

void close_viewed() {
    dos_close(files.file_handle);
    files.file_handle = -1;
    reset_all_state();
}

// Seconds per F3 over kWritesPerRound write-backs, each of another sector.
double time_write_backs(const std::string& file, const std::string& journal, bool journal_on) {
    open_viewed(file, journal, journal_on);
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
    close_viewed();
    return std::chrono::duration<double>(stop - start).count() / kWritesPerRound;
}

// Seconds from u to its question, answered N: the median of kUndoKeysPerRound.
double time_undo_key(const std::string& file, const std::string& journal) {
    open_viewed(file, journal, true);
    std::vector<double> each;
    for (int i = 0; i < kUndoKeysPerRound; ++i) {
        platform::headless().reset();
        platform::headless().push_key('n');
        const auto start = std::chrono::steady_clock::now();
        const FeatureOutcome done = undo_write_back(false);
        const auto stop = std::chrono::steady_clock::now();
        if (!done.sector.has_value()) {
            std::fprintf(stderr, "u found no write-back to take back\n");
            std::exit(1);
        }
        each.push_back(std::chrono::duration<double>(stop - start).count());
    }
    close_viewed();
    return median(each);
}

// Runs argv with its output on /dev/null; seconds from the start to its end.
double time_process(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto stop = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s exited with %d\n", argv[0], status);
        std::exit(1);
    }
    return std::chrono::duration<double>(stop - start).count();
}

struct Figures {
    std::vector<double> with, without, undo_key, undo_key_under_others, undo_command, dd;
};

void round_at(const std::string& dir, int64_t bytes, int r, const std::string& secview,
              Figures& f) {
    const std::string file = dir + "/data.bin", journal = dir + "/journal";
    const std::string copy = dir + "/copy.bin", sector = dir + "/sector.bin";
    const auto fresh = [&] { make_files(file, journal, bytes); };
    const auto f3_with = [&] {
        fresh();
        f.with.push_back(time_write_backs(file, journal, true));
    };
    const auto f3_without = [&] {
        fresh();
        f.without.push_back(time_write_backs(file, journal, false));
    };
    if (r % 2 == 0) {
        f3_with();
        f3_without();
    } else {
        f3_without();
        f3_with();
    }
    fresh();
    f.undo_key.push_back(time_undo_key(file, journal));
    make_files(file, journal, bytes, true);
    f.undo_key_under_others.push_back(time_undo_key(file, journal));

    // Each --undo takes back the next older write-back; dd writes a copy.
    fresh();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    {
        std::ofstream out(sector, std::ios::binary | std::ios::trunc);
        out << std::string(SECTOR_SIZE, 'y');
    }
    ::sync();
    const std::vector<std::string> undo = {secview, "--journal", journal, "--undo", file};
    const std::vector<std::string> dd = {"dd",         "if=" + sector, "of=" + copy,
                                         "bs=256",     "count=1",      "conv=notrunc,fdatasync",
                                         "status=none"};
    for (int i = 0; i < kUndoCommandsPerRound; ++i) {
        if ((r + i) % 2 == 0) {
            f.undo_command.push_back(time_process(undo));
            f.dd.push_back(time_process(dd));
        } else {
            f.dd.push_back(time_process(dd));
            f.undo_command.push_back(time_process(undo));
        }
    }
    for (const std::string& name : {file, journal, copy, sector}) fs::remove(name);
}

std::string yes_no(bool met) {
    return met ? "yes" : "no";
}

}  // namespace

int main() {
    // The files go where the program's journal would: a file system on a disk, by
    // default /var/tmp (kept on disk, unlike a tmpfs /tmp), never the source tree.
    const char* base = std::getenv("BENCH_DIR");
    const fs::path dir = (base && *base ? fs::path(base) : fs::path("/var/tmp")) /
                         ("secview-bench-journal-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    const char* bin = std::getenv("SECVIEW_BIN");
    const std::string secview =
        bin != nullptr && *bin != '\0'
            ? std::string(bin)
            : (fs::canonical("/proc/self/exe").parent_path().parent_path() / "secview").string();
    const int64_t sizes[] = {1ll << 20, JOURNAL_LIMIT};
    const char* names[] = {"1 MiB", "64 MiB"};
    Figures at[2];
    const std::string load_before = load();
    for (int r = 0; r < kRounds; ++r)
        for (int s = 0; s < 2; ++s)
            round_at(dir.string(), sizes[(s + r) % 2], r, secview, at[(s + r) % 2]);
    fs::remove_all(dir);
    std::printf(
        "Journal, medians of %d alternating rounds, in %s, cores %s (%u online), load %s before, "
        "%s after\n",
        kRounds, dir.c_str(), cores().c_str(), std::thread::hardware_concurrency(),
        load_before.c_str(), load().c_str());
    double u_time[2];
    for (int s = 0; s < 2; ++s) {
        const Figures& f = at[s];
        const double with = median(f.with), without = median(f.without);
        const double u = median(f.undo_key), cmd = median(f.undo_command), dd = median(f.dd);
        u_time[s] = u;
        std::printf("  journal at %s (less %lld entries of room):\n", names[s],
                    static_cast<long long>(kRoomEntries));
        std::printf("    F3 with the journal %s, without %s: ratio %.2f (goal <= 1.3)\n",
                    ms(with).c_str(), ms(without).c_str(), with / without);
        const double under = median(f.undo_key_under_others);
        std::printf("    u to its question %s (goal <= 1 ms)\n", ms(u).c_str());
        std::printf("    u to its question, its write-backs under all the others' entries: %s\n",
                    ms(under).c_str());
        std::printf("    secview --undo %s, synced one-sector dd %s: ratio %.2f (goal <= 2)\n",
                    ms(cmd).c_str(), ms(dd).c_str(), cmd / dd);
        const std::string at_size = std::string(" (journal ") + names[s] + ")";
        table_row("F3 with the journal / without" + at_size, fixed(with / without),
                  ms(with) + " / " + ms(without), "<= 1.3", yes_no(with / without <= 1.3));
        table_row("u to its question" + at_size, ms(u), "-", "<= 1 ms", yes_no(u <= 1e-3));
        table_row("u, under the entries of another file" + at_size, ms(under), "-", "-", "-");
        table_row("--undo / synced 1-sector dd" + at_size, fixed(cmd / dd),
                  ms(cmd) + " / dd " + ms(dd), "<= 2", yes_no(cmd / dd <= 2));
    }
    std::printf("  u at 64 MiB / u at 1 MiB: %.2f (goal: no growth, <= 1.25)\n",
                u_time[1] / u_time[0]);
    table_row("u at 64 MiB / u at 1 MiB", fixed(u_time[1] / u_time[0]), "-", "<= 1.25",
              yes_no(u_time[1] / u_time[0] <= 1.25));
    table_row("journal bench: cores, load", cores(), "load " + load_before, "-", "-");
    return 0;
}
