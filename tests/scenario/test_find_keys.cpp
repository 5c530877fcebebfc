// The find, find next and previous, go-to and help keys of the main screen,
// driven by scripted keys through the whole program on the headless back-end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "dump_cells.h"
#include "find/find_state.h"
#include "main_screen_keys.h"
#include "model/browser_state.h"
#include "platform/video.h"
#include "screen/field.h"
#include "screen/screen_layout.h"
#include "screen_key_probe.h"
#include "test_env.h"
#include "ticking_clock.h"

namespace {

constexpr int kSectors = 0x40;
constexpr uint8_t kReverse = 0x70;

using Screen = platform::VideoMemory;

// 0x40 sectors of 0x11 with the given bytes placed.
std::string file_with(std::initializer_list<std::pair<size_t, std::vector<uint8_t>>> placed,
                      size_t size = kSectors * 256) {
    std::vector<uint8_t> b(size, 0x11);
    for (const auto& [at, bytes] : placed) std::memcpy(b.data() + at, bytes.data(), bytes.size());
    return write_file("keys.dat", b);
}

int run(const std::string& path, std::initializer_list<int> k) {
    keys(k);
    const char* argv[] = {path.c_str()};
    return run_secview(1, argv);
}

// The bytes of the shown sector drawn in reverse video, by their index.
std::vector<int> marked_bytes(const Screen& s) {
    std::vector<int> out;
    for (int b = 0; b < 256; ++b) {
        const ByteCells c = cells_of(b);
        const bool hex =
            attr_of(s, c.row, c.hex) == kReverse && attr_of(s, c.row, c.hex + 1) == kReverse;
        const bool chr = attr_of(s, c.row, c.chr) == kReverse;
        EXPECT_EQ(hex, chr) << "byte " << b;
        if (hex) out.push_back(b);
    }
    return out;
}

class FindKeys : public ::testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
};

TEST_F(FindKeys, FindShowsTheMatchSectorWithTheMatchMarkedUntilTheNextKey) {
    // C1 C2 C3 across the boundary of sectors 1 and 2.
    const std::string path = file_with({{0x1FE, {0xC1, 0xC2, 0xC3}}});
    ScreenKeyProbe probe;
    EXPECT_EQ(run(path, {'/', 'C', '1', ' ', 'C', '2', ' ', 'C', '3', KEY_ENTER, KEY_DOWN, KEY_UP,
                         KEY_ESC}),
              0);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(find_state.last_match, 0x1FE);
    // The screens at the keys: '/', 8 typed, Enter; after the match, the key
    // is seen waiting twice (the mark goes, then the field reads it).
    ASSERT_EQ(probe.at_key.size(), 14u);
    const Screen& found = probe.at_key[10];
    EXPECT_EQ(text_of(found, 3, 1, 6), "000100");
    EXPECT_EQ(marked_bytes(found), (std::vector<int>{0xFE, 0xFF}));
    EXPECT_EQ(text_of(found, 19, 54, 68), "Found at 0001FE");
    // The mark goes at the key; Down shows sector 2, Up sector 1, unmarked.
    EXPECT_EQ(text_of(probe.at_key[11], 3, 1, 6), "000100");
    EXPECT_TRUE(marked_bytes(probe.at_key[11]).empty());
    EXPECT_EQ(text_of(probe.at_key[11], 19, 54, 68), "Found at 0001FE");
    EXPECT_EQ(text_of(probe.at_key[12], 3, 1, 6), "000200");
    EXPECT_TRUE(marked_bytes(probe.at_key[13]).empty());
    EXPECT_EQ(beeps(), 0);
}

