// What field_input shows and accepts: the field types, the renditions of the
// field, the hidden field, the refusal message and its erasure, the cursor shape,
// and how a wait ends when no key can come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_run.h"
#include "screen/clock.h"
#include "screen/key_codes.h"
#include "screen/prompts.h"
#include "screen/screen.h"
#include "screen/settings.h"
#include "test_env.h"

namespace {

constexpr int Enter = KEY_ENTER;

// One position at row 5, column 5, holding '_', that ends when it is full.
FieldSpec one_position(FieldType type) {
    // The '_' is in none of the accepted lists below, so a buffer that still holds it shows that
    // nothing was stored. One accepted key ends the call by itself; a refused key leaves the field
    // waiting for another.
    return {
        .buffer = field_text("_"), .at = {5, 5}, .length = 1, .type = type, .exit_when_full = true};
}

// Bytes from 0x80 up are mostly judged by their low seven bits and stored with the high bit kept:
// 0xE1 is 'a' + 0x80 and passes as a letter, 0xB5 is '5' + 0x80 and passes as a digit, 0x9B is a
// control code + 0x80 and is refused.
TEST(FieldTypes, AcceptedAndRefusedKeys) {
    struct Case {
        FieldType type;
        std::vector<uint8_t> accepted;
        std::vector<uint8_t> refused;
    };
    // Two types make exceptions to the rule of the low seven bits: FIELD_YESNO refuses 'Y' and 'y'
    // + 0x80 (0xD9, 0xF9), and FIELD_DECIMAL refuses '.' + 0x80 (0xAE). Lower-case y and n are
    // left to the next test, because the loop below expects the stored byte to equal the key.
    const Case cases[] = {
        {.type = FIELD_ANY,
         .accepted = {'a', 'Z', '5', ' ', '~', 0xE1, 0xA0, 0xB3},
         .refused = {0x01, 0x7F, 0x81, 0x9B, 0xFF}},
        {.type = FIELD_ALPHA,
         .accepted = {'a', 'Z', 0xE1, 0xC1},
         .refused = {'5', ' ', '-', 0xB5, 0xA0}},
        {.type = FIELD_UPPER, .accepted = {'A', 'Z', 0xC1}, .refused = {'a', 0xE1, '1'}},
        {.type = FIELD_LOWER, .accepted = {'a', 'z', 0xE9}, .refused = {'A', '0', 0xC1}},
        {.type = FIELD_DIGITS, .accepted = {'0', '9', 0xB0}, .refused = {'a', ' ', '.', '/'}},
        {.type = FIELD_ALNUM, .accepted = {'a', 'Z', '5'}, .refused = {' ', '-', 0xAD}},
        {.type = FIELD_PRINTABLE,
         .accepted = {' ', '~', 'a', '!', 0xA0, 0xFE},
         .refused = {0x7F, 0xFF, 0x85}},
        {.type = FIELD_HEX,
         .accepted = {'0', '9', 'A', 'F', 'a', 'f', 0xC1, 0xE6},
         .refused = {'G', 'g', ' ', 0xC7}},
        {.type = FIELD_YESNO, .accepted = {'Y', 'N'}, .refused = {'A', 'y' + 1, '1', 0xD9, 0xF9}},
        {.type = FIELD_DECIMAL,
         .accepted = {'0', '9', ' ', '.', 0xB5, 0xA0},
         .refused = {'-', 'a', ',', 0xAE}},
        {.type = static_cast<FieldType>(12),
         .accepted = {'a', ' '},
         .refused = {0x01}},  // an unknown type accepts like FIELD_ANY
        {.type = static_cast<FieldType>(-1), .accepted = {'a'}, .refused = {0x1F}},
    };
    for (const Case& c : cases) {
        for (uint8_t key : c.accepted) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " accepts " << int{key});
            const FieldRun run = run_field(one_position(c.type), {key});
            EXPECT_EQ(run.result, KEY_FIELD_FULL);
            // The buffer holds plain char, which may be signed: without the cast 0xE1 could read
            // back as -31 and differ from the key.
            EXPECT_EQ(static_cast<uint8_t>(run.buffer[0]), key);
            EXPECT_EQ(run.beeps, 0);
        }
        for (uint8_t key : c.refused) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " refuses " << int{key});
            // A refused key does not end the field, so Enter follows it. The message is looked for
            // when Enter is read, before that key can erase it.
            const FieldRun run = run_field(one_position(c.type), {key, Enter});
            EXPECT_EQ(run.result, KEY_ENTER);
            EXPECT_EQ(run.buffer, "_");
            EXPECT_EQ(run.beeps, 1);
            EXPECT_TRUE(run.message_at_last_key());
        }
    }
}

