// Key scripts through field_input: the buffer, the result, where the cursor stood
// when the last key was read, whether the refusal message stood then, and beeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_run.h"
#include "screen/key_codes.h"
#include "screen/settings.h"
#include "test_env.h"

namespace {

// Checks field_input by tables of key scripts, one row for each situation. A row names a field,
// the keys and the expected outcome; run_scripts passes the first two to run_field and compares
// the buffer, the result, the cursor, the message, the beeps and the unread keys. Most rows start
// from kSector, with both switches on, or kFileName, with both off, and the others change a copy
// of a setup. A few tests at the end of a group look at the screen or at two calls in a row, which
// a table row cannot express.
const std::string kName = "OLD.DAT" + std::string(30, ' ');  // 37 characters

// The sector number of the main screen and the file name of the file prompt.
const FieldSetup kSector{FIELD_HEX, 4, 3, 1, "0000", 1, 1};
// 37 positions from column 43 end at column 79, the cursor column that the rows below expect after
// End, Tab and Ctrl-Z.
const FieldSetup kFileName{FIELD_ANY, 37, 10, 43, kName, 0, 0};

// The setup comes in by value, so kSector and kFileName keep their own switches for the other
// tests.
FieldSetup with(FieldSetup f, int16_t exit_when_full, int16_t extended_exit) {
    f.exit_when_full = exit_when_full;
    f.extended_exit = extended_exit;
    return f;
}

// Overwrites without inserting, so the length stays 37 as long as at + front.size() is at most 37.
// For example, name_with("XY") gives XYD.DAT and the blanks, and name_with("B", 36) changes the
// last blank.
std::string name_with(const std::string& front, int at = 0) {
    std::string s = kName;
    s.replace(static_cast<size_t>(at), front.size(), front);
    return s;
}

constexpr int Enter = KEY_ENTER, Esc = KEY_ESC, Tab = KEY_TAB, Backspace = KEY_BACKSPACE,
              CtrlZ = KEY_CTRL_Z;

// A result of 0 means that the field ended by being filled, 13 and 27 are Enter and Esc, and an
// extended key gives 1000 plus its scan code, so Down is 1080.
struct Script {
    const char* name;
    FieldSetup field;
    std::vector<int> keys;
    std::string buffer;
    KeyCode result;
    // Counted from 1. The rows in which no key is read expect 0.
    int cursor_col;  // when the last key was read
    bool message;    // at the last key
    int beeps;
    // Above 0 when the field ends before the script does. Such rows add an Enter that must remain
    // in the queue, which shows that no further key was read.
    size_t keys_left = 0;
};

// Rows do not depend on one another, and the trace names the row that failed. The checks are
// EXPECTs, so a failing row does not hide the results of those after it.
void run_scripts(const std::vector<Script>& scripts) {
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        const FieldRun run = run_field(s.field, s.keys);
        EXPECT_EQ(run.buffer, s.buffer);
        // The buffer has no terminator to stop at, so a write past the field's length would go
        // unnoticed without the guard bytes.
        EXPECT_TRUE(run.guard_intact) << "bytes after the field were written";
        EXPECT_EQ(run.result, s.result);
        EXPECT_EQ(run.cursor_col_at_last_key(), s.cursor_col);
        EXPECT_EQ(run.message_at_last_key(), s.message) << screen_dump();
        EXPECT_EQ(run.beeps, s.beeps);
        EXPECT_EQ(keys_left(), s.keys_left);
        EXPECT_EQ(platform::video().cursor_shape, 0x0607) << "underline cursor on return";
    }
}

