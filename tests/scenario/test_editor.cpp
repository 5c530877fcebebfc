// The sector editor on the headless back-end: its menu, the cursor moves, typed
// digits and characters in both modes and both character tables, refused keys,
// and Esc, which writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "screen/field.h"
#include "screen/overdrawn.h"
#include "screen/screen.h"

namespace {

constexpr int ESC = KEY_ESC, F3 = KEY_F3, F10 = KEY_F10, TAB = KEY_TAB, BTAB = KEY_SHIFT_TAB;
constexpr int UP = KEY_UP, DOWN = KEY_DOWN, LEFT = KEY_LEFT, RIGHT = KEY_RIGHT;
constexpr int HOME = KEY_HOME, END = KEY_END_KEY, ENTER = KEY_ENTER;

// Rows 1 to 18: where the dump stands.
std::string dump_rows() {
    std::string s;
    for (int r = 1; r <= 18; ++r) s += row_text(r);
    return s;
}

class Editor : public EditorFixture {
  protected:
    // A 512-byte file whose sector 0 holds 3Ch everywhere; sector 0 is edited.
    void SetUp() override {
        EditorFixture::SetUp();
        std::vector<uint8_t> bytes(512, 0x3C);
        for (size_t i = 256; i < 512; ++i) bytes[i] = static_cast<uint8_t>(i);
        open_sector(bytes, 0);
        // Something in the dump's place, so that every cell the editor writes shows.
        for (int16_t row = 1; row <= 18; ++row) {
            set_cursor({row, 1});
            put_string(std::string(80, '.').c_str());
        }
    }
};

TEST_F(Editor, DrawsItsMenuAndStartsOnTheFirstDigit) {
    run_editor({ESC});
    EXPECT_TRUE(take_overdrawn_rows(20, 24)) << "the browser's menu rows were marked";
    EXPECT_FALSE(take_overdrawn_rows(1, 19)) << "only the menu rows";
    EXPECT_EQ(row_text(21, 3, 15), "\x11\xC4\xC4\xD9 next row");
    EXPECT_EQ(row_text(22, 3, 18), "\x18 \x19  move cursor");
    EXPECT_EQ(row_text(23, 3, 21), "F10 hex/char switch");
    EXPECT_EQ(row_text(22, 32, 46), "F3 SAVE changes");
    EXPECT_EQ(row_text(21, 65, 78), "Esc no changes");
    EXPECT_EQ(attr_at(22, 32), 0x02) << "key texts in green";
    EXPECT_EQ(char_at(20, 1), 0xDA);
    EXPECT_EQ(char_at(24, 80), 0xD9);
    EXPECT_EQ(char_at(20, 30), 0xC2);
    EXPECT_EQ(char_at(24, 50), 0xC1);
    EXPECT_EQ(attr_at(20, 1), 0x01) << "frame in the frame rendition (blue)";
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_EQ(cursor_col(), 9);
    EXPECT_EQ(platform::video().cursor_shape, 0x0007) << "a full block while waiting";
    EXPECT_EQ(beeps(), 0);
}

TEST_F(Editor, CursorMoves) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int row, col;
    };
    const Case cases[] = {
        {"Right on nibble 31 of line 15 wraps to line 0", {END, RIGHT, RIGHT}, 3, 9},
        {"Left on nibble 0 of line 0 goes to nibble 31 of line 15", {LEFT}, 18, 47},
        {"Left on the first character goes to the last byte", {F10, LEFT}, 18, 68},
        {"Up on line 0 goes to line 15", {UP}, 18, 9},
        {"Down on line 15 goes to line 0", {END, DOWN}, 3, 46},
        {"Enter on line 15 goes to the first digit of line 0", {END, ENTER}, 3, 9},
        {"Enter goes to the next line's first digit", {RIGHT, RIGHT, ENTER}, 4, 9},
        {"Tab from nibble 0 to 4", {TAB}, 3, 14},
        {"Tab from nibble 29 to nibble 0 of the next line",
         {TAB, TAB, TAB, TAB, TAB, TAB, TAB, RIGHT, TAB},
         4,
         9},
        {"Shift-Tab from nibble 4 to 0", {TAB, BTAB}, 3, 9},
        {"Shift-Tab from nibble 0 to nibble 28 of the previous line", {DOWN, BTAB}, 3, 44},
        {"Shift-Tab from nibble 5 to 2", {TAB, RIGHT, BTAB}, 3, 11},
        {"Tab in character mode: first byte of the next line", {F10, RIGHT, TAB}, 4, 53},
        {"Shift-Tab in character mode: first byte of the previous line",
         {F10, DOWN, RIGHT, BTAB},
         3,
         53},
        {"Shift-Tab in character mode on line 0 goes to line 15", {F10, BTAB}, 18, 53},
        {"Right in character mode steps one byte", {F10, RIGHT}, 3, 54},
        {"Right on the last character wraps to the first", {F10, END, RIGHT}, 3, 53},
        {"F10 on an odd nibble: the character of that byte", {RIGHT, RIGHT, RIGHT, F10}, 3, 54},
        {"F10 back to hex mode: the byte's high digit", {RIGHT, F10, F10}, 3, 9},
        {"Home", {END, HOME}, 3, 9},
        {"End: the last byte's first digit", {END}, 18, 46},
        {"End in character mode: the last character", {F10, END}, 18, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<int> keys = c.keys;
        keys.push_back(ESC);
        run_editor(keys);
        EXPECT_EQ(cursor_row(), c.row);
        EXPECT_EQ(cursor_col(), c.col);
        EXPECT_EQ(beeps(), 0);
        EXPECT_EQ(buffer(), std::vector<uint8_t>(256, 0x3C)) << "a move changes no byte";
    }
}

