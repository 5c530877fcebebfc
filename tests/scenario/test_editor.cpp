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

// Feeds the sector editor a fixed list of keys, then reads the screen, the cursor, the beep count,
// the 256-byte buffer and the file on disk. A key list must end the edit itself, so it closes with
// Esc, or with F3 and a letter for the prompt that follows. The table tests rebuild the fixture
// for each case, so that each starts from the same state. Expected positions follow one layout:
// line n of the sector stands on row 3+n, its nibble k at column 9+k+k/4 and its byte b at column
// 53+b in the character part.
constexpr int ESC = KEY_ESC, F3 = KEY_F3, F10 = KEY_F10, TAB = KEY_TAB, BTAB = KEY_SHIFT_TAB;
constexpr int UP = KEY_UP, DOWN = KEY_DOWN, LEFT = KEY_LEFT, RIGHT = KEY_RIGHT;
constexpr int HOME = KEY_HOME, END = KEY_END_KEY, ENTER = KEY_ENTER;

// Rows 1 to 18: where the dump stands.
std::string dump_rows() {
    // The rows are joined without a separator and hold characters only, so comparing two results
    // finds a changed character but not a changed colour. The menu on rows 20 to 24 is left out
    // because the editor draws it on every run.
    std::string s;
    for (int r = 1; r <= 18; ++r) s += row_text(r);
    return s;
}

// No real dump is drawn for these tests. A cell that is no longer a dot was written by the editor,
// and a refused key can be checked by comparing whole rows.
class Editor : public EditorFixture {
  protected:
    // A 512-byte file whose sector 0 holds 3Ch everywhere; sector 0 is edited.
    void SetUp() override {
        // The base part must run first: opening the sector and writing to the screen below build
        // on it.
        EditorFixture::SetUp();
        std::vector<uint8_t> bytes(512, 0x3C);
        // Only the second sector gets these values: index 256 narrows to 00h, 257 to 01h, and 511
        // to FFh. A comparison of the whole file therefore also notices bytes that went to the
        // wrong sector.
        for (size_t i = 256; i < 512; ++i) bytes[i] = static_cast<uint8_t>(i);
        open_sector(bytes, 0);
        // Something in the dump's place, so that every cell the editor writes shows.
        for (int16_t row = 1; row <= 18; ++row) {
            // Starting at column 1, the 80 dots fill the row exactly, so hex digits, characters
            // and the gaps between them are all covered.
            set_cursor({row, 1});
            put_string(std::string(80, '.').c_str());
        }
    }
};

// With Esc as the only key the editor ends right after its first drawing, so the screen and the
// cursor show the starting state.
TEST_F(Editor, DrawsItsMenuAndStartsOnTheFirstDigit) {
    run_editor({ESC});
    EXPECT_TRUE(take_overdrawn_rows(20, 24)) << "the browser's menu rows were marked";
    EXPECT_FALSE(take_overdrawn_rows(1, 19)) << "only the menu rows";
    // Both end columns count: 3 to 15 is 13 characters, four for the key's symbol and nine for the
    // blank and the words.
    EXPECT_EQ(row_text(21, 3, 15), "\x11\xC4\xC4\xD9 next row");
    EXPECT_EQ(row_text(22, 3, 18), "\x18 \x19  move cursor");
    EXPECT_EQ(row_text(23, 3, 21), "F10 hex/char switch");
    EXPECT_EQ(row_text(22, 32, 46), "F3 SAVE changes");
    EXPECT_EQ(row_text(21, 65, 78), "Esc no changes");
    EXPECT_EQ(attr_at(22, 32), 0x02) << "key texts in green";
    EXPECT_EQ(char_at(20, 1), 0xDA);
    EXPECT_EQ(char_at(24, 80), 0xD9);
    // The frame is checked at two opposite corners and at the two junctions, columns 30 and 50,
    // which part the three groups of key texts starting at columns 3, 32 and 65.
    EXPECT_EQ(char_at(20, 30), 0xC2);
    EXPECT_EQ(char_at(24, 50), 0xC1);
    EXPECT_EQ(attr_at(20, 1), 0x01) << "frame in the frame rendition (blue)";
    // Row 3, column 9 is the high digit of byte 0, the place from which the key lists in the
    // tables below count.
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_EQ(cursor_col(), 9);
    EXPECT_EQ(platform::video().cursor_shape, 0x0007) << "a full block while waiting";
    EXPECT_EQ(beeps(), 0);
}