// With both switches on, filling the last position or pressing an extended key ends the field,
// while Left, Right and Backspace still move inside it. Full means that the last position was
// typed in, not that every position was: Ctrl-Z and then E ends with 000E. In the Left and Right
// row the cursor goes 1, 2, 3, back to 2, the 9 is typed there, and Right takes it to 4, giving
// 1900.
TEST(FieldScripts, SectorNumberField) {
    run_scripts({
        {"four digits fill the field", kSector, {'1', '2', 'A', 'F'}, "12AF", 0, 4, false, 0},
        {"lower-case hex stored as typed", kSector, {'a', 'b', 'c', 'd'}, "abcd", 0, 4, false, 0},
        {"G refused", kSector, {'1', 'G', Enter}, "1000", 13, 2, true, 1},
        {"Down", kSector, {KEY_DOWN}, "0000", 1080, 1, false, 0},
        {"digit then Down", kSector, {'7', KEY_DOWN}, "7000", 1080, 2, false, 0},
        {"F1", kSector, {KEY_F1}, "0000", 1059, 1, false, 0},
        {"F10", kSector, {KEY_F10}, "0000", 1068, 1, false, 0},
        {"Alt-F4", kSector, {KEY_ALT_F4}, "0000", 1107, 1, false, 0},
        {"Up", kSector, {KEY_UP}, "0000", 1072, 1, false, 0},
        {"PgUp", kSector, {KEY_PGUP}, "0000", 1073, 1, false, 0},
        {"PgDn", kSector, {KEY_PGDN}, "0000", 1081, 1, false, 0},
        {"Home ends the field", kSector, {'1', KEY_HOME}, "1000", 1071, 2, false, 0},
        {"End ends the field", kSector, {KEY_END_KEY}, "0000", 1079, 1, false, 0},
        {"Shift-Tab ends the field", kSector, {KEY_SHIFT_TAB}, "0000", 1015, 1, false, 0},
        {"Ins ends the field", kSector, {KEY_INS}, "0000", 1082, 1, false, 0},
        {"Tab ends the field", kSector, {'5', Tab}, "5000", 9, 2, false, 0},
        {"Enter", kSector, {Enter}, "0000", 13, 1, false, 0},
        {"Esc", kSector, {'9', Esc}, "9000", 27, 2, false, 0},
        {"Left and Right still move",
         kSector,
         {'1', '2', KEY_LEFT, '9', KEY_RIGHT, Enter},
         "1900",
         13,
         4,
         false,
         0},
        {"Backspace still moves", kSector, {'1', '2', Backspace, Enter}, "1200", 13, 2, false, 0},
        {"Ctrl-Z to the last position", kSector, {CtrlZ, 'E'}, "000E", 0, 4, false, 0},
    });
}