TEST_F(Editor, TypedDigitsAndCharacters) {
    struct Cell {
        int row, col;
        uint8_t ch;
    };
    struct Case {
        const char* name;
        CharMode table;
        std::vector<int> keys;
        std::vector<std::pair<int, uint8_t>> stored;  // byte index, new value
        std::vector<Cell> shown;                      // bright cells
        int cursor_col;
    };
    const Case cases[] = {
        {"hex a over the high digit of 3Ch gives ACh, shown as A",
         CharMode::Ebcdic,
         {'a'},
         {{0, 0xAC}},
         {{3, 9, 'A'}, {3, 53, ' '}},
         10},
        {"in ASCII the new byte ACh shows as its own character",
         CharMode::Ascii,
         {'a'},
         {{0, 0xAC}},
         {{3, 9, 'A'}, {3, 53, 0xAC}},
         10},
        {"a low digit keeps the high half",
         CharMode::Ascii,
         {RIGHT, '7'},
         {{0, 0x37}},
         {{3, 10, '7'}, {3, 53, '7'}},
         11},
        {"two digits make C1h, an EBCDIC A",
         CharMode::Ebcdic,
         {'C', '1'},
         {{0, 0xC1}},
         {{3, 9, 'C'}, {3, 10, '1'}, {3, 53, 'A'}},
         11},
        {"digits of the second group",
         CharMode::Ebcdic,
         {TAB, 'f', '0'},
         {{2, 0xF0}},
         {{3, 14, 'F'}, {3, 15, '0'}, {3, 55, '0'}},
         16},
        {"EBCDIC: a blank stores 40h",
         CharMode::Ebcdic,
         {F10, ' '},
         {{0, 0x40}},
         {{3, 53, ' '}, {3, 9, '4'}, {3, 10, '0'}},
         54},
        {"EBCDIC: A stores C1h",
         CharMode::Ebcdic,
         {F10, 'A'},
         {{0, 0xC1}},
         {{3, 53, 'A'}, {3, 9, 'C'}, {3, 10, '1'}},
         54},
        {"EBCDIC: lower case",
         CharMode::Ebcdic,
         {F10, 'a', 'z'},
         {{0, 0x81}, {1, 0xA9}},
         {{3, 53, 'a'}, {3, 54, 'z'}, {3, 11, 'A'}, {3, 12, '9'}},
         55},
        {"ASCII: a character is stored unchanged",
         CharMode::Ascii,
         {F10, '['},
         {{0, 0x5B}},
         {{3, 53, '['}, {3, 9, '5'}, {3, 10, 'B'}},
         54},
        {"ASCII: a byte of A0h or more is printable and stored unchanged",
         CharMode::Ascii,
         {F10, 0xE9},
         {{0, 0xE9}},
         {{3, 53, 0xE9}, {3, 9, 'E'}, {3, 10, '9'}},
         54},
        {"a typed character on the last byte wraps the cursor to the first",
         CharMode::Ascii,
         {F10, END, 'x'},
         {{255, 'x'}},
         {{18, 68, 'x'}, {18, 46, '7'}, {18, 47, '8'}},
         53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        charset.char_mode = c.table;
        std::vector<int> keys = c.keys;
        keys.push_back(ESC);
        run_editor(keys);
        std::vector<uint8_t> expected(256, 0x3C);
        for (auto [index, value] : c.stored) expected[static_cast<size_t>(index)] = value;
        EXPECT_EQ(buffer(), expected);
        for (const Cell& cell : c.shown) {
            EXPECT_EQ(char_at(cell.row, cell.col), cell.ch) << cell.row << "," << cell.col;
            EXPECT_EQ(attr_at(cell.row, cell.col), 0x0F)
                << "bright " << cell.row << "," << cell.col;
        }
        EXPECT_EQ(cursor_col(), c.cursor_col);
        EXPECT_EQ(beeps(), 0);
        EXPECT_EQ(read_file(path), original) << "typing writes nothing";
    }
}

TEST_F(Editor, RefusedKeysBeepAndChangeNothing) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // the last one is refused
        int cursor_col;
    };
    const Case cases[] = {
        {"g is no hex digit", {'g'}, 9},
        {"a blank is no hex digit", {' '}, 9},
        {"B1h (a 1 with bit 7 set) changes no half-byte", {RIGHT, 0xB1}, 10},
        {"E1h (an a with bit 7 set)", {0xE1}, 9},
        {"a control byte in character mode", {F10, 0x01}, 53},
        {"81h is a control character in character mode", {F10, RIGHT, 0x81}, 54},
        {"DEL in character mode", {F10, 0x7F}, 53},
        {"FFh in character mode", {F10, 0xFF}, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string before = dump_rows();
        std::vector<int> keys = c.keys;
        keys.push_back(ESC);
        run_editor(keys);
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(buffer(), std::vector<uint8_t>(256, 0x3C));
        EXPECT_EQ(dump_rows(), before) << "nothing echoed";
        EXPECT_EQ(cursor_col(), c.cursor_col) << "the cursor stays";
    }
}