// F10 keeps the byte and changes only the part of the dump the cursor stands in. Three times Right
// reaches nibble 3, the low digit of byte 1, so F10 goes to column 53+1=54. The way back lands on
// the high digit, even if the cursor left from the low one.
TEST_F(Editor, CursorMoves) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int row, col;
    };
    // The columns come from the layout: nibble 31 is 9+31+7=47, nibble 28 is 9+28+7=44. Seven Tabs
    // reach nibble 28 and Right makes it 29; four more would pass the line's last nibble, 31, so
    // the next Tab goes to the start of the next line. Shift-Tab is not the plain reverse of Tab:
    // from nibble 5 it stops at nibble 2, column 11.
    const Case cases[] = {
        {.name = "Right on nibble 31 of line 15 wraps to line 0",
         .keys = {END, RIGHT, RIGHT},
         .row = 3,
         .col = 9},
        {.name = "Left on nibble 0 of line 0 goes to nibble 31 of line 15",
         .keys = {LEFT},
         .row = 18,
         .col = 47},
        {.name = "Left on the first character goes to the last byte",
         .keys = {F10, LEFT},
         .row = 18,
         .col = 68},
        {.name = "Up on line 0 goes to line 15", .keys = {UP}, .row = 18, .col = 9},
        {.name = "Down on line 15 goes to line 0", .keys = {END, DOWN}, .row = 3, .col = 46},
        {.name = "Enter on line 15 goes to the first digit of line 0",
         .keys = {END, ENTER},
         .row = 3,
         .col = 9},
        {.name = "Enter goes to the next line's first digit",
         .keys = {RIGHT, RIGHT, ENTER},
         .row = 4,
         .col = 9},
        {.name = "Tab from nibble 0 to 4", .keys = {TAB}, .row = 3, .col = 14},
        {.name = "Tab from nibble 29 to nibble 0 of the next line",
         .keys = {TAB, TAB, TAB, TAB, TAB, TAB, TAB, RIGHT, TAB},
         .row = 4,
         .col = 9},
        {.name = "Shift-Tab from nibble 4 to 0", .keys = {TAB, BTAB}, .row = 3, .col = 9},
        {.name = "Shift-Tab from nibble 0 to nibble 28 of the previous line",
         .keys = {DOWN, BTAB},
         .row = 3,
         .col = 44},
        {.name = "Shift-Tab from nibble 5 to 2", .keys = {TAB, RIGHT, BTAB}, .row = 3, .col = 11},
        {.name = "Tab in character mode: first byte of the next line",
         .keys = {F10, RIGHT, TAB},
         .row = 4,
         .col = 53},
        {.name = "Shift-Tab in character mode: first byte of the previous line",
         .keys = {F10, DOWN, RIGHT, BTAB},
         .row = 3,
         .col = 53},
        {.name = "Shift-Tab in character mode on line 0 goes to line 15",
         .keys = {F10, BTAB},
         .row = 18,
         .col = 53},
        {.name = "Right in character mode steps one byte",
         .keys = {F10, RIGHT},
         .row = 3,
         .col = 54},
        {.name = "Right on the last character wraps to the first",
         .keys = {F10, END, RIGHT},
         .row = 3,
         .col = 53},
        {.name = "F10 on an odd nibble: the character of that byte",
         .keys = {RIGHT, RIGHT, RIGHT, F10},
         .row = 3,
         .col = 54},
        {.name = "F10 back to hex mode: the byte's high digit",
         .keys = {RIGHT, F10, F10},
         .row = 3,
         .col = 9},
        {.name = "Home", .keys = {END, HOME}, .row = 3, .col = 9},
        {.name = "End: the last byte's first digit", .keys = {END}, .row = 18, .col = 46},
        {.name = "End in character mode: the last character",
         .keys = {F10, END},
         .row = 18,
         .col = 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp() before the test body, so each pass first closes
        // that fixture and then opens a new one. The last one is left for the framework's own
        // TearDown().
        TearDown();
        SetUp();
        std::vector<int> keys = c.keys;
        // Without a closing Esc the editor would still be waiting for a key after the last move.
        keys.push_back(ESC);
        run_editor(keys);
        EXPECT_EQ(cursor_row(), c.row);
        EXPECT_EQ(cursor_col(), c.col);
        // A beep would mean that a move was refused, even if the cursor happened to be in the
        // right place.
        EXPECT_EQ(beeps(), 0);
        EXPECT_EQ(buffer(), std::vector<uint8_t>(256, 0x3C)) << "a move changes no byte";
    }
}