TEST(FieldTypes, YesNoStoresUpperCase) {
    for (int key : {'y', 'n'}) {
        SCOPED_TRACE(key);
        const FieldRun run = run_field(one_position(FIELD_YESNO), {key});
        EXPECT_EQ(run.buffer[0], key - 32);
        EXPECT_EQ(char_at(5, 5), key - 32) << "the upper-case letter is shown";
    }
}

// at_key holds a copy of the screen for each key read, taken before that key takes effect:
// at_key[0] shows the field as first drawn, at_key[1] shows it after 'J'. Cells are indexed from
// 0, so row 8, column 30 is cells[7][29]; row_text and attr_at count from 1.
TEST(FieldDisplay, HighlightWhileEditingPlainAfterwards) {
    const FieldRun run =
        run_field({.buffer = field_text("hello"), .at = {8, 30}, .length = 5, .type = FIELD_ANY},
                  {'J', Enter});
    ASSERT_EQ(run.at_key.size(), 2u);
    const platform::VideoMemory& first = run.at_key[0];
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(first.cells[7][29 + c].ch, "hello"[c]);
        EXPECT_EQ(first.cells[7][29 + c].attr, 0x0E) << "bright yellow while edited";
    }
    const platform::VideoMemory& second = run.at_key[1];
    EXPECT_EQ(second.cells[7][29].ch, 'J') << "the typed key is echoed";
    EXPECT_EQ(second.cells[7][29].attr, 0x0E);
    EXPECT_EQ(row_text(8, 30, 34), "Jello");
    for (int c = 30; c <= 34; ++c) EXPECT_EQ(attr_at(8, c), 0x06) << "plain yellow at the end";
    EXPECT_EQ(attr_at(8, 35), 0x07) << "nothing drawn after the field";
    EXPECT_EQ(attr_at(8, 29), 0x07);
}

// The attribute is checked, not the character: 0x00 is black on black, so whatever a cell holds
// cannot be seen. The three copies cover the first drawing and the echo of 'x' and 'y'.
TEST(FieldDisplay, HiddenFieldNeverShowsItsCharacters) {
    const FieldRun run = run_field({.buffer = field_text("abcd"),
                                    .at = {8, 30},
                                    .length = 4,
                                    .type = FIELD_ANY,
                                    .highlight = RENDITION_HIDDEN},
                                   {'x', 'y', Enter});
    EXPECT_EQ(run.buffer, "xycd");
    ASSERT_EQ(run.at_key.size(), 3u);
    for (const platform::VideoMemory& at : run.at_key)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(at.cells[7][29 + c].attr, 0x00) << c;
    for (int c = 30; c <= 33; ++c) EXPECT_EQ(attr_at(8, c), 0x00) << "still hidden at the end";
}

// Typing the point aligns the number, which in a visible field draws it again. Here the eight
// cells must keep attribute 0x00 while the buffer is still aligned, with '1' at index 4 and the
// point at index 5.
TEST(FieldDisplay, HiddenDecimalFieldIsNotRedrawn) {
    const FieldRun run = run_field({.buffer = field_text(std::string(8, ' ')),
                                    .at = {8, 30},
                                    .length = 8,
                                    .type = FIELD_DECIMAL,
                                    .highlight = RENDITION_HIDDEN},
                                   {'1', '.', Enter});
    EXPECT_EQ(run.buffer, "    1.00");
    for (int c = 30; c <= 37; ++c) EXPECT_EQ(attr_at(8, c), 0x00) << c;
}