// With no switch set, Enter or Esc ends the field, and Home, End, Tab and Shift-Tab move instead
// of leaving. Typing at the last position keeps the cursor there, so End, A, B leaves B in column
// 79. Moves beyond either edge are ignored without a beep, but F1, Up and Ins are refused with
// one. Control keys are compared with all eight bits: 8Dh is not taken for Enter, and its low
// seven bits make it a refused control byte.
TEST(FieldScripts, FileNameFieldWithoutSwitches) {
    run_scripts({
        {"F1 refused", kFileName, {KEY_F1, Enter}, kName, 13, 43, true, 1},
        {"Up refused", kFileName, {KEY_UP, Enter}, kName, 13, 43, true, 1},
        {"Ins refused", kFileName, {KEY_INS, Enter}, kName, 13, 43, true, 1},
        {"Home to the first",
         kFileName,
         {'X', 'Y', KEY_HOME, Enter},
         name_with("XY"),
         13,
         43,
         false,
         0},
        {"End to the last", kFileName, {KEY_END_KEY, Enter}, kName, 13, 79, false, 0},
        {"Shift-Tab to the first",
         kFileName,
         {'A', 'B', KEY_SHIFT_TAB, Enter},
         name_with("AB"),
         13,
         43,
         false,
         0},
        {"Tab to the last", kFileName, {Tab, Enter}, kName, 13, 79, false, 0},
        {"Ctrl-Z to the last", kFileName, {CtrlZ, Enter}, kName, 13, 79, false, 0},
        {"overtyping the last position",
         kFileName,
         {KEY_END_KEY, 'A', 'B', Enter},
         name_with("B", 36),
         13,
         79,
         false,
         0},
        {"Left at the first position", kFileName, {KEY_LEFT, Enter}, kName, 13, 43, false, 0},
        {"Backspace at the first position", kFileName, {Backspace, Enter}, kName, 13, 43, false, 0},
        {"Right at the last position",
         kFileName,
         {KEY_END_KEY, KEY_RIGHT, Enter},
         kName,
         13,
         79,
         false,
         0},
        {"Right moves one", kFileName, {KEY_RIGHT, KEY_RIGHT, Enter}, kName, 13, 45, false, 0},
        {"Backspace moves without erasing",
         kFileName,
         {'A', 'B', Backspace, Enter},
         name_with("AB"),
         13,
         44,
         false,
         0},
        {"Left then overtype",
         kFileName,
         {'A', 'B', KEY_LEFT, 'C', Enter},
         name_with("AC"),
         13,
         45,
         false,
         0},
        {"Esc keeps what was typed", kFileName, {'Z', Esc}, name_with("Z"), 27, 44, false, 0},
        {"Ctrl-A refused", kFileName, {1, Enter}, kName, 13, 43, true, 1},
        {"line feed refused", kFileName, {10, Enter}, kName, 13, 43, true, 1},
        {"DEL refused", kFileName, {0x7F, Enter}, kName, 13, 43, true, 1},
        {"80h + CR is a control byte, not Enter", kFileName, {0x8D, Enter}, kName, 13, 43, true, 1},
        {"80h + Tab is refused, not Tab", kFileName, {0x89, Enter}, kName, 13, 43, true, 1},
        {"high letters accepted",
         kFileName,
         {0xE9, 0x81 + 0x40, Enter},
         name_with("\xE9\xC1"),
         13,
         45,
         false,
         0},
        {"typing past the end keeps overtyping the last",
         kFileName,
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l',  'm', 'n',
          'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z',  '0', '1',
          '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', Enter},
         "abcdefghijklmnopqrstuvwxyz0123456789C",
         13,
         79,
         false,
         0},
    });
}

// Sets one switch at a time to show what each does alone. Exit when full leaves End and Tab as
// moves, and the next digit then fills the last position and ends the field with Enter unread.
// Extended exit lets the fourth position be typed over, so 1 2 3 4 5 gives 1235.
TEST(FieldScripts, OneShotSwitchesSeparately) {
    const FieldSetup full_only = with(kSector, 1, 0);
    const FieldSetup extended_only = with(kSector, 0, 1);
    run_scripts({
        {"exit when full: Down refused", full_only, {KEY_DOWN, Enter}, "0000", 13, 1, true, 1},
        {"exit when full: End moves, the next digit fills",
         full_only,
         {KEY_END_KEY, '7', Enter},
         "0007",
         0,
         4,
         false,
         0,
         1},
        {"exit when full: Tab moves", full_only, {Tab, '1', Enter}, "0001", 0, 4, false, 0, 1},
        {"extended exit: filling does not end",
         extended_only,
         {'1', '2', '3', '4', '5', Enter},
         "1235",
         13,
         4,
         false,
         0},
        {"extended exit: Down ends", extended_only, {KEY_DOWN}, "0000", 1080, 1, false, 0},
        {"extended exit: Tab ends", extended_only, {Tab}, "0000", 9, 1, false, 0},
        {"no switch: Home moves",
         with(kSector, 0, 0),
         {'1', '2', KEY_HOME, '9', Enter},
         "9200",
         13,
         2,
         false,
         0},
    });
}