// A hex digit replaces one half of its byte: a over the high half of 3Ch gives ACh, and 7 over the
// low half gives 37h. In character mode a key replaces the whole byte with its code in the chosen
// table, so A becomes C1h in EBCDIC.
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
        // Only the column is compared. After typing on the last byte, 53 shows that the cursor
        // went back to the first character column.
        int cursor_col;
    };
    // An example of the positions: Tab goes to nibble 4, which is the high digit of byte 2. The
    // digits f and 0 then appear at columns 14 and 15, the character at 53+2=55, and the cursor
    // ends on nibble 6, column 9+6+1=16.
    const Case cases[] = {
        {.name = "hex a over the high digit of 3Ch gives ACh, shown as A",
         .table = CharMode::Ebcdic,
         .keys = {'a'},
         .stored = {{0, 0xAC}},
         .shown = {{3, 9, 'A'}, {3, 53, ' '}},
         .cursor_col = 10},
        {.name = "in ASCII the new byte ACh shows as its own character",
         .table = CharMode::Ascii,
         .keys = {'a'},
         .stored = {{0, 0xAC}},
         .shown = {{3, 9, 'A'}, {3, 53, 0xAC}},
         .cursor_col = 10},
        {.name = "a low digit keeps the high half",
         .table = CharMode::Ascii,
         .keys = {RIGHT, '7'},
         .stored = {{0, 0x37}},
         .shown = {{3, 10, '7'}, {3, 53, '7'}},
         .cursor_col = 11},
        {.name = "two digits make C1h, an EBCDIC A",
         .table = CharMode::Ebcdic,
         .keys = {'C', '1'},
         .stored = {{0, 0xC1}},
         .shown = {{3, 9, 'C'}, {3, 10, '1'}, {3, 53, 'A'}},
         .cursor_col = 11},
        {.name = "digits of the second group",
         .table = CharMode::Ebcdic,
         .keys = {TAB, 'f', '0'},
         .stored = {{2, 0xF0}},
         .shown = {{3, 14, 'F'}, {3, 15, '0'}, {3, 55, '0'}},
         .cursor_col = 16},
        {.name = "EBCDIC: a blank stores 40h",
         .table = CharMode::Ebcdic,
         .keys = {F10, ' '},
         .stored = {{0, 0x40}},
         .shown = {{3, 53, ' '}, {3, 9, '4'}, {3, 10, '0'}},
         .cursor_col = 54},
        {.name = "EBCDIC: A stores C1h",
         .table = CharMode::Ebcdic,
         .keys = {F10, 'A'},
         .stored = {{0, 0xC1}},
         .shown = {{3, 53, 'A'}, {3, 9, 'C'}, {3, 10, '1'}},
         .cursor_col = 54},
        {.name = "EBCDIC: lower case",
         .table = CharMode::Ebcdic,
         .keys = {F10, 'a', 'z'},
         .stored = {{0, 0x81}, {1, 0xA9}},
         .shown = {{3, 53, 'a'}, {3, 54, 'z'}, {3, 11, 'A'}, {3, 12, '9'}},
         .cursor_col = 55},
        {.name = "ASCII: a character is stored unchanged",
         .table = CharMode::Ascii,
         .keys = {F10, '['},
         .stored = {{0, 0x5B}},
         .shown = {{3, 53, '['}, {3, 9, '5'}, {3, 10, 'B'}},
         .cursor_col = 54},
        {.name = "ASCII: a byte of A0h or more is printable and stored unchanged",
         .table = CharMode::Ascii,
         .keys = {F10, 0xE9},
         .stored = {{0, 0xE9}},
         .shown = {{3, 53, 0xE9}, {3, 9, 'E'}, {3, 10, '9'}},
         .cursor_col = 54},
        {.name = "a typed character on the last byte wraps the cursor to the first",
         .table = CharMode::Ascii,
         .keys = {F10, END, 'x'},
         .stored = {{255, 'x'}},
         .shown = {{18, 68, 'x'}, {18, 46, '7'}, {18, 47, '8'}},
         .cursor_col = 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Chosen after SetUp(), so that nothing done there can replace the case's table, and
        // before the editor runs, since it decides both what is stored and what is shown.
        charset.char_mode = c.table;
        std::vector<int> keys = c.keys;
        keys.push_back(ESC);
        run_editor(keys);
        std::vector<uint8_t> expected(256, 0x3C);
        // The changes are laid over the original filling and the whole buffer is compared, so a
        // byte changed by mistake fails the case as well.
        for (auto [index, value] : c.stored) expected[static_cast<size_t>(index)] = value;
        EXPECT_EQ(buffer(), expected);
        for (const Cell& cell : c.shown) {
            EXPECT_EQ(char_at(cell.row, cell.col), cell.ch) << cell.row << "," << cell.col;
            // Both parts of the dump must follow a change: a hex digit brightens its own cell and
            // the byte's character, a typed character brightens its cell and both hex digits.
            EXPECT_EQ(attr_at(cell.row, cell.col), 0x0F)
                << "bright " << cell.row << "," << cell.col;
        }
        EXPECT_EQ(cursor_col(), c.cursor_col);
        EXPECT_EQ(beeps(), 0);
        EXPECT_EQ(read_file(path), original) << "typing writes nothing";
    }
}

