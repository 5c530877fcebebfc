// The compare on the main screen, through the whole program on the headless
// back-end: the differing bytes and the bytes only one file has in their own
// renditions in both columns, the compare's line and status mark, x and X
// across sectors, v, the keys refused as before without a compare, and the
// editor's F5 and F6 written by F3 while OTHER stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "compare/compare_engine.h"
#include "compare/compare_state.h"
#include "compare/compare_view.h"
#include "dump_cells.h"
#include "model/charset.h"
#include "platform/video.h"
#include "screen/key_codes.h"
#include "screen_key_probe.h"
#include "test_env.h"
#include "ticking_clock.h"

namespace {

using Screen = platform::VideoMemory;
using Bytes = std::vector<uint8_t>;

// The attribute of byte b's first hex digit.
uint8_t attr_of_byte(const Screen& s, int b) {
    const ByteCells c = cells_of(b);
    return attr_of(s, c.row, c.hex);
}

// The bytes of the sector shown whose digits and character both have attr.
std::vector<int> bytes_in(const Screen& s, uint8_t attr) {
    std::vector<int> out;
    for (int b = 0; b < 256; ++b) {
        const ByteCells c = cells_of(b);
        const bool hex = attr_of(s, c.row, c.hex) == attr && attr_of(s, c.row, c.hex + 1) == attr;
        const bool chr = attr_of(s, c.row, c.chr) == attr;
        EXPECT_EQ(hex, chr) << "byte " << b;
        if (hex) out.push_back(b);
    }
    return out;
}

class CompareScreen : public ::testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
    // FILE: 8 sectors of 11h; OTHER: the same with the changes, cut or grown.
    void make_pair(std::initializer_list<std::pair<size_t, uint8_t>> changes, size_t other_size) {
        Bytes file(8 * 256, 0x11);
        Bytes other = file;
        other.resize(other_size, 0x11);
        for (const auto& [at, value] : changes) other[at] = value;
        file_path_ = write_file("file.dat", file);
        other_path_ = write_file("other.dat", other);
        other_bytes_ = other;
        ASSERT_TRUE(open_compare_other(other_path_.c_str()));
    }
    int run(std::initializer_list<int> k) {
        keys(k);
        const char* argv[] = {file_path_.c_str()};
        return run_secview(1, argv);
    }
    std::string file_path_, other_path_;
    Bytes other_bytes_;
};

TEST_F(CompareScreen, DifferencesMarkedNamedAndCounted) {
    make_pair({{0x10, 0x22}, {0x11, 0x33}, {0x80, 0x44}}, 8 * 256 + 512);
    ScreenKeyProbe probe;
    EXPECT_EQ(run({KEY_ESC}), 0);
    ASSERT_EQ(probe.at_key.size(), 1u);
    const Screen& s = probe.at_key[0];
    const uint8_t differ = attr_of_byte(s, 0x10);
    EXPECT_NE(differ, attr_of_byte(s, 0x00));
    EXPECT_EQ(bytes_in(s, differ), (std::vector<int>{0x10, 0x11, 0x80}));
    const std::string line = text_of(s, 2, 3, 80);
    EXPECT_EQ(line.find("OTHER: "), 0u) << line;
    EXPECT_NE(line.find("OTHER is 512 bytes longer"), std::string::npos) << line;
    EXPECT_EQ(text_of(s, 19, 61, 66), "DIFF 3");
    EXPECT_NE(text_of(s, 19, 3, 45).find(" vs "), std::string::npos) << text_of(s, 19, 3, 45);
}

TEST_F(CompareScreen, NextAndPreviousRunAcrossSectorsAndOtherShown) {
    make_pair({{0x10, 0x22}, {0x511, 0x33}, {0x512, 0x34}, {0x700, 0x44}}, 8 * 256);
    compare_settings.share_bytes = 300;  // runs found across the shares' edges
    compare_settings.threads = 3;
    ScreenKeyProbe probe;
    EXPECT_EQ(run({'x', 'x', 'x', 'X', 'v', 'v', KEY_ESC}), 0);
    ASSERT_EQ(probe.at_key.size(), 7u);
    // The run in reverse video, apart from the sector's other differing bytes.
    const uint8_t run_attr = attr_of_byte(probe.at_key[1], 0x10);
    EXPECT_NE(run_attr, attr_of_byte(probe.at_key[0], 0x10));
    // At each key, the screen the key before it left.
    EXPECT_EQ(text_of(probe.at_key[1], 3, 1, 6), "000000");
    EXPECT_EQ(bytes_in(probe.at_key[1], run_attr), (std::vector<int>{0x10}));
    EXPECT_EQ(text_of(probe.at_key[2], 3, 1, 6), "000500");
    EXPECT_EQ(bytes_in(probe.at_key[2], run_attr), (std::vector<int>{0x11, 0x12}));
    EXPECT_EQ(text_of(probe.at_key[2], 19, 61, 66), "DIFF 2");
    EXPECT_EQ(text_of(probe.at_key[3], 3, 1, 6), "000700");
    EXPECT_EQ(text_of(probe.at_key[4], 3, 1, 6), "000500");
    EXPECT_EQ(bytes_in(probe.at_key[4], run_attr), (std::vector<int>{0x11, 0x12}));
    // v: OTHER's bytes in the dump, the same sector; v again: FILE's.
    const ByteCells c = cells_of(0x11), d = cells_of(0x12);
    EXPECT_EQ(text_of(probe.at_key[5], c.row, c.hex, c.hex + 1), "33");
    EXPECT_EQ(text_of(probe.at_key[5], d.row, d.hex, d.hex + 1), "34");
    EXPECT_EQ(text_of(probe.at_key[5], 2, 3, 14), "OTHER SHOWN:");
    EXPECT_EQ(text_of(probe.at_key[6], c.row, c.hex, c.hex + 1), "11");
}