TEST_F(FindKeys, TheDialogLooksLikeTheOthers) {
    const std::string path = file_with({});
    ScreenKeyProbe probe;
    EXPECT_EQ(run(path, {KEY_F5, KEY_ESC, KEY_ESC}), 0);
    ASSERT_EQ(probe.at_key.size(), 3u);
    const Screen& d = probe.at_key[1];
    EXPECT_EQ(text_of(d, 13, 12, 28), "Find hex bytes  :");
    EXPECT_EQ(text_of(d, 14, 12, 37), "Direction       : forward ");
    EXPECT_EQ(text_of(d, 15, 12, 66), "Tab hex/text  Up/Down direction  Enter find  Esc cancel");
    EXPECT_EQ(d.cells[11][9].ch, 0xDA);   // the frame's corner at (12, 10)
    EXPECT_EQ(attr_of(d, 12, 10), 0x01);  // blue frame
    EXPECT_EQ(attr_of(d, 13, 12), 0x04);  // red prompt
    EXPECT_EQ(attr_of(d, 13, 30), 0x0E);  // bright yellow field
    // Esc leaves the sector as it was, dialog gone.
    EXPECT_EQ(text_of(probe.at_key[2], 13, 1, 6), "0000A0");
}

TEST_F(FindKeys, FindNextAndPreviousRepeatTheLastPattern) {
    // AB AB at 100h, and twice, overlapping, at 1200h.
    const std::string path = file_with({{0x100, {0xAB, 0xAB}}, {0x1200, {0xAB, 0xAB, 0xAB}}});
    const std::vector<int> find = {'/', 'A', 'B', 'A', 'B', KEY_ENTER};
    auto then = [&](std::initializer_list<int> more) {
        std::vector<int> k = find;
        k.insert(k.end(), more);
        return k;
    };
    const struct {
        const char* what;
        std::vector<int> keys;
        int64_t sector, match;
    } cases[] = {
        {"find", find, 1, 0x100},
        {"find, n", then({'n'}), 0x12, 0x1200},
        {"find, n, F6: the overlapping match", then({'n', KEY_F6}), 0x12, 0x1201},
        {"find, n, n, N", then({'n', 'n', 'N'}), 0x12, 0x1200},
        {"find, n, Shift-F6", then({'n', KEY_SHIFT_F6}), 1, 0x100},
        {"backward from the last sector",
         {KEY_END_KEY, '/', 'A', 'B', 'A', 'B', KEY_UP, KEY_ENTER},
         0x12,
         0x1201},
        {"moved away: from the sector shown", then({'0', '0', '0', '5', 'n'}), 0x12, 0x1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_state();
        for (int k : c.keys) keys({k});
        EXPECT_EQ(run(path, {KEY_ESC}), 0);
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(browser.cur_sector, c.sector);
        EXPECT_EQ(find_state.last_match, c.match);
        EXPECT_EQ(beeps(), 0);
    }
}

TEST_F(FindKeys, NothingFoundShowsAMessageAndKeepsThePosition) {
    const std::string path = file_with({{0x100, {0xAB}}});
    ScreenKeyProbe probe;
    EXPECT_EQ(run(path, {'0', '0', '0', '5', '/', 'A', 'B', KEY_ENTER, KEY_PAUSE, 'x', KEY_ESC}),
              0);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(browser.cur_sector, 5);
    EXPECT_EQ(beeps(), 1);
    const Screen& at_prompt = probe.at_key[8];
    EXPECT_EQ(text_of(at_prompt, 19, 54, 70), "Pattern not found");
    EXPECT_EQ(text_of(at_prompt, 25, 26, 53), "PRESS ANY LETTER TO CONTINUE");
    EXPECT_EQ(text_of(probe.at_key[9], 3, 1, 6), "000500");
    // Backward from sector 0: nothing before it.
    fresh_state();
    EXPECT_EQ(run(path, {KEY_SHIFT_F6, '1', '1', KEY_ENTER, KEY_PAUSE, 'x', KEY_ESC}), 0);
    EXPECT_EQ(browser.cur_sector, 0);
    EXPECT_EQ(find_state.last_match, -1);
}

TEST_F(FindKeys, TextIsCodedThroughTheCharacterMode) {
    const std::string path =
        file_with({{0x300, {0xC8, 0xC5, 0xD3, 0xD3, 0xD6}}, {0x500, {'H', 'E', 'L', 'L', 'O'}}});
    EXPECT_EQ(run(path, {'/', KEY_TAB, 'H', 'E', 'L', 'L', 'O', KEY_ENTER, KEY_ESC}), 0);
    EXPECT_EQ(find_state.last_match, 0x300);
    fresh_state();
    EXPECT_EQ(run(path, {KEY_F9, '/', KEY_TAB, 'H', 'E', 'L', 'L', 'O', KEY_ENTER, KEY_ESC}), 0);
    EXPECT_EQ(find_state.last_match, 0x500);
    // A character without an EBCDIC code is refused in the dialog.
    fresh_state();
    ScreenKeyProbe probe;
    EXPECT_EQ(run(path, {'/', KEY_TAB, '[', KEY_ENTER, KEY_ESC, KEY_ESC}), 0);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(text_of(probe.at_key[4], 16, 12, 34), "No EBCDIC code for text");
}

TEST_F(FindKeys, ARefusedHexPatternKeepsTheDialog) {
    const std::string path = file_with({});
    ScreenKeyProbe probe;
    EXPECT_EQ(run(path, {'/', 'C', '1', ' ', '2', KEY_ENTER, KEY_ESC, KEY_ESC}), 0);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(text_of(probe.at_key[6], 16, 12, 31), "Improper hex pattern");
    EXPECT_FALSE(find_state.have_pattern);
}

TEST_F(FindKeys, EscStopsALongSearch) {
    // Four blocks without a match; Esc is typed while the search runs.
    const std::string path = file_with({}, 4u << 20);
    TickingClock clock;
    EXPECT_EQ(
        run(path, {'0', '0', '0', '3', '/', 'A', 'B', KEY_ENTER, KEY_PAUSE, KEY_ESC, KEY_ESC}), 0);
    EXPECT_EQ(keys_left(), 0u);  // the first Esc stopped the search, the second the program
    EXPECT_EQ(browser.cur_sector, 3);
    EXPECT_EQ(beeps(), 0);  // no message
}

TEST_F(FindKeys, ALongSearchShowsItsProgress) {
    // Eight blocks, the match in the last; no key is typed until it is found.
    const std::string path = file_with({{(8u << 20) - 2, {0xAB, 0xCD}}}, 8u << 20);
    TickingClock clock;
    keys({'/', 'A', 'B', 'C', 'D', KEY_ENTER});
    for (int i = 0; i < 12; ++i) keys({KEY_PAUSE});
    EXPECT_EQ(run(path, {KEY_ESC}), 0);
    EXPECT_EQ(find_state.last_match, (8 << 20) - 2);
    // Each block takes a tenth of a second on this clock. The first message
    // stands after 0.25 s (three blocks), and is renewed every 0.2 s.
    std::vector<std::string> shown;
    for (const auto& [tick, text] : clock.messages) {
        if (text.rfind("Searching", 0) == 0 && (shown.empty() || shown.back() != text))
            shown.push_back(text);
    }
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].substr(0, 26), "Searching 300000  37%     ");
    EXPECT_EQ(shown[1].substr(0, 26), "Searching 500000  62%     ");
}