// The keys before the last one are accepted silently, so exactly one beep is expected, and the
// cursor must stay where those keys left it.
TEST_F(Editor, RefusedKeysBeepAndChangeNothing) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // the last one is refused
        int cursor_col;
    };
    // B1h without its top bit is 31h, the digit 1, and E1h is 61h, the letter a. A check that
    // dropped bit 7 would take both as hex digits. 81h is what EBCDIC stores for a, yet as a typed
    // byte it is refused: keys count as characters, not as stored codes.
    const Case cases[] = {
        {.name = "g is no hex digit", .keys = {'g'}, .cursor_col = 9},
        {.name = "a blank is no hex digit", .keys = {' '}, .cursor_col = 9},
        {.name = "B1h (a 1 with bit 7 set) changes no half-byte",
         .keys = {RIGHT, 0xB1},
         .cursor_col = 10},
        {.name = "E1h (an a with bit 7 set)", .keys = {0xE1}, .cursor_col = 9},
        {.name = "a control byte in character mode", .keys = {F10, 0x01}, .cursor_col = 53},
        {.name = "81h is a control character in character mode",
         .keys = {F10, RIGHT, 0x81},
         .cursor_col = 54},
        {.name = "DEL in character mode", .keys = {F10, 0x7F}, .cursor_col = 53},
        {.name = "FFh in character mode", .keys = {F10, 0xFF}, .cursor_col = 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Taken after SetUp() has put the dots back and before the editor runs, so any difference
        // comes from the keys.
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
    // The last text is one character but several bytes in UTF-8. It must arrive as a single key,
    // or there would be more than one beep.
    for (const char* typed : {"[", "]", "^", "~", "\u00C4"}) {
        SCOPED_TRACE(typed);
        TearDown();
        SetUp();
        const std::string before = dump_rows();
        // The order matters: F10 must come before the typed character, which would otherwise be
        // judged as a hex digit, and F3 with its prompt letter must come after it.
        queue({F10});
        platform::headless().push_typed(typed);
        run_editor({F3, 'x'});
        // The one beep belongs to the refused character; a successful save adds none.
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
            // Two steps to the right take the cursor away from its starting place, so a key that
            // wrongly acted as a move would show.
            std::vector<int> keys = {RIGHT, RIGHT};
            // F10 goes in front so that both steps count characters: the cursor ends at 53+2=55
            // instead of 9+2=11.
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
    // FF and 00 fill bytes 0 and 1, F10 moves to the character of byte 2, the two Zs fill bytes 2
    // and 3, and Down goes from byte 4 to byte 20 for the Q. Changes from both modes are thus
    // pending when Esc comes.
    run_editor({'F', 'F', '0', '0', F10, 'Z', 'Z', DOWN, 'Q', ESC});
    EXPECT_NE(buffer(), std::vector<uint8_t>(256, 0x3C)) << "the buffer did change";
    EXPECT_EQ(read_file(path), original);
    // Esc shows no letter prompt, so the list needs no further key.
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(message(), std::string(19, ' ')) << "no message";
}

TEST_F(Editor, F3WritesTheChangesAndEnds) {
    // Keys typed after F3 and the letter prompt stay for the browser.
    run_editor({'1', '2', F10, 'A', F3, 'x', 'y'});
    std::vector<uint8_t> expected = original;
    expected[0] = 0x12;
    // After two digits the cursor is on byte 1, and F10 goes to that byte's character. No table is
    // chosen here, so the A is stored as its EBCDIC code C1h.
    expected[1] = 0xC1;
    EXPECT_EQ(read_file(path), expected);
    // The text is padded with blanks to the 19 columns that message() returns.
    EXPECT_EQ(message(), "SECTOR UPDATED     ");
    EXPECT_EQ(keys_left(), 1u);
}

}  // namespace
