// A bad block in the middle of a scan into a report file, through the fault
// seam: a batch job names the sector and the error and fails, so that its
// caller can tell a cut report from a whole one; the interactive scan (Alt-F4)
// ends quietly at the sector, as it always has. Both keep the sectors before it.
// The same for a file cut on the disk within its short last sector.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/fault_injection.h"
#include "model/file_state.h"
#include "platform/headless.h"
#include "scan/scan_engine.h"
#include "scan_fixture.h"
#include "screen_log.h"
#include "test_env.h"

namespace {

constexpr int kSectors = 3000;  // chunks of 1024 sectors: the fault is in the second

std::string record_file() {
    std::vector<std::vector<uint8_t>> sectors;
    for (int s = 0; s < kSectors; ++s) sectors.push_back(scan_fixture::record_sector({{0xC1}}));
    return write_file("scan-bad-block.dat", scan_fixture::join(sectors));
}

// Scans sectors 1 to the last of the viewed file for every record into report,
// as a batch job does; err takes what went to stderr.
bool scan_every_record(int16_t dest, const std::string& report, std::string* err) {
    testing::internal::CaptureStderr();
    char argument[9] = "FFFFFFFF";
    const bool ran =
        run_scan(scan_fixture::scan_request(dest, report, 1, files.last_sector, argument));
    *err = testing::internal::GetCapturedStderr();
    return ran;
}

}  // namespace

TEST(ScanReadErrors, ABadBlockCutsABatchReportLoudlyAndAnInteractiveOneQuietly) {
    const std::string path = record_file();
    const std::string report = temp_path("scan-bad-block.rep");
    const struct {
        const char* what;
        int16_t dest;
        bool unattended;
        bool ran;
        const char* message;  // row 19 from column 1, "" for none
    } cases[] = {
        {"batch without a terminal", 2, true, false,
         "Error Reading File FFF4 at sector 0800 - the report stops there"},
        {"batch in a terminal", 2, false, false,
         "Error Reading File FFF4 at sector 0800 - the report stops there"},
        {"Alt-F4 on the main screen", 1, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_state();
        scan_fixture::open_viewed(path);
        platform::headless().set_unattended(c.unattended);
        if (!c.unattended && c.message[0] != '\0') keys({'x'});
        dos_inject_bad_block(0x800 * 256, EIO);
        ScreenLog log;
        std::string err;
        const bool ran = scan_every_record(c.dest, report, &err);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(keys_left(), 0u);
        if (c.message[0] == '\0') {
            EXPECT_FALSE(log.saw(19, 1, "Error")) << log.all();
            EXPECT_EQ(err, "");
        } else if (c.unattended) {
            // The screen keeps its message; stderr words it as the command line does.
            EXPECT_EQ(row_text(19, 1, 63), c.message);
            EXPECT_EQ(err,
                      "secview: error reading " + path + " at sector 0800: Input/output error\n");
        } else {
            EXPECT_TRUE(log.saw(19, 1, c.message)) << log.all();
        }
        // Sectors 1 to 7FF are listed, one line C1 and CR LF each.
        const std::vector<uint8_t> listed = read_file(report);
        EXPECT_EQ(listed.size(), static_cast<size_t>(0x7FF * 4));
        scan_fixture::close_viewed();
    }
}

// A file whose last sector is short (sector 3 has 100 bytes), changed on the
// disk after its size was taken at the open: a batch job that reads less than
// that size, even within the last sector, names the sector of the first byte
// not read and fails; the file's natural short end and a file that grew are
// no error; the interactive scan ends quietly. The report lists the bytes
// that were read.
TEST(ScanReadErrors, AFileCutWithinItsShortLastSectorFailsABatchReport) {
    std::vector<uint8_t> bytes = scan_fixture::join({scan_fixture::record_sector({{0xC0}}),
                                                     scan_fixture::record_sector({{0xC1}}),
                                                     scan_fixture::record_sector({{0xC2}})});
    // Sector 3: a record at byte 0 and one at byte 60, in 100 bytes.
    const uint8_t tail[] = {1, 0xD0};
    bytes.insert(bytes.end(), tail, tail + 2);
    bytes.resize(3 * 256 + 60, 0);
    const uint8_t second[] = {3, 0xE1, 0xE2, 0xE3};
    bytes.insert(bytes.end(), second, second + 4);
    bytes.resize(3 * 256 + 100, 0);
    const std::string report = temp_path("scan-cut-tail.rep");
    const struct {
        const char* what;
        int16_t dest;
        size_t size_at_run;  // the file's size on the disk when the scan reads it
        bool ran;
        const char* message;  // stderr, "" for none
    } cases[] = {
        {"batch, not cut", 2, 3 * 256 + 100, true, ""},
        {"batch, cut before the last record", 2, 3 * 256 + 40, false,
         "Error Reading File 0000 at sector 0003 - the file ended early"},
        {"batch, cut by its last byte", 2, 3 * 256 + 99, false,
         "Error Reading File 0000 at sector 0003 - the file ended early"},
        {"batch, cut at the last sector's start", 2, 3 * 256, false,
         "Error Reading File 0000 at sector 0003 - the file ended early"},
        {"batch, grown within the last sector", 2, 3 * 256 + 200, true, ""},
        {"Alt-F4, cut before the last record", 1, 3 * 256 + 40, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_state();
        const std::string path = write_file("scan-cut-tail.dat", bytes);
        scan_fixture::open_viewed(path);
        platform::headless().set_unattended(true);
        std::filesystem::resize_file(path, c.size_at_run);
        std::vector<uint8_t> read = bytes;
        read.resize(c.size_at_run, 0);
        std::string err;
        const bool ran = scan_every_record(c.dest, report, &err);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(err, c.message[0] == '\0' ? std::string() : std::string(c.message) + "\n");
        // The records of the bytes read, up to the end of sector 3.
        const uint8_t every[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        const std::string expected =
            scan_fixture::file_report(scan_fixture::expected_matches(read, 1, 3, every, 0, true));
        const std::vector<uint8_t> listed = read_file(report);
        EXPECT_EQ(std::string(listed.begin(), listed.end()), expected);
        scan_fixture::close_viewed();
    }
}
