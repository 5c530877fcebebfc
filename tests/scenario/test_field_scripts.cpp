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

const std::string kName = "OLD.DAT" + std::string(30, ' ');  // 37 characters

// The sector number of the main screen and the file name of the file prompt.
const FieldSpec kSector{.buffer = field_text("0000"),
                        .at = {3, 1},
                        .length = 4,
                        .type = FIELD_HEX,
                        .exit_when_full = true,
                        .extended_exit = true};
// Columns 43 to 79, since 43 + 37 - 1 = 79, with both switches left off. It must stand below
// kName: objects in one file are initialised in the order of their definitions, and this one reads
// kName.
const FieldSpec kFileName{
    .buffer = field_text(kName), .at = {10, 43}, .length = 37, .type = FIELD_ANY};

// Works on its own copy, so the shared constants keep their switches. The two flags are easy to
// swap: exit_when_full comes first.
FieldSpec with(FieldSpec f, bool exit_when_full, bool extended_exit) {
    f.exit_when_full = exit_when_full;
    f.extended_exit = extended_exit;
    return f;
}

// Lays front over kName from index at, replacing as many characters as it brings, so the result
// keeps its 37 characters while at + front.size() is at most 37. name_with("XY") is "XYD.DAT" and
// 30 blanks; name_with("B", 36) changes the last character. An index above 37 makes replace throw.
std::string name_with(const std::string& front, int at = 0) {
    std::string s = kName;
    s.replace(static_cast<size_t>(at), front.size(), front);
    return s;
}

constexpr int Enter = KEY_ENTER, Esc = KEY_ESC, Tab = KEY_TAB, Backspace = KEY_BACKSPACE,
              CtrlZ = KEY_CTRL_Z;

// One run of field_input and what it must leave behind. The defaults describe a quiet run: no
// message, no beep and no key left over. The buffer is compared at its full length, so trailing
// blanks and old characters must be written out in it.
struct Script {
    const char* name;
    FieldSpec field;
    std::vector<int> keys;
    std::string buffer;
    KeyCode result;
    // Counted from 1, and taken before the last key takes effect: four digits that fill columns 1
    // to 4 give 4, not 5. A run that reads no key gives 0.
    int cursor_col;        // when the last key was read
    bool message = false;  // the refusal message at the last key
    int beeps = 0;
    size_t keys_left = 0;
};

// The checks are EXPECT, not ASSERT, so that one wrong value does not hide the others or the
// scripts after it. Several scripts share one FieldSpec and expect its first text again, so a run
// must not leave its typing there: the first sector script ends with "12AF", a later one starts
// from "0000".
void run_scripts(const std::vector<Script>& scripts) {
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        const FieldRun run = run_field(s.field, s.keys);
        EXPECT_EQ(run.buffer, s.buffer);
        EXPECT_TRUE(run.guard_intact) << "bytes after the field were written";
        EXPECT_EQ(run.result, s.result);
        EXPECT_EQ(run.cursor_col_at_last_key(), s.cursor_col);
        EXPECT_EQ(run.message_at_last_key(), s.message) << screen_dump();
        EXPECT_EQ(run.beeps, s.beeps);
        // Shows a field that returned too early or read on too far, which the buffer alone may
        // not.
        EXPECT_EQ(keys_left(), s.keys_left);
        EXPECT_EQ(platform::video().cursor_shape, 0x0607) << "underline cursor on return";
    }
}