TEST_F(CompareScreen, BytesPastOthersEndAreMarkedAsSuch) {
    make_pair({}, 7 * 256 + 16);
    ScreenKeyProbe probe;
    EXPECT_EQ(run({KEY_END_KEY, KEY_ESC}), 0);
    ASSERT_EQ(probe.at_key.size(), 2u);
    const uint8_t beyond = attr_of_byte(probe.at_key[1], 0xFF);
    EXPECT_NE(beyond, attr_of_byte(probe.at_key[1], 0x00));
    std::vector<int> past;
    for (int b = 16; b < 256; ++b) past.push_back(b);
    EXPECT_EQ(bytes_in(probe.at_key[1], beyond), past);
    const std::string line = text_of(probe.at_key[1], 2, 3, 80);
    EXPECT_NE(line.find("FILE is 240 bytes longer"), std::string::npos) << line;
    EXPECT_EQ(text_of(probe.at_key[1], 19, 61, 68), "DIFF 240");
}

TEST_F(CompareScreen, OthersSectorsPastFilesEndShowAsSuch) {
    make_pair({}, 10 * 256);
    ScreenKeyProbe probe;
    // End goes to FILE's last sector; Down twice to OTHER's last, once more
    // is out of range (its letter prompt drops the keys typed ahead); v shows
    // OTHER's bytes there.
    EXPECT_EQ(run({KEY_END_KEY, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_PAUSE, 'a', 'v', KEY_ESC}), 0);
    EXPECT_EQ(keys_left(), 0u);
    const Screen& past = probe.at_key[3];
    EXPECT_EQ(text_of(past, 3, 1, 6), "000900");
    const uint8_t beyond = attr_of_byte(past, 0);
    EXPECT_EQ(bytes_in(past, beyond).size(), 256u);
    const std::string line = text_of(past, 2, 3, 80);
    EXPECT_NE(line.find("OTHER is 512 bytes longer"), std::string::npos) << line;
    EXPECT_NE(line.find("past FILE's end"), std::string::npos) << line;
    EXPECT_EQ(text_of(probe.at_key[4], 19, 54, 72), "Sector out of range");
    EXPECT_EQ(text_of(probe.at_key.back(), 3, 9, 12), "1111");
}

TEST_F(CompareScreen, F5AndF6TakeOthersBytesAndF3WritesThem) {
    make_pair({{0x510, 0x21}, {0x511, 0x22}, {0x512, 0x23}, {0x520, 0x24}}, 8 * 256);
    // x to the run at 510h; F2 starts on it: F5 takes its first byte; Right
    // twice, F6 the rest of the run; F3 writes; a letter; Esc.
    EXPECT_EQ(run({'x', KEY_F2, KEY_F5, KEY_RIGHT, KEY_RIGHT, KEY_F6, KEY_F3, 'a', KEY_ESC}), 0);
    EXPECT_EQ(keys_left(), 0u);
    Bytes want(8 * 256, 0x11);
    want[0x510] = 0x21;
    want[0x511] = 0x22;
    want[0x512] = 0x23;
    EXPECT_EQ(read_file(file_path_), want) << "the run taken, 520h left";
    EXPECT_EQ(read_file(other_path_), other_bytes_) << "OTHER never written";
    EXPECT_EQ(beeps(), 0);
}

// The status marks (the count, a code page's name) reach past "SECTOR
// UPDATED": none of them is left standing after it.
TEST_F(CompareScreen, SectorUpdatedLeavesNoMarkBehind) {
    make_pair({{0x510, 0x21}}, 8 * 256);
    ASSERT_TRUE(choose_code_page("IBM1047"));
    ScreenKeyProbe probe;
    EXPECT_EQ(run({'x', KEY_F2, KEY_F5, KEY_F3, 'a', KEY_ESC}), 0);
    ASSERT_EQ(probe.at_key.size(), 6u);
    EXPECT_EQ(text_of(probe.at_key[1], 19, 54, 80), "EBCDIC DIFF 1 IBM1047      ");
    EXPECT_EQ(text_of(probe.at_key[4], 19, 54, 80), "SECTOR UPDATED" + std::string(13, ' '));
}