TEST(FieldScripts, SwitchesDescribeOnlyTheNextCall) {
    fresh_state();
    char buffer[4] = {'0', '0', '0', '0'};
    FieldSpec exits = four_digit_field(buffer);
    // The switches are members of this one spec and nothing clears them by hand. The second call
    // gets a new spec, so a switch remembered inside field_input would show there.
    exits.exit_when_full = true;
    exits.extended_exit = true;
    keys({KEY_DOWN});
    EXPECT_EQ(field_input(exits), KEY_DOWN);
    // The same keys in the next call, with no switch set, are handled as inside a field.
    keys({KEY_DOWN, '1', '2', '3', '4', Enter});
    // Down is now refused, which is the single beep counted below. The four digits fill the field
    // without ending it, so KEY_ENTER is the result and not 0.
    EXPECT_EQ(field_input(four_digit_field(buffer)), KEY_ENTER);
    EXPECT_EQ(std::string(buffer, 4), "1234");
    EXPECT_EQ(beeps(), 1);
}

// A field that would run over the right edge is shortened instead of wrapped: from column 70 there
// is room for 80 - 70 + 1 = 11 positions. The remaining characters of the buffer stay as they
// were, here nine points. A row or column outside the screen becomes 1.
TEST(FieldScripts, FieldCutAtColumn80AndBounds) {
    const std::string dots(20, '.');
    const FieldSetup at70{FIELD_ANY, 20, 5, 70, dots, 1, 0};
    FieldSetup at70_no_switch = at70;
    // Without the switch the twelfth letter is taken too and replaces K in column 80.
    at70_no_switch.exit_when_full = 0;
    FieldSetup col85{FIELD_ANY, 3, 5, 85, "xyz"};
    FieldSetup row30{FIELD_ANY, 3, 30, 10, "xyz"};
    FieldSetup col0{FIELD_ANY, 3, 6, 0, "xyz"};
    run_scripts({
        {"length 20 at column 70 is cut to 11",
         at70,
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'},
         "ABCDEFGHIJK.........",
         0,
         80,
         false,
         0,
         1},
        {"the cut field overtypes column 80",
         at70_no_switch,
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', Enter},
         "ABCDEFGHIJL.........",
         13,
         80,
         false,
         0},
        {"column above 80 becomes 1", col85, {'a', Enter}, "ayz", 13, 2, false, 0},
        {"column 0 becomes 1", col0, {'a', Enter}, "ayz", 13, 2, false, 0},
    });
    // Run outside the table because a Script records the cursor's column but not its row. Row 1 on
    // the screen is cursor_row 0.
    const FieldRun run = run_field(row30, {'q', Enter});
    ASSERT_FALSE(run.at_key.empty());
    EXPECT_EQ(run.at_key.back().cursor_row, 0) << "row above 25 becomes 1";
    EXPECT_EQ(row_text(1, 10, 12), "qyz");
}

