// A read that fails during a search from the main screen, through the bad block
// of the file services' fault seam: the search stops there and says where,
// instead of skipping the rest of the block it was reading.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "dos/fault_injection.h"
#include "find/find_state.h"
#include "model/browser_state.h"
#include "platform/video.h"
#include "screen/field.h"
#include "screen_key_probe.h"
#include "test_env.h"

namespace {

constexpr size_t kSize = 0x300000;  // three blocks of the search

// The file of 11h with AB CD at the offsets given.
std::string file_with_ab_at(const std::vector<size_t>& offsets) {
    std::vector<uint8_t> b(kSize, 0x11);
    for (size_t at : offsets) {
        b[at] = 0xAB;
        b[at + 1] = 0xCD;
    }
    return write_file("bad-block.dat", b);
}

std::string row_of(const platform::VideoMemory& s, int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(s.cells[row - 1][c - 1].ch);
    return out;
}

}  // namespace

TEST(FindReadErrors, ABadBlockStopsTheSearchWithItsCodeAndOffset) {
    const std::vector<int> forward = {'/', 'A', 'B', 'C', 'D', KEY_ENTER};
    const std::vector<int> backward = {KEY_END_KEY, '/', 'A', 'B', 'C', 'D', KEY_UP, KEY_ENTER};
    const struct {
        const char* what;
        std::vector<size_t> matches;
        int64_t bad_block;
        int err;
        std::vector<int> keys;
        const char* box;  // row 14 from column 12; "" when the search found a match
        int64_t found;
    } cases[] = {
        // Today's reads gave the bytes before the bad block and no error: the
        // rest of the block was skipped and the match after it found.
        {"forward, the match behind the bad block",
         {0x180100},
         0x180000,
         EIO,
         forward,
         "Error Reading File FFF4 at offset 180000",
         -1},
        {"forward, a block that starts in the bad block",
         {0x200100},
         0x200000,
         EIO,
         forward,
         "Error Reading File FFF4 at offset 200000",
         -1},
        {"forward, another errno",
         {0x280000},
         0x100200,
         EINVAL,
         forward,
         "Error Reading File 001F at offset 100200",
         -1},
        {"backward, the match before the bad block",
         {0x100},
         0x180000,
         EIO,
         backward,
         "Error Reading File FFF4 at offset 180000",
         -1},
        // A match before the bad block is found first, as without it.
        {"forward, the match before the bad block",
         {0x150000},
         0x180000,
         EIO,
         forward,
         "",
         0x150000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_state();
        const std::string path = file_with_ab_at(c.matches);
        dos_inject_bad_block(c.bad_block, c.err);
        ScreenKeyProbe probe;
        for (int k : c.keys) keys({k});
        if (c.box[0] != '\0') keys({KEY_PAUSE, 'x'});
        keys({KEY_ESC});
        const char* argv[] = {path.c_str()};
        EXPECT_EQ(run_secview(1, argv), 0);
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(find_state.last_match, c.found);
        if (c.box[0] == '\0') continue;
        bool shown = false;
        for (const auto& s : probe.at_key) {
            if (row_of(s, 14, 12, 11 + static_cast<int>(std::strlen(c.box))) != c.box) continue;
            shown = true;
            EXPECT_EQ(row_of(s, 25, 26, 53), "PRESS ANY LETTER TO CONTINUE");
        }
        EXPECT_TRUE(shown) << "no screen showed [" << c.box << "]";
        EXPECT_EQ(beeps(), 1);
        // The box goes with the letter; the sector shown stays.
        const auto& last = probe.at_key.back();
        EXPECT_EQ(row_of(last, 14, 10, 71).find("Error"), std::string::npos);
        EXPECT_EQ(browser.cur_sector, c.keys[0] == KEY_END_KEY ? int64_t{kSize / 256 - 1} : 0);
    }
}
