// Beyond the 80 x 25 screen of a larger terminal, on the headless back-end
// given a size: the program's own line on row 26, the following sectors from
// row 27, the live panel right of column 80, and their redraw on a resize.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/outer_view.h"
#include "app/start_mode.h"
#include "app/startup.h"
#include "dos/dos.h"
#include "inspect/inspect_panel.h"
#include "memory_printer.h"
#include "model/file_state.h"
#include "platform/video.h"
#include "print/print_dialog.h"
#include "scoped_state.h"
#include "screen/key_codes.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "test_env.h"

namespace {

// The characters of a 1-based row of the terminal beyond the 80 x 25 screen
// (or of video memory inside it), columns from..to, trailing blanks dropped.
std::string outer_text(int row, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) {
        const bool classic = row <= platform::kRows && c <= platform::kCols;
        s += static_cast<char>(classic ? platform::video().cells[row - 1][c - 1].ch
                                       : platform::outer().cells[row - 1][c - 1].ch);
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

uint8_t outer_attr(int row, int col) {
    return platform::outer().cells[row - 1][col - 1].attr;
}

// What the rows beyond the screen held each time a key was read.
struct Seen {
    std::string line;       // row 26
    std::string panel;      // row 1 from column 82
    std::string following;  // row 27, columns 1 to 80
};

struct OuterRun {
    std::vector<Seen> at_key;
    // Called at the read of key number resize_at: the terminal's new size.
    int resize_at = -1;
    int resize_rows = 0, resize_cols = 0;

    static void observe(void* context) {
        auto* self = static_cast<OuterRun*>(context);
        if (static_cast<int>(self->at_key.size()) == self->resize_at)
            platform::set_outer_size(self->resize_rows, self->resize_cols);
        self->at_key.push_back(
            {outer_text(26, 1, 256), outer_text(1, 82, 256), outer_text(27, 1, 80)});
    }
};

constexpr int kSectors = 8;

class OuterScreen : public testing::Test {
  protected:
    OuterRun run;
    std::string path;

    void SetUp() override {
        run = OuterRun{};
        fresh_state();
        platform::set_outer_size(50, 160);
        std::vector<uint8_t> bytes(kSectors * 256);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i / 256);
        path = write_file("outer.dat", bytes);
        platform::headless().set_read_observer(OuterRun::observe, &run);
    }
    void TearDown() override {
        platform::headless().set_read_observer(nullptr, nullptr);
        platform::set_outer_size(platform::kRows, platform::kCols);
    }
    int start(std::initializer_list<int> k) {
        keys(k);
        const char* argv[] = {path.c_str()};
        return run_secview(1, argv);
    }
};

// Row 26 gives the main screen's keys, and each window's own while it is
// open; the main screen's again once it closes.
TEST_F(OuterScreen, LineGivesTheKeysOfEachScreen) {
    const struct {
        const char* what;
        std::vector<int> keys;  // the window's key, then what its first read gets
        const char* line;       // row 26 at that first read
    } cases[] = {
        {"find", {'/', KEY_ESC}, FIND_LINE_KEYS},
        {"go to", {'g', KEY_ESC}, GOTO_LINE_KEYS},
        {"inspector", {'i', KEY_ESC}, INSPECT_LINE_KEYS},
        {"keys window", {'?', KEY_ESC}, HELP_LINE_KEYS},
        {"keyed lookup", {KEY_F8, KEY_ESC}, KEYED_LINE_KEYS},
        {"print dialog", {KEY_F7, KEY_ESC}, PRINT_LINE_KEYS},
        {"scan dialog", {'r', KEY_ESC}, SCAN_LINE_KEYS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int k : c.keys) keys({k});
        keys({KEY_ESC});
        const char* argv[] = {path.c_str()};
        EXPECT_EQ(run_secview(1, argv), 0);
        ASSERT_EQ(run.at_key.size(), 3u);
        EXPECT_EQ(run.at_key[0].line, std::string(" ") + MAIN_LINE_KEYS);
        EXPECT_EQ(run.at_key[1].line, std::string(" ") + c.line);
        EXPECT_EQ(run.at_key[2].line, std::string(" ") + MAIN_LINE_KEYS) << "after the window";
        TearDown();
    }
}

// A terminal narrower than the keys shows as many whole ones as fit.
TEST_F(OuterScreen, LineCutsBetweenKeys) {
    platform::set_outer_size(30, 60);
    EXPECT_EQ(start({KEY_ESC}), 0);
    ASSERT_EQ(run.at_key.size(), 1u);
    EXPECT_EQ(run.at_key[0].line, " ? keys  / find  n/N next  g go to  i inspect  l record");
}

// In the editor the line gives the cursor byte's place and mode, at every move.
TEST_F(OuterScreen, EditorLineFollowsTheCursor) {
    EXPECT_EQ(start({KEY_DOWN, KEY_F2, KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_F10, KEY_END_KEY,
                     KEY_ESC, KEY_ESC}),
              0);
    ASSERT_EQ(run.at_key.size(), 9u);
    const char* expected[] = {
        "Offset 000100h = 256  sector 0001 byte 00h  HEX  size 2048 bytes  12%",
        "Offset 000100h = 256  sector 0001 byte 00h  HEX  size 2048 bytes  12%",
        "Offset 000111h = 273  sector 0001 byte 11h  HEX  size 2048 bytes  13%",
        "Offset 000111h = 273  sector 0001 byte 11h  CHAR  size 2048 bytes  13%",
        "Offset 0001FFh = 511  sector 0001 byte FFh  CHAR  size 2048 bytes  24%",
    };
    EXPECT_EQ(run.at_key[2].line, std::string(" ") + expected[0]);
    EXPECT_EQ(run.at_key[3].line, std::string(" ") + expected[1]) << "the first digit";
    EXPECT_EQ(run.at_key[5].line, std::string(" ") + expected[2]);
    EXPECT_EQ(run.at_key[6].line, std::string(" ") + expected[3]);
    EXPECT_EQ(run.at_key[7].line, std::string(" ") + expected[4]);
    EXPECT_EQ(run.at_key[8].line, std::string(" ") + MAIN_LINE_KEYS) << "back on the main screen";
}

// Below the line, the next sector in the dump's own columns; PgDn still moves
// one sector, so what was below comes up; past the last sector, blanks.
TEST_F(OuterScreen, FollowingSectorsComeUpOneByOne) {
    EXPECT_EQ(start({KEY_PGDN, KEY_END_KEY, KEY_ESC}), 0);
    ASSERT_EQ(run.at_key.size(), 3u);
    EXPECT_EQ(run.at_key[0].following,
              "000100  0101 0101 0101 0101 0101 0101 0101 0101    *                *");
    EXPECT_EQ(run.at_key[1].following.substr(0, 12), "000200  0202");
    EXPECT_EQ(outer_text(3, 1, 12), "000700  0707") << "the last sector on the screen";
    EXPECT_EQ(run.at_key[2].following, "") << "nothing after the last sector";
}

// As many following sectors as fit whole: none below 42 rows.
TEST_F(OuterScreen, FollowingSectorsAsManyAsFit) {
    const struct {
        int rows;
        const char* row_42;  // the first sector's last line, or nothing
        const char* row_58;  // the second's
    } cases[] = {
        {41, "", ""},
        {42, "0001F0  0101", ""},
        {57, "0001F0  0101", ""},
        {60, "0001F0  0101", "0002F0  0202"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        SetUp();
        platform::set_outer_size(c.rows, 100);
        keys({KEY_ESC});
        const char* argv[] = {path.c_str()};
        EXPECT_EQ(run_secview(1, argv), 0);
        EXPECT_EQ(outer_text(42, 1, 12), c.row_42);
        EXPECT_EQ(outer_text(58, 1, 12), c.row_58);
        TearDown();
    }
}

// A find's match that runs into the next sector is marked there too.
TEST_F(OuterScreen, FindMarkReachesIntoTheFollowingSector) {
    std::vector<uint8_t> bytes(4 * 256, 0);
    const uint8_t pattern[] = {0xCA, 0xFE, 0xBA, 0xBE};
    for (int i = 0; i < 4; ++i) bytes[0xFE + i] = pattern[i];
    path = write_file("across.dat", bytes);
    keys({'/'});
    type_text("CAFEBABE");
    keys({KEY_ENTER, KEY_PAUSE, KEY_ESC});
    const char* argv[] = {path.c_str()};
    EXPECT_EQ(run_secview(1, argv), 0);
    set_rendition(RENDITION_NORMAL);
    set_rendition(rendition_for(FOUND_MARK));
    const uint8_t mark = screen.cur_attribute;
    // The match's last two bytes, 100h and 101h: the first line of row 27.
    EXPECT_EQ(outer_text(27, 9, 13), "BABE");
    EXPECT_EQ(outer_attr(27, 9), mark);
    EXPECT_EQ(outer_attr(27, 11), mark);
    EXPECT_EQ(outer_attr(27, 53), mark) << "the character column too";
    EXPECT_NE(outer_attr(27, 14), mark) << "the byte after the match";
}

// The panel shows the values at the sector's first byte, then at the mark of
// a go-to, and the editor starts there with it.
TEST_F(OuterScreen, PanelFollowsTheMark) {
    keys({'g'});
    type_text("203");
    keys({KEY_ENTER, KEY_PAUSE, KEY_F2, KEY_ESC, KEY_ESC});
    EXPECT_EQ(start({}), 0);
    ASSERT_GE(run.at_key.size(), 4u);
    EXPECT_EQ(run.at_key[0].panel, "Offset 000000h (0)");
    const size_t at_f2 = run.at_key.size() - 3;
    EXPECT_EQ(run.at_key[at_f2].panel, "Offset 000203h (515)");
    EXPECT_EQ(run.at_key[at_f2 + 1].panel, "Offset 000203h (515)") << "the editor at the mark";
    EXPECT_EQ(outer_text(3, 82, 120), "int8            2");
}

// Typed digits change the panel's values before F3.
TEST_F(OuterScreen, PanelShowsTypedDigits) {
    std::vector<std::string> int8_seen;
    struct Probe {
        std::vector<std::string>* seen;
        static void at(void* c) { static_cast<Probe*>(c)->seen->push_back(outer_text(3, 82, 120)); }
    } probe{&int8_seen};
    platform::headless().set_read_observer(Probe::at, &probe);
    EXPECT_EQ(start({KEY_F2, '8', '1', KEY_LEFT, KEY_ESC, KEY_ESC}), 0);
    ASSERT_EQ(int8_seen.size(), 6u);
    EXPECT_EQ(int8_seen[1], "int8            0");
    EXPECT_EQ(int8_seen[2], "int8            -128") << "80h after the first digit";
    EXPECT_EQ(int8_seen[3], "int8            0") << "the cursor on the next byte";
    EXPECT_EQ(int8_seen[4], "int8            -127") << "back on 81h";
}

// Below 120 columns there is no panel.
TEST_F(OuterScreen, NoPanelBelow120Columns) {
    platform::set_outer_size(40, 119);
    EXPECT_EQ(start({KEY_ESC}), 0);
    ASSERT_EQ(run.at_key.size(), 1u);
    EXPECT_EQ(run.at_key[0].panel, "");
    EXPECT_EQ(run.at_key[0].line, std::string(" ") + MAIN_LINE_KEYS);
}

// A resize draws the line, the following sectors and the panel at once, with
// the window open at that moment keeping its keys.
TEST_F(OuterScreen, ResizeDrawsAtOnce) {
    platform::set_outer_size(platform::kRows, platform::kCols);
    run.resize_at = 1;  // the find dialog's first read
    run.resize_rows = 50;
    run.resize_cols = 160;
    EXPECT_EQ(start({'/', KEY_ESC, KEY_ESC}), 0);
    ASSERT_EQ(run.at_key.size(), 3u);
    EXPECT_EQ(run.at_key[1].line, std::string(" ") + FIND_LINE_KEYS);
    EXPECT_EQ(run.at_key[1].panel, "Offset 000000h (0)");
    EXPECT_EQ(run.at_key[1].following.substr(0, 12), "000100  0101");
    EXPECT_EQ(run.at_key[2].line, std::string(" ") + MAIN_LINE_KEYS);
}

// After a print run, where it went and how much; a run stopped says so.
TEST_F(OuterScreen, LineTellsWhereThePrintWent) {
    const struct {
        std::vector<int> keys;
        const char* line;
    } cases[] = {
        {{KEY_F5, 'x'}, " 8 sectors printed to listing.prn"},
        {{KEY_F6, 'x'}, " 1 sector printed to listing.prn"},
        {{KEY_F5, 'x', KEY_PAUSE, KEY_ESC}, " Printing stopped: 0 sectors printed to listing.prn"},
    };
    for (const auto& c : cases) {
        SetUp();
        MemoryPrinter port;
        platform::set_printer(&port);
        ScopedVariable printer("SECVIEW_PRINTER", "listing.prn");
        files.file_handle = dos_open(path.c_str(), DOS_OPEN_READ);
        ASSERT_GE(files.file_handle, 0);
        files.last_sector = kSectors - 1;
        for (int k : c.keys) keys({k});
        print_dialog(0, "0000");
        platform::set_printer(nullptr);
        dos_close(files.file_handle);
        files.file_handle = -1;
        EXPECT_EQ(outer_text(26, 1, 256), c.line);
        TearDown();
    }
}

// A character the built-in EBCDIC table has no code for, typed in the editor's
// character mode or searched for in the find dialog, is named on row 26 with
// the way to a national code page; the 80 x 25 screen keeps its words.
TEST_F(OuterScreen, LineNamesACharacterWithoutACode) {
    const std::string hint =
        " No code for \u00DF in the built-in table; --codepage list shows the national pages";
    keys({KEY_F2, KEY_F10});
    platform::headless().push_typed("\u00DF");
    keys({KEY_ESC, KEY_ESC});
    EXPECT_EQ(start({}), 0);
    ASSERT_EQ(run.at_key.size(), 5u);
    EXPECT_EQ(run.at_key[3].line, hint) << "after the refused character";
    EXPECT_EQ(beeps(), 1);

    SetUp();
    keys({'/', KEY_TAB});
    platform::headless().push_typed("Wei\u00DF");
    keys({KEY_ENTER, KEY_PAUSE, KEY_ESC, KEY_ESC, KEY_ESC});
    EXPECT_EQ(start({}), 0);
    bool named = false;
    for (const Seen& seen : run.at_key) named = named || seen.line == hint;
    EXPECT_TRUE(named) << "the find dialog's refusal on row 26";
}

// The record window's fields through the panel's source: shown after the
// values, a bad field in the error rendition; Tab hands the keys to the
// panel, which passes them on until Tab gives them back to the dump.
struct FakeFields {
    static inline std::vector<int> keys_taken;
    static inline int64_t asked_for = -1;
    static int lines(int64_t offset, PanelFieldLine* out, int max) {
        asked_for = offset;
        const char* texts[] = {"05 CUST-ID      1001", "05 CUST-NAME    ABERNATHY",
                               "05 BALANCE  not packed"};
        const int n = max < 3 ? max : 3;
        for (int i = 0; i < n; ++i) {
            std::snprintf(out[i].text, sizeof out[i].text, "%s", texts[i]);
            out[i].selected = i == 1;
            out[i].bad = i == 2;
        }
        return n;
    }
    static bool take_key(int key) {
        keys_taken.push_back(key);
        return key == KEY_DOWN;
    }
};

TEST_F(OuterScreen, PanelShowsRecordFieldsAndTakesKeysAfterTab) {
    FakeFields::keys_taken.clear();
    set_panel_field_source({FakeFields::lines, FakeFields::take_key});
    std::vector<std::string> field_rows;
    struct Probe {
        std::vector<std::string>* rows;
        static void at(void* c) {
            static_cast<Probe*>(c)->rows->push_back(outer_text(30, 82, 120));
        }
    } probe{&field_rows};
    platform::headless().set_read_observer(Probe::at, &probe);
    EXPECT_EQ(start({KEY_TAB, KEY_DOWN, KEY_LEFT, KEY_TAB, KEY_ESC}), 0);
    EXPECT_EQ(FakeFields::keys_taken, (std::vector<int>{KEY_DOWN, KEY_LEFT}));
    EXPECT_EQ(beeps(), 1) << "the key the panel did not take";
    EXPECT_EQ(FakeFields::asked_for, 0);
    // 2 heading rows and 30 values from row 1, row 26 left out: the fields
    // from row 35 on, after a blank row.
    EXPECT_EQ(outer_text(34, 82, 120), "");
    EXPECT_EQ(outer_text(35, 82, 120), "05 CUST-ID      1001");
    EXPECT_EQ(outer_text(37, 82, 120), "05 BALANCE  not packed");
    set_rendition(RENDITION_NORMAL);
    set_rendition(rendition_for(ERROR_MESSAGE));
    EXPECT_EQ(outer_attr(37, 82), screen.cur_attribute) << "a bad field";
    set_rendition(RENDITION_NORMAL);
    set_rendition(rendition_for(INSPECTED_BYTE));
    EXPECT_NE(outer_attr(36, 82), screen.cur_attribute)
        << "selected only while the panel has the keys";
    set_panel_field_source({});
}

// Without a source Tab stays a refused key, as on the 80 x 25 screen.
TEST_F(OuterScreen, TabWithoutFieldsBeeps) {
    EXPECT_EQ(start({KEY_TAB, KEY_ESC}), 0);
    EXPECT_EQ(beeps(), 1);
}

// With the start mode auto, an ASCII file opens in ASCII mode and says so.
TEST_F(OuterScreen, AutoModeChoosesAsciiForText) {
    ScopedVariable mode("SECVIEW_MODE", "auto");
    std::string text;
    while (text.size() < 600) text += "The quick brown fox jumps over the lazy dog.\n";
    path = write_file("text.txt", std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(take_start_mode(false), -1);
    EXPECT_EQ(start({KEY_ESC}), 0);
    EXPECT_EQ(row_text(19, 48, 59), "MODE: ASCII ") << screen_dump();
    ASSERT_EQ(run.at_key.size(), 1u);
    EXPECT_EQ(run.at_key[0].line.substr(0, 41), " Mode ASCII chosen from the first bytes: ");
}

}  // namespace