TEST_F(FindKeys, GoToAnOffsetMarksItsByte) {
    const std::string path = file_with({});
    const struct {
        const char* what;
        std::vector<int> keys;
    } cases[] = {
        {"g, digits and Enter", {'g', '1', 'f', 'f', KEY_ENTER}},
        {"F10, a full field", {KEY_F10, '0', '1', 'F', 'F'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_state();
        ScreenKeyProbe probe;
        for (int k : c.keys) keys({k});
        EXPECT_EQ(run(path, {KEY_ESC}), 0);
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(browser.cur_sector, 1);
        EXPECT_EQ(text_of(probe.at_key[1], 14, 20, 39), "Go to offset (hex) :");
        // Esc is seen waiting twice: with the mark, then in the field without it.
        ASSERT_GE(probe.at_key.size(), 2u);
        const Screen& marked = probe.at_key[probe.at_key.size() - 2];
        EXPECT_EQ(text_of(marked, 3, 1, 6), "000100");
        EXPECT_EQ(marked_bytes(marked), std::vector<int>{0xFF});
        EXPECT_TRUE(marked_bytes(probe.at_key.back()).empty());
        EXPECT_EQ(beeps(), 0);
    }
}

TEST_F(FindKeys, GoPastTheEndIsOutOfRange) {
    const std::string path = file_with({}, kSectors * 256 - 16);
    ScreenKeyProbe probe;
    // Four digits fill the field: 3FF0 is the size, one past the last byte.
    EXPECT_EQ(run(path, {'g', '3', 'F', 'F', '0', KEY_PAUSE, 'x', KEY_ESC}), 0);
    EXPECT_EQ(browser.cur_sector, kSectors - 1);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(text_of(probe.at_key[5], 19, 54, 72), "Sector out of range");
    fresh_state();
    EXPECT_EQ(run(path, {'g', '3', 'F', 'E', 'F', KEY_ESC}), 0);
    EXPECT_EQ(browser.cur_sector, kSectors - 1);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(FindKeys, HelpShowsEveryKeyOnALineOfOnePageAndGivesTheScreenBack) {
    const std::string path = file_with({});
    const int count = sizeof kMainScreenKeys / sizeof kMainScreenKeys[0];
    const int columns = HELP_WINDOW.columns;
    const int rows = (count + columns - 1) / columns;
    ASSERT_LE(rows, 23) << "the keys of the main screen no longer fit one page at 80 x 25";
    const int top = (25 - (rows + 2)) / 2 + 1;
    ScreenKeyProbe probe;
    // ?, then PgDn, which on a single page returns like any other key; F2
    // then starts the editor, and Esc leaves it and the program.
    EXPECT_EQ(run(path, {'?', KEY_PGDN, KEY_F2, KEY_ESC, KEY_ESC}), 0);
    EXPECT_EQ(keys_left(), 0u);
    ASSERT_EQ(probe.at_key.size(), 5u);
    const Screen& page = probe.at_key[1];
    EXPECT_EQ(page.cells[top - 1][0].ch, 0xDA);  // the frame
    EXPECT_EQ(text_of(page, top, 3, 21), " Keys: Main screen ");
    EXPECT_EQ(text_of(page, top + rows + 1, 3, 19), " Any key returns ");
    std::string all;
    for (int i = 0; i < count; ++i) {
        const MainScreenKey& k = kMainScreenKeys[i];
        SCOPED_TRACE(k.key);
        // Down the first column, then the second.
        const int row = top + 1 + i % rows;
        const int col = 3 + i / rows * HELP_WINDOW.column_width;
        const int key_len = static_cast<int>(std::strlen(k.key));
        const int text_col =
            col + (key_len < HELP_WINDOW.key_width ? HELP_WINDOW.key_width : key_len + 1);
        EXPECT_EQ(text_of(page, row, col, col + key_len - 1), k.key);
        EXPECT_EQ(
            text_of(page, row, text_col, text_col + static_cast<int>(std::strlen(k.text)) - 1),
            k.text);
        all += std::string(k.key) + '|';
    }
    for (const char* key : {"F5, /", "F6, n", "Shift-F6, N", "F10, g", "Alt-F4", "Esc", "F9"})
        EXPECT_NE(all.find(key), std::string::npos) << key;
    // The screen before the help and after it, cell for cell.
    EXPECT_EQ(
        std::memcmp(probe.at_key[0].cells, probe.at_key[2].cells, sizeof probe.at_key[0].cells), 0);
    EXPECT_EQ(browser.cur_sector, 0);
}

TEST_F(FindKeys, FindPreviousBeforeAnySearchOpensTheDialogBackward) {
    const std::string path = file_with({});
    ScreenKeyProbe probe;
    EXPECT_EQ(run(path, {'N', KEY_ESC, KEY_ESC}), 0);
    EXPECT_EQ(text_of(probe.at_key[1], 14, 30, 37), "backward");
}

}  // namespace

TEST_F(FindKeys, F2StartsTheEditorOnTheMarkedByte) {
    const std::string path = file_with({{0x1FE, {0xC1, 0xC2, 0xC3}}, {0xA37, {0xC1, 0xC2, 0xC3}}});
    const std::vector<int> find = {'/', 'C', '1', ' ', 'C', '2', ' ', 'C', '3', KEY_ENTER};
    const struct {
        const char* what;
        std::vector<int> keys;  // before F2
        int64_t sector;
        int byte;  // where the editor's cursor starts
    } cases[] = {
        {"no mark", {}, 0, 0},
        {"a find: the match's first byte in the sector shown", find, 1, 0xFE},
        {"find next", {'/', 'C', '1', ' ', 'C', '2', ' ', 'C', '3', KEY_ENTER, 'n'}, 0xA, 0x37},
        {"the mark went at a key",
         {'/', 'C', '1', ' ', 'C', '2', ' ', 'C', '3', KEY_ENTER, KEY_DOWN, KEY_UP},
         1,
         0},
        {"go-to ended by Enter", {'g', 'A', '3', '7', KEY_ENTER}, 0xA, 0x37},
        {"go-to ended by Enter, then Enter", {'g', 'A', '3', '7', KEY_ENTER, KEY_ENTER}, 0xA, 0},
        {"a full go-to field", {'g', '0', 'A', '3', '7'}, 0xA, 0x37},
        {"a full go-to field, then Enter by habit",
         {'g', '0', 'A', '3', '7', KEY_ENTER},
         0xA,
         0x37},
        {"a full go-to field, then two Enters",
         {'g', '0', 'A', '3', '7', KEY_ENTER, KEY_ENTER},
         0xA,
         0},
        {"a full go-to field, then another sector and back",
         {'g', '0', 'A', '3', '7', KEY_DOWN, KEY_UP},
         0xA,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_state();
        ScreenKeyProbe probe;
        for (int k : c.keys) keys({k});
        EXPECT_EQ(run(path, {KEY_F2, KEY_ESC, KEY_ESC}), 0);
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(browser.cur_sector, c.sector);
        const Screen* editor = nullptr;
        for (const Screen& s : probe.at_key)
            if (text_of(s, 22, 32, 46) == "F3 SAVE changes") {
                editor = &s;
                break;
            }
        ASSERT_NE(editor, nullptr);
        const ByteCells at = cells_of(c.byte);
        EXPECT_EQ(editor->cursor_row + 1, at.row);
        EXPECT_EQ(editor->cursor_col + 1, at.hex);
        EXPECT_EQ(beeps(), 0);
    }
}

TEST_F(FindKeys, AnEnterByHabitAfterAFullGoToFieldKeepsTheMark) {
    const std::string path = file_with({});
    ScreenKeyProbe probe;
    // The field fills at 01FF and goes there; the Enter typed after it keeps
    // the mark; the next Enter takes it away.
    EXPECT_EQ(run(path, {'g', '0', '1', 'F', 'F', KEY_ENTER, KEY_ENTER, KEY_ESC}), 0);
    EXPECT_EQ(keys_left(), 0u);
    // The screens at the keys: g, four digits, then each key read with the
    // mark shown is seen waiting twice (with the mark, then in the field).
    ASSERT_EQ(probe.at_key.size(), 10u);
    EXPECT_EQ(marked_bytes(probe.at_key[5]), std::vector<int>{0xFF});
    EXPECT_EQ(marked_bytes(probe.at_key[7]), std::vector<int>{0xFF});
    EXPECT_TRUE(marked_bytes(probe.at_key[9]).empty());
    EXPECT_EQ(text_of(probe.at_key[9], 3, 1, 6), "000100");
}