// In 8 positions the point belongs at index 8 - 3 = 5. Typed earlier, it moves the digits up
// against that place, blanks what is to their left and puts 00 after it: 1 2 . gives three blanks
// and 12.00, with the cursor on the first decimal at column 10 + 6 = 16. Typed at index 5 or
// later, it is stored like another character and the old ones behind it remain, as the 32 in
// 12345.32.
TEST(FieldScripts, DecimalAlignment) {
    const FieldSetup dec{FIELD_DECIMAL, 8, 5, 10, std::string(8, ' '), 0, 0};
    FieldSetup dec_filled = dec;
    // Filled with digits so that anything the alignment fails to clear shows in the result.
    dec_filled.initial = "98765432";
    FieldSetup dec_ext = dec_filled;
    // Needed for the row with 1046, which is 1000 + 46, and 46 is the code of the point. The key
    // must end the field as an extended key and not align the number.
    dec_ext.extended_exit = 1;
    run_scripts({
        {"12. aligns on the point", dec, {'1', '2', '.', Enter}, "   12.00", 13, 16, false, 0},
        {"a point first gives 0.00", dec, {'.', Enter}, "    0.00", 13, 16, false, 0},
        {"a decimal typed after the point",
         dec,
         {'1', '.', '5', Enter},
         "    1.50",
         13,
         17,
         false,
         0},
        {"old characters left of the number become blanks",
         dec_filled,
         {'4', '2', '.', Enter},
         "   42.00",
         13,
         16,
         false,
         0},
        {"a point at length - 3 is stored as typed",
         dec_filled,
         {'1', '2', '3', '4', '5', '.', Enter},
         "12345.32",
         13,
         16,
         false,
         0},
        {"a point later is stored too",
         dec_filled,
         {'1', '2', '3', '4', '5', '6', '.', Enter},
         "123456.2",
         13,
         17,
         false,
         0},
        {"an extended key with the point's code does not align",
         dec_ext,
         {'1', 1046},
         "18765432",
         1046,
         11,
         false,
         0},
        {"blanks and digits accepted, others refused",
         dec,
         {' ', '7', '-', Enter},
         " 7      ",
         13,
         12,
         true,
         1},
    });
    // With 3 positions the place for the point is index 3 - 3 = 0, so a point is not before it
    // anywhere in the field and is stored as typed.
    const FieldSetup short_dec{FIELD_DECIMAL, 3, 5, 10, "   ", 1, 0};
    run_scripts({
        {"too short to align", short_dec, {'.', '5', '0'}, ".50", 0, 12, false, 0},
    });
}

// A character in the template fixes its position, and a blank leaves it free to type in. Fixed
// characters are copied over the buffer at the start, and the cursor steps over them: in the date,
// 1 and 2 go to columns 20 and 21, and the next digit to 23. Backspace and Left from 23 go to 21,
// so a 9 typed there gives 19-00.
TEST(FieldScripts, TemplateFixedPositions) {
    FieldSetup date{FIELD_DIGITS, 5, 7, 20, "00000", 1, 0, "  -  "};
    FieldSetup date_open = date;
    date_open.exit_when_full = 0;
    // Shorter than the field: positions 3 and 4 have no template character and count as free.
    FieldSetup short_template{FIELD_ANY, 4, 7, 20, "abcd", 0, 0, " X"};
    // Left behaves differently with two fixed positions side by side. From column 23 it does not
    // get back to 20: the cursor returns to 23, and the 9 replaces d instead of the 1.
    FieldSetup run_of_fixed{FIELD_ANY, 4, 7, 20, "abcd", 0, 0, " XY "};
    FieldSetup fixed_first{FIELD_ANY, 4, 7, 20, "abcd", 0, 0, "X"};
    // Z and W lie beyond the two positions and are ignored. Y fixes the last position, so after q
    // there is no free one left and the field ends with 0 although exit_when_full is off.
    FieldSetup long_template{FIELD_ANY, 2, 7, 20, "ab", 0, 0, " YZW"};
    run_scripts({
        {"fixed characters copied and stepped over",
         date,
         {'1', '2', '3', '4'},
         "12-34",
         0,
         24,
         false,
         0},
        {"Backspace steps over a fixed position",
         date_open,
         {'1', '2', Backspace, '9', Enter},
         "19-00",
         13,
         23,
         false,
         0},
        {"Left steps over a fixed position",
         date_open,
         {'1', '2', KEY_LEFT, '9', Enter},
         "19-00",
         13,
         23,
         false,
         0},
        {"free beyond the template's end",
         short_template,
         {'1', '2', '3', Enter},
         "1X23",
         13,
         23,
         false,
         0},
        {"a run of fixed positions is stepped over forwards",
         run_of_fixed,
         {'1', KEY_LEFT, '9', Enter},
         "1XY9",
         13,
         23,
         false,
         0},
        {"a fixed first position is not typed over",
         fixed_first,
         {'1', Enter},
         "X1cd",
         13,
         22,
         false,
         0},
        {"template longer than the field; a fixed last position ends it",
         long_template,
         {'q', Enter},
         "qY",
         0,
         20,
         false,
         0,
         1},
    });
}

