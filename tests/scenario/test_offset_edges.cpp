// The largest files there are: sparse memory files of 2^61 bytes (whose go-to
// field is 16 digits wide) and 2^63 - 1 bytes (the largest size a file can have). End, the dump's
// offsets, go-to and find reach every offset the file has, and a number past the end is out of
// range.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "find/find_state.h"
#include "model/browser_state.h"
#include "model/file_state.h"
#include "platform/video.h"
#include "scan/scan_engine.h"
#include "scan_fixture.h"
#include "screen/field.h"
#include "screen_key_probe.h"
#include "test_env.h"

namespace {

constexpr int64_t kLargest = INT64_MAX;  // 2^63 - 1
constexpr int64_t k2To61 = int64_t{1} << 61;

// A sparse file of size bytes in memory, a record C1 C2 at the start of its
// last sector and AB CD in its last two bytes; named by its /proc/self/fd path,
// closed at the end of the test.
class SparseFile {
  public:
    explicit SparseFile(int64_t size) : fd_(memfd_create("secview-edge", MFD_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(ftruncate(fd_, size), 0);
        const uint8_t record[] = {0x02, 0xC1, 0xC2};
        EXPECT_EQ(pwrite(fd_, record, 3, (size - 1) / 256 * 256), 3);
        const uint8_t tail[] = {0xAB, 0xCD};
        EXPECT_EQ(pwrite(fd_, tail, 2, size - 2), 2);
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~SparseFile() { close(fd_); }
    const std::string& path() const { return path_; }

  private:
    int fd_;
    std::string path_;
};

std::string hex(uint64_t v, int digits) {
    char b[32];
    std::snprintf(b, sizeof b, "%0*llX", digits, static_cast<unsigned long long>(v));
    return b;
}

std::string row_of(const platform::VideoMemory& s, int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(s.cells[row - 1][c - 1].ch);
    return out;
}

std::vector<int> typed(const std::string& text) {
    return std::vector<int>(text.begin(), text.end());
}

struct Session {
    std::vector<platform::VideoMemory> screens;
    int beeps;
};

// Runs the program on path with the keys and Esc; the screens at each key.
Session run(const std::string& path, const std::vector<int>& k) {
    fresh_state();
    ScreenKeyProbe probe;
    for (int key : k) keys({key});
    keys({KEY_ESC});
    const char* argv[] = {path.c_str()};
    EXPECT_EQ(run_secview(1, argv), 0);
    EXPECT_EQ(keys_left(), 0u);
    return {probe.at_key, beeps()};
}

bool any_screen_shows(const Session& r, int row, int col, const std::string& text) {
    for (const auto& s : r.screens)
        if (row_of(s, row, col, col + static_cast<int>(text.size()) - 1) == text) return true;
    return false;
}

}  // namespace

// End shows the last sector of a file of 2^63 - 1 bytes, whose last read would
// reach past the largest offset; every dump line's offset is its own.
TEST(OffsetEdges, EndShowsTheLastSectorOfTheLargestFile) {
    SparseFile file(kLargest);
    const int64_t last = (kLargest - 1) / 256;
    const Session r = run(file.path(), {KEY_END_KEY});
    EXPECT_EQ(files.last_sector, last);
    EXPECT_EQ(browser.cur_sector, last);
    EXPECT_EQ(browser.sector.len, 255);
    EXPECT_EQ(r.beeps, 0) << "no Sector out of range";
    const auto& s = r.screens.back();
    EXPECT_EQ(row_of(s, 19, 54, 72), "EBCDIC             ");
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row_of(s, 3 + i, 1, 16), hex(static_cast<uint64_t>(last) * 256 + 16 * i, 16));
    }
    // The last line: AB CD in the last two bytes, the byte after the end shows 00.
    EXPECT_EQ(row_of(s, 18, 50, 56), "AB CD00");
}

TEST(OffsetEdges, GoToAndFindReachTheLastOffsetAndNoFurther) {
    SparseFile largest(kLargest);
    SparseFile big(k2To61);
    const struct {
        const char* what;
        const SparseFile& file;
        std::string typed;  // after g
        bool out_of_range;
        int64_t sector;
    } cases[] = {
        {"the largest offset there is, in the largest file", largest, "FFFFFFFFFFFFFFFF", true,
         (kLargest - 1) / 256},
        {"one past the last offset", largest, "7FFFFFFFFFFFFFFF", true, (kLargest - 1) / 256},
        {"the last offset", largest, "7FFFFFFFFFFFFFFE", false, (kLargest - 1) / 256},
        {"FFFF...FF in a file of 2^61 bytes", big, "FFFFFFFFFFFFFFFF", true, (k2To61 - 1) / 256},
        {"8000000000000000 in a file of 2^61 bytes", big, "8000000000000000", true,
         (k2To61 - 1) / 256},
        {"the last offset of a file of 2^61 bytes", big, "1FFFFFFFFFFFFFFF", false,
         (k2To61 - 1) / 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> k = {'g'};
        for (int ch : typed(c.typed)) k.push_back(ch);
        if (c.out_of_range) k.insert(k.end(), {KEY_PAUSE, 'x'});
        const Session r = run(c.file.path(), k);
        EXPECT_EQ(browser.cur_sector, c.sector);
        EXPECT_EQ(any_screen_shows(r, 19, 54, "Sector out of range"), c.out_of_range);
        EXPECT_EQ(r.beeps, c.out_of_range ? 1 : 0);
    }
    // A find from the last sector finds AB CD in the last two bytes; the next
    // one, from the byte after the match, finds nothing after it.
    std::vector<int> k = {KEY_END_KEY, '/', 'A', 'B', 'C', 'D', KEY_ENTER, 'n', KEY_PAUSE, 'x'};
    const Session r = run(largest.path(), k);
    EXPECT_EQ(find_state.last_match, kLargest - 2);
    EXPECT_TRUE(any_screen_shows(r, 19, 54, "Found at 7FFFFFFFFFFFFFFD"));
    EXPECT_TRUE(any_screen_shows(r, 19, 54, "Pattern not found"));
    EXPECT_EQ(browser.cur_sector, (kLargest - 1) / 256);
}

// A scan of the last sector into a report file reads it whole, though a read
// of a full sector there would reach past the largest offset.
TEST(OffsetEdges, AScanOfTheLastSectorOfTheLargestFileListsItsRecord) {
    SparseFile file(kLargest);
    fresh_state();
    scan_fixture::open_viewed(file.path());
    const std::string report = temp_path("largest.rep");
    char argument[9] = "FFFFFFFF";
    EXPECT_TRUE(run_scan(
        scan_fixture::scan_request(1, report, files.last_sector, files.last_sector, argument)));
    scan_fixture::close_viewed();
    const std::vector<uint8_t> listed = read_file(report);
    EXPECT_EQ(std::string(listed.begin(), listed.end()), "C1C2\r\n");
}