// The built-in EBCDIC table has no code for these: each beeps and stores
// nothing, as a letter beyond the PC's ASCII does, and F3 writes the sector as
// it was read.
TEST_F(Editor, CharactersTheEbcdicTableLacksAreRefused) {
    for (const char* typed : {"[", "]", "^", "~", "\u00C4"}) {
        SCOPED_TRACE(typed);
        TearDown();
        SetUp();
        const std::string before = dump_rows();
        queue({F10});
        platform::headless().push_typed(typed);
        run_editor({F3, 'x'});
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(buffer(), std::vector<uint8_t>(256, 0x3C));
        EXPECT_EQ(row_text(3, 53, 53), ".") << "the cell shows what it showed";
        EXPECT_EQ(row_text(3, 9, 10), "..");
        EXPECT_EQ(dump_rows(), before) << "nothing echoed";
        EXPECT_EQ(read_file(path), original) << "F3 writes the bytes as they were";
    }
}

TEST_F(Editor, KeysWithoutAMeaningOnlyBeep) {
    const struct {
        const char* name;
        int key;
    } cases[] = {
        {"Backspace", KEY_BACKSPACE},
        {"Delete", KEY_DEL},
        {"Insert", KEY_INS},
        {"PgUp", KEY_PGUP},
        {"PgDn", KEY_PGDN},
        {"F1", KEY_F1},
        {"F2", KEY_F2},
        {"F4", KEY_F4},
        {"F5", KEY_F5},
        {"F6", KEY_F6},
        {"F7", KEY_F7},
        {"F8", KEY_F8},
        {"F9", KEY_F9},
        {"Alt-F4", KEY_ALT_F4},
        {"Ctrl-Z", KEY_CTRL_Z},
    };
    for (const auto& c : cases) {
        for (bool char_mode : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (char_mode ? " in character mode" : " in hex mode"));
            TearDown();
            SetUp();
            const std::string before = dump_rows();
            std::vector<int> keys = {RIGHT, RIGHT};
            if (char_mode) keys.insert(keys.begin(), F10);
            keys.push_back(c.key);
            keys.push_back(ESC);
            run_editor(keys);
            EXPECT_EQ(beeps(), 1);
            EXPECT_EQ(buffer(), std::vector<uint8_t>(256, 0x3C));
            EXPECT_EQ(dump_rows(), before);
            EXPECT_EQ(cursor_row(), 3);
            EXPECT_EQ(cursor_col(), char_mode ? 55 : 11);
            EXPECT_EQ(read_file(path), original);
        }
    }
}

TEST_F(Editor, EscAfterChangesWritesNothing) {
    run_editor({'F', 'F', '0', '0', F10, 'Z', 'Z', DOWN, 'Q', ESC});
    EXPECT_NE(buffer(), std::vector<uint8_t>(256, 0x3C)) << "the buffer did change";
    EXPECT_EQ(read_file(path), original);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(message(), std::string(19, ' ')) << "no message";
}

TEST_F(Editor, F3WritesTheChangesAndEnds) {
    // Keys typed after F3 and the letter prompt stay for the browser.
    run_editor({'1', '2', F10, 'A', F3, 'x', 'y'});
    std::vector<uint8_t> expected = original;
    expected[0] = 0x12;
    expected[1] = 0xC1;
    EXPECT_EQ(read_file(path), expected);
    EXPECT_EQ(message(), "SECTOR UPDATED     ");
    EXPECT_EQ(keys_left(), 1u);
}

}  // namespace