// With nowhere to put the cursor, the call returns 0 at once and leaves Enter in the queue. Fixed
// characters are still copied, so abc becomes XYZ. A negative length is handled like 0 and must
// not touch the buffer.
TEST(FieldScripts, FieldWithoutFreePositionsReadsNoKey) {
    FieldSetup all_fixed{FIELD_ANY, 3, 7, 20, "abc", 0, 0, "XYZ"};
    FieldSetup empty{FIELD_ANY, 0, 7, 20, ""};
    FieldSetup negative{FIELD_ANY, -5, 7, 20, ""};
    run_scripts({
        {"all positions fixed", all_fixed, {Enter}, "XYZ", 0, 0, false, 0, 1},
        {"length 0", empty, {Enter}, "", 0, 0, false, 0, 1},
        {"negative length", negative, {Enter}, "", 0, 0, false, 0, 1},
    });
}

}  // namespace

// Del shifts the rest of the field left by one and puts a blank at the end, and Ctrl-K blanks from
// the cursor onwards. Neither moves the cursor, so a key typed next lands at the edited place:
// Del, Del, X turns OLD.DAT into X.DAT. The length stays at 37 throughout.
TEST(FieldScripts, DelAndCtrlKEditAFieldOfAnyCharacters) {
    constexpr int CtrlK = KEY_CTRL_K;
    const std::string full = "abcdefghijklmnopqrstuvwxyz0123456789!";  // 37 characters
    FieldSetup full_name = kFileName;
    // No trailing blanks here, so the blank that Del brings in at the last position can be seen.
    full_name.initial = full;
    FieldSetup long_name = kFileName;
    long_name.initial = "LONGNAME.DAT" + std::string(25, ' ');
    FieldSetup unknown_type = kFileName;
    // A number for which the field types have no name; it must edit in the same way as FIELD_ANY.
    unknown_type.type = 10;
    // The third position is fixed. Del moves characters from one free position to the next across
    // it: a b c d becomes b c d and a blank, with the hyphen in place, so ab-cd turns into bc-d
    // and a blank.
    const FieldSetup fixed{FIELD_ANY, 5, 5, 10, "ab-cd", 0, 0, "  -"};
    // substr(n) of this gives 37 - n blanks, just enough to pad n characters to the full field.
    const std::string blanks(37, ' ');
    run_scripts({
        {"Del pulls the rest left",
         kFileName,
         {KEY_DEL, Enter},
         "LD.DAT" + blanks.substr(6),
         13,
         43,
         false,
         0},
        {"Del inside the name",
         kFileName,
         {KEY_RIGHT, KEY_RIGHT, KEY_DEL, Enter},
         "OL.DAT" + blanks.substr(6),
         13,
         45,
         false,
         0},
        {"Del fills the end with a blank",
         full_name,
         {KEY_DEL, Enter},
         full.substr(1) + " ",
         13,
         43,
         false,
         0},
        {"Del at the last position blanks it",
         full_name,
         {KEY_END_KEY, KEY_DEL, Enter},
         full.substr(0, 36) + " ",
         13,
         79,
         false,
         0},
        {"Del twice, then a key typed where the cursor stays",
         kFileName,
         {KEY_DEL, KEY_DEL, 'X', Enter},
         "X.DAT" + blanks.substr(5),
         13,
         44,
         false,
         0},
        {"Ctrl-K clears from the cursor to the end",
         kFileName,
         {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, CtrlK, Enter},
         "OLD" + blanks.substr(3),
         13,
         46,
         false,
         0},
        {"Ctrl-K at the first position clears the field",
         full_name,
         {CtrlK, Enter},
         blanks,
         13,
         43,
         false,
         0},
        {"a shorter name over the old one, its tail cleared",
         long_name,
         {'b', '.', 'd', 'a', 't', CtrlK, Enter},
         "b.dat" + blanks.substr(5),
         13,
         48,
         false,
         0},
        {"a type the table does not name edits the same way",
         unknown_type,
         {KEY_DEL, KEY_RIGHT, CtrlK, Enter},
         "L" + blanks.substr(1),
         13,
         44,
         false,
         0},
        {"fixed template positions keep their characters: Del",
         fixed,
         {KEY_DEL, Enter},
         "bc-d ",
         13,
         10,
         false,
         0},
        {"fixed template positions keep their characters: Ctrl-K",
         fixed,
         {CtrlK, Enter},
         "  -  ",
         13,
         10,
         false,
         0},
    });
}