// Both switches are on. Filling the field ends it with KEY_FIELD_FULL; function keys, Up, Down,
// PgUp, PgDn, Home, End, Tab, Shift-Tab and Ins end it with their own code. Left, Right, Backspace
// and Ctrl-Z still work inside the field.
TEST(FieldScripts, SectorNumberField) {
    // In "Left and Right still move", 1 and 2 go to columns 1 and 2, Left goes from 3 back to 2, 9
    // replaces the 2, and Right goes from 3 to 4: "1900", column 4. In the Ctrl-Z script one digit
    // is enough for KEY_FIELD_FULL: full means that the last position was typed, not that each
    // position was.
    run_scripts({
        {.name = "four digits fill the field",
         .field = kSector,
         .keys = {'1', '2', 'A', 'F'},
         .buffer = "12AF",
         .result = KEY_FIELD_FULL,
         .cursor_col = 4},
        {.name = "lower-case hex stored as typed",
         .field = kSector,
         .keys = {'a', 'b', 'c', 'd'},
         .buffer = "abcd",
         .result = KEY_FIELD_FULL,
         .cursor_col = 4},
        {.name = "G refused",
         .field = kSector,
         .keys = {'1', 'G', Enter},
         .buffer = "1000",
         .result = KEY_ENTER,
         .cursor_col = 2,
         .message = true,
         .beeps = 1},
        {.name = "Down",
         .field = kSector,
         .keys = {KEY_DOWN},
         .buffer = "0000",
         .result = KEY_DOWN,
         .cursor_col = 1},
        {.name = "digit then Down",
         .field = kSector,
         .keys = {'7', KEY_DOWN},
         .buffer = "7000",
         .result = KEY_DOWN,
         .cursor_col = 2},
        {.name = "F1",
         .field = kSector,
         .keys = {KEY_F1},
         .buffer = "0000",
         .result = KEY_F1,
         .cursor_col = 1},
        {.name = "F10",
         .field = kSector,
         .keys = {KEY_F10},
         .buffer = "0000",
         .result = KEY_F10,
         .cursor_col = 1},
        {.name = "Alt-F4",
         .field = kSector,
         .keys = {KEY_ALT_F4},
         .buffer = "0000",
         .result = KEY_ALT_F4,
         .cursor_col = 1},
        {.name = "Up",
         .field = kSector,
         .keys = {KEY_UP},
         .buffer = "0000",
         .result = KEY_UP,
         .cursor_col = 1},
        {.name = "PgUp",
         .field = kSector,
         .keys = {KEY_PGUP},
         .buffer = "0000",
         .result = KEY_PGUP,
         .cursor_col = 1},
        {.name = "PgDn",
         .field = kSector,
         .keys = {KEY_PGDN},
         .buffer = "0000",
         .result = KEY_PGDN,
         .cursor_col = 1},
        {.name = "Home ends the field",
         .field = kSector,
         .keys = {'1', KEY_HOME},
         .buffer = "1000",
         .result = KEY_HOME,
         .cursor_col = 2},
        {.name = "End ends the field",
         .field = kSector,
         .keys = {KEY_END_KEY},
         .buffer = "0000",
         .result = KEY_END_KEY,
         .cursor_col = 1},
        {.name = "Shift-Tab ends the field",
         .field = kSector,
         .keys = {KEY_SHIFT_TAB},
         .buffer = "0000",
         .result = KEY_SHIFT_TAB,
         .cursor_col = 1},
        {.name = "Ins ends the field",
         .field = kSector,
         .keys = {KEY_INS},
         .buffer = "0000",
         .result = KEY_INS,
         .cursor_col = 1},
        {.name = "Tab ends the field",
         .field = kSector,
         .keys = {'5', Tab},
         .buffer = "5000",
         .result = KEY_TAB,
         .cursor_col = 2},
        {.name = "Enter",
         .field = kSector,
         .keys = {Enter},
         .buffer = "0000",
         .result = KEY_ENTER,
         .cursor_col = 1},
        {.name = "Esc",
         .field = kSector,
         .keys = {'9', Esc},
         .buffer = "9000",
         .result = KEY_ESC,
         .cursor_col = 2},
        {.name = "Left and Right still move",
         .field = kSector,
         .keys = {'1', '2', KEY_LEFT, '9', KEY_RIGHT, Enter},
         .buffer = "1900",
         .result = KEY_ENTER,
         .cursor_col = 4},
        {.name = "Backspace still moves",
         .field = kSector,
         .keys = {'1', '2', Backspace, Enter},
         .buffer = "1200",
         .result = KEY_ENTER,
         .cursor_col = 2},
        {.name = "Ctrl-Z to the last position",
         .field = kSector,
         .keys = {CtrlZ, 'E'},
         .buffer = "000E",
         .result = KEY_FIELD_FULL,
         .cursor_col = 4},
    });
}