// The point goes to index 8 - 3 = 5, "12" ends just before it and "00" follows. at_key[3] is the
// screen when Enter is read; the cursor then stands on the first decimal, index 6, which is column
// 29 + 6 counted from 0.
TEST(FieldDisplay, DecimalAlignmentRedrawsTheField) {
    const FieldRun run = run_field({.buffer = field_text(std::string(8, ' ')),
                                    .at = {8, 30},
                                    .length = 8,
                                    .type = FIELD_DECIMAL},
                                   {'1', '2', '.', Enter});
    ASSERT_EQ(run.at_key.size(), 4u);
    std::string shown;
    for (int c = 0; c < 8; ++c) shown += static_cast<char>(run.at_key[3].cells[7][29 + c].ch);
    EXPECT_EQ(shown, "   12.00");
    EXPECT_EQ(run.at_key[3].cursor_col, 29 + 6);
}

TEST(FieldDisplay, RefusalMessageShownAndErasedAtNextKey) {
    const FieldSpec sector{.buffer = field_text("0000"),
                           .at = {3, 1},
                           .length = 4,
                           .type = FIELD_HEX,
                           .exit_when_full = true,
                           .extended_exit = true,
                           .message = {19, TOP_MESSAGE.col}};
    const FieldRun run = run_field(sector, {'G', 'X', '1', Enter});
    ASSERT_EQ(run.at_key.size(), 4u);
    EXPECT_EQ(run.buffer, "1000");
    EXPECT_EQ(run.beeps, 2);

    // Shown after G, erased and shown again by the refused X, erased by 1.
    EXPECT_NE(message_area(run.at_key[0], 19), kImproperMessage);
    EXPECT_EQ(message_area(run.at_key[1], 19), kImproperMessage);
    EXPECT_EQ(message_area(run.at_key[2], 19), kImproperMessage);
    EXPECT_EQ(message_area(run.at_key[3], 19), std::string(27, ' '));
    EXPECT_EQ(message_area(platform::video(), 1), std::string(27, ' ')) << "row 1 untouched";

    const platform::VideoMemory& shown = run.at_key[1];
    // The 27 columns of the message carry two renditions: 19 red cells, then 8 with 0x84, the same
    // red plus the blink bit 0x80.
    for (int c = 54; c <= 72; ++c) EXPECT_EQ(shown.cells[18][c - 1].attr, 0x04) << c;
    for (int c = 73; c <= 80; ++c) EXPECT_EQ(shown.cells[18][c - 1].attr, 0x84) << "blinking";
    for (int c = 54; c <= 80; ++c) EXPECT_EQ(run.at_key[3].cells[18][c - 1].attr, 0x07) << c;
    // The message is drawn on row 19, so the cursor has to be back at the field afterwards.
    // Counted from 0, row 2 and column 0 are row 3, column 1.
    EXPECT_EQ(shown.cursor_row, 2) << "the cursor stays in the field";
    EXPECT_EQ(shown.cursor_col, 0);

    // The key after an erased message is still echoed in the field's rendition.
    EXPECT_EQ(run.at_key[3].cells[2][0].ch, '1');
    EXPECT_EQ(run.at_key[3].cells[2][0].attr, 0x0E);
}

// Esc ends the field without storing a character, so a message that was erased just by accepted
// characters would stay on the screen after the field is gone.
TEST(FieldDisplay, MessageErasedWhenTheNextKeyEndsTheField) {
    const FieldRun run =
        run_field({.buffer = field_text("0000"), .at = {3, 1}, .length = 4, .type = FIELD_HEX},
                  {'Z', KEY_ESC});
    EXPECT_EQ(run.result, KEY_ESC);
    EXPECT_EQ(message_area(platform::video(), 1), std::string(27, ' '));
}