// The buffer could be right while the screen still showed the old text. These checks read the
// cells while Enter is awaited, before the redraw that ends the field could hide a missing update.
TEST(FieldScripts, DelAndCtrlKShowTheEditedField) {
    constexpr int CtrlK = KEY_CTRL_K;
    const FieldRun del = run_field(kFileName, {KEY_RIGHT, KEY_DEL, Enter});
    ASSERT_FALSE(del.at_key.empty());
    std::string shown;
    // Row 10 is cells[9], and columns 43 to 79 are indexes 42 to 78. Reading all 37 also catches
    // an old last character left behind by the shift.
    for (int c = 43; c <= 79; ++c) shown += static_cast<char>(del.at_key.back().cells[9][c - 1].ch);
    EXPECT_EQ(shown, "OD.DAT" + std::string(31, ' '));
    const FieldRun clear = run_field(kFileName, {KEY_RIGHT, CtrlK, Enter});
    ASSERT_FALSE(clear.at_key.empty());
    // The string still holds the text shown after Del and is used again for Ctrl-K.
    shown.clear();
    for (int c = 43; c <= 79; ++c)
        shown += static_cast<char>(clear.at_key.back().cells[9][c - 1].ch);
    EXPECT_EQ(shown, "O" + std::string(36, ' '));
    // Shown as typed characters are: in the field's rendition with the highlight.
    EXPECT_EQ(clear.at_key.back().cells[9][43].attr, clear.at_key.back().cells[9][42].attr);
}

// The two editing keys belong to fields that take any character; elsewhere they follow the
// ordinary rules. Del is an extended key, so with extended exit it ends the field with 1000 + 83 =
// 1083, and without it is refused. Ctrl-K is a plain control byte and is refused even when
// extended exit is on.
TEST(FieldScripts, DelAndCtrlKElsewhereAsBefore) {
    constexpr int CtrlK = KEY_CTRL_K;
    const FieldSetup hex_no_switch = with(kSector, 0, 0);
    // This type accepts blanks, so the refusal depends on the field's type and not on whether a
    // blank could be stored.
    const FieldSetup printable{FIELD_PRINTABLE, 4, 5, 10, "ab c", 0, 0};
    // Shifting an aligned number would move its point away from index 5; the row expects the
    // number to stay as it was.
    const FieldSetup decimal{FIELD_DECIMAL, 8, 5, 10, "   12.00", 0, 0};
    run_scripts({
        {"sector field: Del ends the field", kSector, {KEY_DEL}, "0000", 1083, 1, false, 0},
        {"sector field: Ctrl-K refused", kSector, {CtrlK, Enter}, "0000", 13, 1, true, 1},
        {"hex field: Del refused", hex_no_switch, {KEY_DEL, Enter}, "0000", 13, 1, true, 1},
        {"hex field: Ctrl-K refused", hex_no_switch, {CtrlK, Enter}, "0000", 13, 1, true, 1},
        {"printable field: Del refused", printable, {KEY_DEL, Enter}, "ab c", 13, 10, true, 1},
        {"printable field: Ctrl-K refused", printable, {CtrlK, Enter}, "ab c", 13, 10, true, 1},
        {"decimal field: Del refused", decimal, {KEY_DEL, Enter}, "   12.00", 13, 10, true, 1},
    });
}