// With both switches off, the keys that ended the sector field fall into two groups. Home and
// Shift-Tab go to the first position, End and Tab to the last, as Ctrl-Z does; F1, Up and Ins are
// refused with a beep and the message. Enter and Esc end the field, and Esc keeps what was typed
// instead of bringing the old text back.
TEST(FieldScripts, FileNameFieldWithoutSwitches) {
    // At the last position the cursor stays put, so a further key replaces the one before. In the
    // long script 26 letters and 10 digits fill columns 43 to 78, then A, B and C go to column 79
    // in turn and C remains. Enter and Tab are matched on the whole byte: 0x8D is carriage return
    // + 0x80 and does not end the field, but its low seven bits are a control code, so it is
    // refused. 0xE9 and 0xC1 are letters + 0x80 and are stored.
    run_scripts({
        {.name = "F1 refused",
         .field = kFileName,
         .keys = {KEY_F1, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43,
         .message = true,
         .beeps = 1},
        {.name = "Up refused",
         .field = kFileName,
         .keys = {KEY_UP, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43,
         .message = true,
         .beeps = 1},
        {.name = "Ins refused",
         .field = kFileName,
         .keys = {KEY_INS, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43,
         .message = true,
         .beeps = 1},
        {.name = "Home to the first",
         .field = kFileName,
         .keys = {'X', 'Y', KEY_HOME, Enter},
         .buffer = name_with("XY"),
         .result = KEY_ENTER,
         .cursor_col = 43},
        {.name = "End to the last",
         .field = kFileName,
         .keys = {KEY_END_KEY, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 79},
        {.name = "Shift-Tab to the first",
         .field = kFileName,
         .keys = {'A', 'B', KEY_SHIFT_TAB, Enter},
         .buffer = name_with("AB"),
         .result = KEY_ENTER,
         .cursor_col = 43},
        {.name = "Tab to the last",
         .field = kFileName,
         .keys = {Tab, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 79},
        {.name = "Ctrl-Z to the last",
         .field = kFileName,
         .keys = {CtrlZ, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 79},
        {.name = "overtyping the last position",
         .field = kFileName,
         .keys = {KEY_END_KEY, 'A', 'B', Enter},
         .buffer = name_with("B", 36),
         .result = KEY_ENTER,
         .cursor_col = 79},
        {.name = "Left at the first position",
         .field = kFileName,
         .keys = {KEY_LEFT, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43},
        {.name = "Backspace at the first position",
         .field = kFileName,
         .keys = {Backspace, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43},
        {.name = "Right at the last position",
         .field = kFileName,
         .keys = {KEY_END_KEY, KEY_RIGHT, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 79},
        {.name = "Right moves one",
         .field = kFileName,
         .keys = {KEY_RIGHT, KEY_RIGHT, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 45},
        {.name = "Backspace moves without erasing",
         .field = kFileName,
         .keys = {'A', 'B', Backspace, Enter},
         .buffer = name_with("AB"),
         .result = KEY_ENTER,
         .cursor_col = 44},
        {.name = "Left then overtype",
         .field = kFileName,
         .keys = {'A', 'B', KEY_LEFT, 'C', Enter},
         .buffer = name_with("AC"),
         .result = KEY_ENTER,
         .cursor_col = 45},
        {.name = "Esc keeps what was typed",
         .field = kFileName,
         .keys = {'Z', Esc},
         .buffer = name_with("Z"),
         .result = KEY_ESC,
         .cursor_col = 44},
        {.name = "Ctrl-A refused",
         .field = kFileName,
         .keys = {1, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43,
         .message = true,
         .beeps = 1},
        {.name = "line feed refused",
         .field = kFileName,
         .keys = {10, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43,
         .message = true,
         .beeps = 1},
        {.name = "DEL refused",
         .field = kFileName,
         .keys = {0x7F, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43,
         .message = true,
         .beeps = 1},
        {.name = "80h + CR is a control byte, not Enter",
         .field = kFileName,
         .keys = {0x8D, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43,
         .message = true,
         .beeps = 1},
        {.name = "80h + Tab is refused, not Tab",
         .field = kFileName,
         .keys = {0x89, Enter},
         .buffer = kName,
         .result = KEY_ENTER,
         .cursor_col = 43,
         .message = true,
         .beeps = 1},
        {.name = "high letters accepted",
         .field = kFileName,
         .keys = {0xE9, 0x81 + 0x40, Enter},
         .buffer = name_with("\xE9\xC1"),
         .result = KEY_ENTER,
         .cursor_col = 45},
        {.name = "typing past the end keeps overtyping the last",
         .field = kFileName,
         .keys = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l',  'm', 'n',
                  'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z',  '0', '1',
                  '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', Enter},
         .buffer = "abcdefghijklmnopqrstuvwxyz0123456789C",
         .result = KEY_ENTER,
         .cursor_col = 79},
    });
}

// Takes the switches apart: exit_when_full decides whether typing the last position ends the
// field, extended_exit whether keys such as Down and Tab leave it. A field that treated them as
// one would pass the sector scripts and fail here.
TEST(FieldScripts, EachSwitchByItself) {
    const FieldSpec full_only = with(kSector, true, false);
    const FieldSpec extended_only = with(kSector, false, true);
    // With exit_when_full alone, End moves to column 4 and 7 completes the field, so Enter stays
    // in the queue. With extended_exit alone, 4 is stored at column 4 and 5 replaces it: "1235".
    // With neither, Home returns to column 1 and 9 replaces the 1, giving "9200" and column 2.
    run_scripts({
        {.name = "exit when full: Down refused",
         .field = full_only,
         .keys = {KEY_DOWN, Enter},
         .buffer = "0000",
         .result = KEY_ENTER,
         .cursor_col = 1,
         .message = true,
         .beeps = 1},
        {.name = "exit when full: End moves, the next digit fills",
         .field = full_only,
         .keys = {KEY_END_KEY, '7', Enter},
         .buffer = "0007",
         .result = KEY_FIELD_FULL,
         .cursor_col = 4,
         .keys_left = 1},
        {.name = "exit when full: Tab moves",
         .field = full_only,
         .keys = {Tab, '1', Enter},
         .buffer = "0001",
         .result = KEY_FIELD_FULL,
         .cursor_col = 4,
         .keys_left = 1},
        {.name = "extended exit: filling does not end",
         .field = extended_only,
         .keys = {'1', '2', '3', '4', '5', Enter},
         .buffer = "1235",
         .result = KEY_ENTER,
         .cursor_col = 4},
        {.name = "extended exit: Down ends",
         .field = extended_only,
         .keys = {KEY_DOWN},
         .buffer = "0000",
         .result = KEY_DOWN,
         .cursor_col = 1},
        {.name = "extended exit: Tab ends",
         .field = extended_only,
         .keys = {Tab},
         .buffer = "0000",
         .result = KEY_TAB,
         .cursor_col = 1},
        {.name = "no switch: Home moves",
         .field = with(kSector, false, false),
         .keys = {'1', '2', KEY_HOME, '9', Enter},
         .buffer = "9200",
         .result = KEY_ENTER,
         .cursor_col = 2},
    });
}

// Calls field_input directly, twice on one buffer and with no fresh_state between, so that a
// switch kept from the first call would show up in the second.
TEST(FieldScripts, SwitchesDescribeOnlyTheNextCall) {
    fresh_state();
    char buffer[4] = {'0', '0', '0', '0'};
    FieldSpec exits = four_digit_field(buffer);
    exits.exit_when_full = true;
    exits.extended_exit = true;
    keys({KEY_DOWN});
    EXPECT_EQ(field_input(exits), KEY_DOWN);
    // The same keys in the next call, with no switch set, are handled as inside a field.
    keys({KEY_DOWN, '1', '2', '3', '4', Enter});
    // A kept extended_exit would return KEY_DOWN here, and a kept exit_when_full would return
    // KEY_FIELD_FULL at the 4. Instead Down is refused, which gives the one beep, and the four
    // digits wait for Enter.
    EXPECT_EQ(field_input(four_digit_field(buffer)), KEY_ENTER);
    EXPECT_EQ(std::string(buffer, 4), "1234");
    EXPECT_EQ(beeps(), 1);
}

// A field cannot pass the right edge: from column 70 there is room for 80 - 70 + 1 = 11 positions,
// and the length is cut to that. The other nine bytes of the buffer must keep their dots. A column
// or row out of range becomes 1, not the nearest valid value.
TEST(FieldScripts, FieldCutAtColumn80AndBounds) {
    const std::string dots(20, '.');
    const FieldSpec at70{.buffer = field_text(dots),
                         .at = {5, 70},
                         .length = 20,
                         .type = FIELD_ANY,
                         .exit_when_full = true};
    FieldSpec at70_no_switch = at70;
    at70_no_switch.exit_when_full = false;
    FieldSpec col85{.buffer = field_text("xyz"), .at = {5, 85}, .length = 3, .type = FIELD_ANY};
    FieldSpec row30{.buffer = field_text("xyz"), .at = {30, 10}, .length = 3, .type = FIELD_ANY};
    FieldSpec col0{.buffer = field_text("xyz"), .at = {6, 0}, .length = 3, .type = FIELD_ANY};
    // K is the eleventh letter and fills the cut field, so L is left unread. Without the switch L
    // is read and replaces K at column 80.
    run_scripts({
        {.name = "length 20 at column 70 is cut to 11",
         .field = at70,
         .keys = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'},
         .buffer = "ABCDEFGHIJK.........",
         .result = KEY_FIELD_FULL,
         .cursor_col = 80,
         .keys_left = 1},
        {.name = "the cut field overtypes column 80",
         .field = at70_no_switch,
         .keys = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', Enter},
         .buffer = "ABCDEFGHIJL.........",
         .result = KEY_ENTER,
         .cursor_col = 80},
        {.name = "column above 80 becomes 1",
         .field = col85,
         .keys = {'a', Enter},
         .buffer = "ayz",
         .result = KEY_ENTER,
         .cursor_col = 2},
        {.name = "column 0 becomes 1",
         .field = col0,
         .keys = {'a', Enter},
         .buffer = "ayz",
         .result = KEY_ENTER,
         .cursor_col = 2},
    });
    // Script has no member for the cursor's row, so this case runs by itself. cursor_row counts
    // from 0, row_text from 1.
    const FieldRun run = run_field(row30, {'q', Enter});
    ASSERT_FALSE(run.at_key.empty());
    EXPECT_EQ(run.at_key.back().cursor_row, 0) << "row above 25 becomes 1";
    EXPECT_EQ(row_text(1, 10, 12), "qyz");
}

// A point typed left of index length - 3 moves the number: what was typed before it is pushed
// right to end at index 4, the point goes to index 5 and "00" follows. The places to the left
// become blank and the cursor stands on the first decimal, column 10 + 6 = 16. With nothing typed
// before the point, a 0 is put in.
TEST(FieldScripts, DecimalAlignment) {
    const FieldSpec dec{.buffer = field_text(std::string(8, ' ')),
                        .at = {5, 10},
                        .length = 8,
                        .type = FIELD_DECIMAL};
    FieldSpec dec_filled = dec;
    dec_filled.buffer = field_text("98765432");
    FieldSpec dec_ext = dec_filled;
    dec_ext.extended_exit = true;
    // From index 5 on, the point is an ordinary character. "12345." puts it at index 5 and the old
    // "32" stays, where aligning would have given "00"; after six digits it lands at index 6 and
    // the old 2 remains. 1046 is 1000 + 46, and 46 is the code of '.', so the point must be
    // recognised by the whole key code: here the key ends the field through extended_exit and the
    // old digits keep their places.
    run_scripts({
        {.name = "12. aligns on the point",
         .field = dec,
         .keys = {'1', '2', '.', Enter},
         .buffer = "   12.00",
         .result = KEY_ENTER,
         .cursor_col = 16},
        {.name = "a point first gives 0.00",
         .field = dec,
         .keys = {'.', Enter},
         .buffer = "    0.00",
         .result = KEY_ENTER,
         .cursor_col = 16},
        {.name = "a decimal typed after the point",
         .field = dec,
         .keys = {'1', '.', '5', Enter},
         .buffer = "    1.50",
         .result = KEY_ENTER,
         .cursor_col = 17},
        {.name = "old characters left of the number become blanks",
         .field = dec_filled,
         .keys = {'4', '2', '.', Enter},
         .buffer = "   42.00",
         .result = KEY_ENTER,
         .cursor_col = 16},
        {.name = "a point at length - 3 is stored as typed",
         .field = dec_filled,
         .keys = {'1', '2', '3', '4', '5', '.', Enter},
         .buffer = "12345.32",
         .result = KEY_ENTER,
         .cursor_col = 16},
        {.name = "a point later is stored too",
         .field = dec_filled,
         .keys = {'1', '2', '3', '4', '5', '6', '.', Enter},
         .buffer = "123456.2",
         .result = KEY_ENTER,
         .cursor_col = 17},
        {.name = "an extended key with the point's code does not align",
         .field = dec_ext,
         .keys = {'1', 1046},
         .buffer = "18765432",
         .result = 1046,
         .cursor_col = 11},
        {.name = "blanks and digits accepted, others refused",
         .field = dec,
         .keys = {' ', '7', '-', Enter},
         .buffer = " 7      ",
         .result = KEY_ENTER,
         .cursor_col = 12,
         .message = true,
         .beeps = 1},
    });
    // With length 3 the index length - 3 is 0, so even a point typed first is already there and is
    // stored as typed. The 5 and the 0 then fill the field.
    const FieldSpec short_dec{.buffer = field_text("   "),
                              .at = {5, 10},
                              .length = 3,
                              .type = FIELD_DECIMAL,
                              .exit_when_full = true};
    run_scripts({
        {.name = "too short to align",
         .field = short_dec,
         .keys = {'.', '5', '0'},
         .buffer = ".50",
         .result = KEY_FIELD_FULL,
         .cursor_col = 12},
    });
}

// A blank in the template marks a position to type in; another character is fixed, is copied into
// the buffer over what stood there, and is stepped over by the cursor. In the date, 1 and 2 go to
// indexes 0 and 1, the cursor passes the '-' at 2, and 3 and 4 go to indexes 3 and 4, columns 23
// and 24.
TEST(FieldScripts, TemplateFixedPositions) {
    FieldSpec date{.buffer = field_text("00000"),
                   .at = {7, 20},
                   .length = 5,
                   .type = FIELD_DIGITS,
                   .field_template = "  -  ",
                   .exit_when_full = true};
    FieldSpec date_open = date;
    date_open.exit_when_full = false;
    FieldSpec short_template{.buffer = field_text("abcd"),
                             .at = {7, 20},
                             .length = 4,
                             .type = FIELD_ANY,
                             .field_template = " X"};
    // Two fixed positions in a row. After 1 the cursor is at index 3, and Left does not bring it
    // back to index 0: the 9 is then stored at index 3, not over the 1.
    FieldSpec run_of_fixed{.buffer = field_text("abcd"),
                           .at = {7, 20},
                           .length = 4,
                           .type = FIELD_ANY,
                           .field_template = " XY "};
    FieldSpec fixed_first{.buffer = field_text("abcd"),
                          .at = {7, 20},
                          .length = 4,
                          .type = FIELD_ANY,
                          .field_template = "X"};
    // Z and W lie beyond the two positions and must not reach the bytes after the field. Y is
    // fixed at the last position, so after q no free one is left and the field returns
    // KEY_FIELD_FULL, although exit_when_full is not set.
    FieldSpec long_template{.buffer = field_text("ab"),
                            .at = {7, 20},
                            .length = 2,
                            .type = FIELD_ANY,
                            .field_template = " YZW"};
    // In the open date, Backspace and Left go from index 3 over the '-' to index 1, so 9 replaces
    // the 2 and the cursor passes the '-' again to column 23.
    run_scripts({
        {.name = "fixed characters copied and stepped over",
         .field = date,
         .keys = {'1', '2', '3', '4'},
         .buffer = "12-34",
         .result = KEY_FIELD_FULL,
         .cursor_col = 24},
        {.name = "Backspace steps over a fixed position",
         .field = date_open,
         .keys = {'1', '2', Backspace, '9', Enter},
         .buffer = "19-00",
         .result = KEY_ENTER,
         .cursor_col = 23},
        {.name = "Left steps over a fixed position",
         .field = date_open,
         .keys = {'1', '2', KEY_LEFT, '9', Enter},
         .buffer = "19-00",
         .result = KEY_ENTER,
         .cursor_col = 23},
        {.name = "free beyond the template's end",
         .field = short_template,
         .keys = {'1', '2', '3', Enter},
         .buffer = "1X23",
         .result = KEY_ENTER,
         .cursor_col = 23},
        {.name = "a run of fixed positions is stepped over forwards",
         .field = run_of_fixed,
         .keys = {'1', KEY_LEFT, '9', Enter},
         .buffer = "1XY9",
         .result = KEY_ENTER,
         .cursor_col = 23},
        {.name = "a fixed first position is not typed over",
         .field = fixed_first,
         .keys = {'1', Enter},
         .buffer = "X1cd",
         .result = KEY_ENTER,
         .cursor_col = 22},
        {.name = "template longer than the field; a fixed last position ends it",
         .field = long_template,
         .keys = {'q', Enter},
         .buffer = "qY",
         .result = KEY_FIELD_FULL,
         .cursor_col = 20,
         .keys_left = 1},
    });
}

// With no position to type in, the field returns KEY_FIELD_FULL at once, although exit_when_full
// is not set. Enter stays in the queue, and with no key read there is no cursor position to
// report, hence the 0. Fixed characters are still copied, so "abc" becomes "XYZ"; a negative
// length counts as 0.
TEST(FieldScripts, FieldWithoutFreePositionsReadsNoKey) {
    FieldSpec all_fixed{.buffer = field_text("abc"),
                        .at = {7, 20},
                        .length = 3,
                        .type = FIELD_ANY,
                        .field_template = "XYZ"};
    FieldSpec empty{.buffer = field_text(""), .at = {7, 20}, .length = 0, .type = FIELD_ANY};
    FieldSpec negative{.buffer = field_text(""), .at = {7, 20}, .length = -5, .type = FIELD_ANY};
    run_scripts({
        {.name = "all positions fixed",
         .field = all_fixed,
         .keys = {Enter},
         .buffer = "XYZ",
         .result = KEY_FIELD_FULL,
         .cursor_col = 0,
         .keys_left = 1},
        {.name = "length 0",
         .field = empty,
         .keys = {Enter},
         .buffer = "",
         .result = KEY_FIELD_FULL,
         .cursor_col = 0,
         .keys_left = 1},
        {.name = "negative length",
         .field = negative,
         .keys = {Enter},
         .buffer = "",
         .result = KEY_FIELD_FULL,
         .cursor_col = 0,
         .keys_left = 1},
    });
}

}  // namespace

// Here extended_exit is off, and Del and Ctrl-K edit the text. Del moves the characters right of
// the cursor one place left and puts a blank at the end; Ctrl-K writes blanks from the cursor to
// the end. Neither moves the cursor, so the next key goes to the same place: Del twice turns
// "OLD.DAT" into "D.DAT", and X then gives "X.DAT".
TEST(FieldScripts, DelAndCtrlKEditAFieldOfAnyCharacters) {
    constexpr int CtrlK = KEY_CTRL_K;
    const std::string full = "abcdefghijklmnopqrstuvwxyz0123456789!";  // 37 characters
    FieldSpec full_name = kFileName;
    // This text has no blanks, so the one that Del brings in at the end can be told from the old
    // characters.
    full_name.buffer = field_text(full);
    FieldSpec long_name = kFileName;
    long_name.buffer = field_text("LONGNAME.DAT" + std::string(25, ' '));
    FieldSpec unknown_type = kFileName;
    unknown_type.type = static_cast<FieldType>(10);
    const FieldSpec fixed{.buffer = field_text("ab-cd"),
                          .at = {5, 10},
                          .length = 5,
                          .type = FIELD_ANY,
                          .field_template = "  -"};
    const std::string blanks(37, ' ');
    // With the fixed template Del works on the free positions alone: a, b, c, d become b, c, d and
    // a blank, so c crosses the '-' from index 3 to index 1 and the result is "bc-d ". In the
    // script with the shorter name, b.dat covers "LONGN" and Ctrl-K removes the "AME.DAT" behind
    // it.
    run_scripts({
        {.name = "Del pulls the rest left",
         .field = kFileName,
         .keys = {KEY_DEL, Enter},
         .buffer = "LD.DAT" + blanks.substr(6),
         .result = KEY_ENTER,
         .cursor_col = 43},
        {.name = "Del inside the name",
         .field = kFileName,
         .keys = {KEY_RIGHT, KEY_RIGHT, KEY_DEL, Enter},
         .buffer = "OL.DAT" + blanks.substr(6),
         .result = KEY_ENTER,
         .cursor_col = 45},
        {.name = "Del fills the end with a blank",
         .field = full_name,
         .keys = {KEY_DEL, Enter},
         .buffer = full.substr(1) + " ",
         .result = KEY_ENTER,
         .cursor_col = 43},
        {.name = "Del at the last position blanks it",
         .field = full_name,
         .keys = {KEY_END_KEY, KEY_DEL, Enter},
         .buffer = full.substr(0, 36) + " ",
         .result = KEY_ENTER,
         .cursor_col = 79},
        {.name = "Del twice, then a key typed where the cursor stays",
         .field = kFileName,
         .keys = {KEY_DEL, KEY_DEL, 'X', Enter},
         .buffer = "X.DAT" + blanks.substr(5),
         .result = KEY_ENTER,
         .cursor_col = 44},
        {.name = "Ctrl-K clears from the cursor to the end",
         .field = kFileName,
         .keys = {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, CtrlK, Enter},
         .buffer = "OLD" + blanks.substr(3),
         .result = KEY_ENTER,
         .cursor_col = 46},
        {.name = "Ctrl-K at the first position clears the field",
         .field = full_name,
         .keys = {CtrlK, Enter},
         .buffer = blanks,
         .result = KEY_ENTER,
         .cursor_col = 43},
        {.name = "a shorter name over the old one, its tail cleared",
         .field = long_name,
         .keys = {'b', '.', 'd', 'a', 't', CtrlK, Enter},
         .buffer = "b.dat" + blanks.substr(5),
         .result = KEY_ENTER,
         .cursor_col = 48},
        {.name = "a type the table does not name edits the same way",
         .field = unknown_type,
         .keys = {KEY_DEL, KEY_RIGHT, CtrlK, Enter},
         .buffer = "L" + blanks.substr(1),
         .result = KEY_ENTER,
         .cursor_col = 44},
        {.name = "fixed template positions keep their characters: Del",
         .field = fixed,
         .keys = {KEY_DEL, Enter},
         .buffer = "bc-d ",
         .result = KEY_ENTER,
         .cursor_col = 10},
        {.name = "fixed template positions keep their characters: Ctrl-K",
         .field = fixed,
         .keys = {CtrlK, Enter},
         .buffer = "  -  ",
         .result = KEY_ENTER,
         .cursor_col = 10},
    });
}

// The scripts above compare the buffer; this test compares the screen, which could still show the
// old text after a correct edit of the buffer. The copy is the one made when Enter is read, with
// the field still being edited. Row 10, column 43 is cells[9][42].
TEST(FieldScripts, DelAndCtrlKShowTheEditedField) {
    constexpr int CtrlK = KEY_CTRL_K;
    const FieldRun del = run_field(kFileName, {KEY_RIGHT, KEY_DEL, Enter});
    ASSERT_FALSE(del.at_key.empty());
    std::string shown;
    for (int c = 43; c <= 79; ++c) shown += static_cast<char>(del.at_key.back().cells[9][c - 1].ch);
    EXPECT_EQ(shown, "OD.DAT" + std::string(31, ' '));
    // Ctrl-K at column 44 keeps the O and must blank the other 36 cells, or the tail of the old
    // name would stay visible.
    const FieldRun clear = run_field(kFileName, {KEY_RIGHT, CtrlK, Enter});
    ASSERT_FALSE(clear.at_key.empty());
    shown.clear();
    for (int c = 43; c <= 79; ++c)
        shown += static_cast<char>(clear.at_key.back().cells[9][c - 1].ch);
    EXPECT_EQ(shown, "O" + std::string(36, ' '));
    // Shown as typed characters are: in the field's rendition with the highlight.
    EXPECT_EQ(clear.at_key.back().cells[9][43].attr, clear.at_key.back().cells[9][42].attr);
}

// The hex, printable and decimal fields do not edit with these keys. Where extended_exit is on,
// Del is one of the keys that end the field, while Ctrl-K is refused even there. With the switch
// off, the keys tried here are refused with a beep and the message, and neither the buffer nor the
// cursor changes.
TEST(FieldScripts, DelAndCtrlKElsewhereAsBefore) {
    constexpr int CtrlK = KEY_CTRL_K;
    const FieldSpec hex_no_switch = with(kSector, false, false);
    const FieldSpec printable{
        .buffer = field_text("ab c"), .at = {5, 10}, .length = 4, .type = FIELD_PRINTABLE};
    // Holds a number that is already aligned: a Del that pulled the rest left would move the point
    // away from index 5.
    const FieldSpec decimal{
        .buffer = field_text("   12.00"), .at = {5, 10}, .length = 8, .type = FIELD_DECIMAL};
    run_scripts({
        {.name = "sector field: Del ends the field",
         .field = kSector,
         .keys = {KEY_DEL},
         .buffer = "0000",
         .result = KEY_DEL,
         .cursor_col = 1},
        {.name = "sector field: Ctrl-K refused",
         .field = kSector,
         .keys = {CtrlK, Enter},
         .buffer = "0000",
         .result = KEY_ENTER,
         .cursor_col = 1,
         .message = true,
         .beeps = 1},
        {.name = "hex field: Del refused",
         .field = hex_no_switch,
         .keys = {KEY_DEL, Enter},
         .buffer = "0000",
         .result = KEY_ENTER,
         .cursor_col = 1,
         .message = true,
         .beeps = 1},
        {.name = "hex field: Ctrl-K refused",
         .field = hex_no_switch,
         .keys = {CtrlK, Enter},
         .buffer = "0000",
         .result = KEY_ENTER,
         .cursor_col = 1,
         .message = true,
         .beeps = 1},
        {.name = "printable field: Del refused",
         .field = printable,
         .keys = {KEY_DEL, Enter},
         .buffer = "ab c",
         .result = KEY_ENTER,
         .cursor_col = 10,
         .message = true,
         .beeps = 1},
        {.name = "printable field: Ctrl-K refused",
         .field = printable,
         .keys = {CtrlK, Enter},
         .buffer = "ab c",
         .result = KEY_ENTER,
         .cursor_col = 10,
         .message = true,
         .beeps = 1},
        {.name = "decimal field: Del refused",
         .field = decimal,
         .keys = {KEY_DEL, Enter},
         .buffer = "   12.00",
         .result = KEY_ENTER,
         .cursor_col = 10,
         .message = true,
         .beeps = 1},
    });
}