TEST_F(CompareScreen, F5WhereNothingDiffersBeeps) {
    make_pair({{0x10, 0x22}}, 8 * 256);
    EXPECT_EQ(run({KEY_F2, KEY_F5, KEY_ESC, KEY_ESC}), 0);
    EXPECT_EQ(beeps(), 1);
}

TEST_F(CompareScreen, ALongSearchShowsItsProgressAndEscStopsIt) {
    // 8 MiB alike but for the last byte; one thread, shares of 1 MiB: the
    // progress shows between them.
    Bytes file(8u << 20, 0x11);
    Bytes other = file;
    other.back() = 0x22;
    file_path_ = write_file("big.dat", file);
    other_path_ = write_file("big_other.dat", other);
    ASSERT_TRUE(open_compare_other(other_path_.c_str()));
    compare_settings = {.threads = 1, .share_bytes = 1 << 20, .block_bytes = 0};
    {
        TickingClock clock;
        keys({'x'});
        for (int i = 0; i < 12; ++i) keys({KEY_PAUSE});
        EXPECT_EQ(run({KEY_ESC}), 0);
        EXPECT_EQ(compare_state.run_from, static_cast<int64_t>(file.size()) - 1);
        bool shown = false;
        for (const auto& [tick, m] : clock.messages) shown = shown || m.rfind("Comparing ", 0) == 0;
        EXPECT_TRUE(shown) << "no progress message";
    }
    // Esc typed while it runs: the sector shown stays, and no run is found.
    compare_state.run_from = -1;
    TickingClock clock;
    EXPECT_EQ(run({'x', KEY_PAUSE, KEY_ESC, KEY_ESC}), 0);
    EXPECT_EQ(keys_left(), 0u);  // the first Esc stopped the search, the second the program
    EXPECT_EQ(compare_state.run_from, -1);
    EXPECT_EQ(beeps(), 0);
}

TEST(CompareKeysWithoutACompare, AreRefusedAsAnyOtherLetter) {
    for (const int letter : {'x', 'X', 'v'}) {
        fresh_state();
        const std::string path = write_file("plain.dat", Bytes(512, 0x11));
        const char* argv[] = {path.c_str()};
        ScreenKeyProbe with_letter;
        keys({letter, KEY_ESC});
        EXPECT_EQ(run_secview(1, argv), 0);
        const int letter_beeps = beeps();
        fresh_state();
        ScreenKeyProbe with_z;
        keys({'z', KEY_ESC});
        EXPECT_EQ(run_secview(1, argv), 0);
        ASSERT_EQ(with_letter.at_key.size(), with_z.at_key.size());
        EXPECT_EQ(text_of(with_letter.at_key.back(), 19, 1, 80),
                  text_of(with_z.at_key.back(), 19, 1, 80))
            << static_cast<char>(letter);
        EXPECT_EQ(letter_beeps, beeps());
    }
}

}  // namespace

// On a terminal of 42 rows the file the dump does not show stands below it:
// OTHER's sector, its differing bytes marked; after v, FILE's.
TEST_F(CompareScreen, ATallTerminalShowsTheOtherFileBelow) {
    make_pair({{0x10, 0x22}, {0x11, 0x33}}, 8 * 256);
    struct Below {
        std::vector<std::string> lines;  // rows 27 and 28, the pane's first two lines
        std::vector<uint8_t> attr_10, attr_00;
        static void at(void* c) {
            auto* self = static_cast<Below*>(c);
            std::string s;
            for (int row = 26; row <= 27; ++row)
                for (int col = 0; col < 48; ++col)
                    s += static_cast<char>(platform::outer().cells[row][col].ch);
            self->lines.push_back(s);
            // Bytes 10h and 00h: the first digits of rows 28 and 27, at column 9.
            self->attr_10.push_back(platform::outer().cells[27][8].attr);
            self->attr_00.push_back(platform::outer().cells[26][8].attr);
        }
    } below;
    platform::set_outer_size(42, 80);
    platform::headless().set_read_observer(Below::at, &below);
    EXPECT_EQ(run({'v', KEY_ESC}), 0);
    platform::headless().set_read_observer(nullptr, nullptr);
    platform::set_outer_size(platform::kRows, platform::kCols);
    ASSERT_EQ(below.lines.size(), 2u);
    // FILE in the dump: OTHER's sector 0 below, 22 33 at 10h in their colour.
    EXPECT_EQ(below.lines[0].substr(0, 6), "000000") << "sector 0 again, not sector 1";
    EXPECT_EQ(below.lines[0].substr(48, 17), "000010  2233 1111") << below.lines[0];
    EXPECT_NE(below.attr_10[0], below.attr_00[0]) << "OTHER's differing byte marked";
    // After v, OTHER in the dump: FILE's bytes below.
    EXPECT_EQ(below.lines[1].substr(48, 17), "000010  1111 1111") << below.lines[1];
    EXPECT_NE(below.attr_10[1], below.attr_00[1]);
}
