// A bad block in the middle of a scan into a report file, through the fault
// seam: a batch job names the sector and the error and fails, so that its
// caller can tell a cut report from a whole one; the interactive scan (Alt-F4)
// ends quietly at the sector, as it always has. Both keep the sectors before it.
#include <gtest/gtest.h>

#include <cerrno>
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
        testing::internal::CaptureStderr();
        char argument[9] = "FFFFFFFF";
        const bool ran =
            run_scan(scan_fixture::scan_request(c.dest, report, 1, files.last_sector, argument));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(keys_left(), 0u);
        if (c.message[0] == '\0') {
            EXPECT_FALSE(log.saw(19, 1, "Error")) << log.all();
            EXPECT_EQ(err, "");
        } else if (c.unattended) {
            EXPECT_EQ(err, std::string(c.message) + "\n");
        } else {
            EXPECT_TRUE(log.saw(19, 1, c.message)) << log.all();
        }
        // Sectors 1 to 7FF are listed, one line C1 and CR LF each.
        const std::vector<uint8_t> listed = read_file(report);
        EXPECT_EQ(listed.size(), static_cast<size_t>(0x7FF * 4));
        scan_fixture::close_viewed();
    }
}