TEST(FieldDisplay, CursorShapeWhileWaitingThenUnderline) {
    FieldSpec block{.buffer = field_text("abc"), .at = {4, 4}, .length = 3, .type = FIELD_ANY};
    block.cursor_shape = CURSOR_FULL_BLOCK;
    const FieldRun run = run_field(block, {'q', Enter});
    ASSERT_EQ(run.at_key.size(), 2u);
    EXPECT_EQ(run.at_key[0].cursor_shape, 0x0007) << "full block while waiting";
    EXPECT_EQ(run.at_key[1].cursor_shape, 0x0007);
    EXPECT_EQ(platform::video().cursor_shape, 0x0607);
}

TEST(FieldDisplay, NulAndLineFeedInTheBufferTakeOneCellEach) {
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // NUL and hold three characters.
    std::string initial("a\nb\0c", 5);
    const FieldRun run =
        run_field({.buffer = field_text(initial), .at = {4, 10}, .length = 5, .type = FIELD_ANY},
                  {KEY_END_KEY, Enter});
    EXPECT_EQ(run.buffer, initial);
    // The five bytes stand in columns 10 to 14 in turn. Output that obeyed the line feed would put
    // 'b' on row 5.
    EXPECT_EQ(char_at(4, 11), '\n');
    EXPECT_EQ(char_at(4, 13), '\0');
    EXPECT_EQ(char_at(4, 14), 'c');
    EXPECT_EQ(row_text(5, 1, 3), "   ") << "nothing spilled onto the next line";
    EXPECT_EQ(run.cursor_col_at_last_key(), 14);
}

// EXPECT_DEATH is a macro, and the commas of a brace list would split its arguments, so the
// statements stand in a function of their own.
void wait_in_field_without_keys() {
    fresh_state();
    char buffer[4] = {'0', '0', '0', '0'};
    field_input(four_digit_field(buffer));
}

TEST(FieldWait, NoScriptedKeyFailsInsteadOfSpinning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(wait_in_field_without_keys(), "scripted keys ran out");
}

// No key is scripted here either, but the unattended setting turns the wait into Esc and the
// buffer stays as it was.
TEST(FieldWait, UnattendedRunGetsEscAtOnce) {
    fresh_state();
    platform::headless().set_unattended(true);
    char buffer[4] = {'0', '0', '0', '0'};
    EXPECT_EQ(field_input(four_digit_field(buffer)), KEY_ESC);
    EXPECT_EQ(std::string(buffer, 4), "0000");
}

// A keyboard on which each key arrives only after a few polls.
class SlowKeyboard final : public platform::Backend {
  public:
    // The object is the installed backend for as long as it lives; the destructor takes it out, so
    // no pointer to a dead object stays behind.
    SlowKeyboard() { platform::set_backend(this); }
    ~SlowKeyboard() { platform::set_backend(nullptr); }
    bool key_waiting() override {
        // Polls 1, 2 and 3 report no key and the fourth asks the scripted keyboard. The count runs
        // on from key to key, so each key waits through polls that find nothing.
        if (++polls_ % 4 != 0) return false;
        return platform::headless().key_waiting();
    }
    platform::Key read_key() override { return platform::headless().read_key(); }
    void bell() override { platform::headless().bell(); }
    platform::DosTime time() override { return platform::headless().time(); }
    platform::DosDate date() override { return platform::headless().date(); }

  private:
    int polls_ = 0;
};

TEST(FieldWait, ShowsTheClockWhileWaiting) {
    fresh_state();
    clock_state.clock_show_time = 1;
    clock_state.clock_seconds = 1;
    platform::headless().set_clock({1990, 5, 17}, {13, 4, 5, 0});
    keys({'7', Enter});
    char buffer[4] = {'0', '0', '0', '0'};
    {
        // The inner block ends the keyboard's life before the checks. The polls without a key give
        // field_input time in which to draw the clock.
        SlowKeyboard keyboard;
        EXPECT_EQ(field_input(four_digit_field(buffer)), KEY_ENTER);
    }
    EXPECT_EQ(std::string(buffer, 4), "7000");
    EXPECT_EQ(row_text(clock_state.time_row, clock_state.time_col, clock_state.time_col + 7),
              "13:04:05");
    EXPECT_EQ(attr_at(3, 1), 0x06) << "the clock leaves the field's rendition alone";
}

}  // namespace
