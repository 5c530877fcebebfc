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

TEST(FieldTypes, AcceptedAndRefusedKeys) {
    struct Case {
        int16_t type;
        std::vector<uint8_t> accepted;
        std::vector<uint8_t> refused;
    };
    const Case cases[] = {
        {FIELD_ANY, {'a', 'Z', '5', ' ', '~', 0xE1, 0xA0, 0xB3}, {0x01, 0x7F, 0x81, 0x9B, 0xFF}},
        {FIELD_ALPHA, {'a', 'Z', 0xE1, 0xC1}, {'5', ' ', '-', 0xB5, 0xA0}},
        {FIELD_UPPER, {'A', 'Z', 0xC1}, {'a', 0xE1, '1'}},
        {FIELD_LOWER, {'a', 'z', 0xE9}, {'A', '0', 0xC1}},
        {FIELD_DIGITS, {'0', '9', 0xB0}, {'a', ' ', '.', '/'}},
        {FIELD_ALNUM, {'a', 'Z', '5'}, {' ', '-', 0xAD}},
        {FIELD_PRINTABLE, {' ', '~', 'a', '!', 0xA0, 0xFE}, {0x7F, 0xFF, 0x85}},
        {FIELD_HEX, {'0', '9', 'A', 'F', 'a', 'f', 0xC1, 0xE6}, {'G', 'g', ' ', 0xC7}},
        {FIELD_YESNO, {'Y', 'N'}, {'A', 'y' + 1, '1', 0xD9, 0xF9}},
        {FIELD_DECIMAL, {'0', '9', ' ', '.', 0xB5, 0xA0}, {'-', 'a', ',', 0xAE}},
        {12, {'a', ' '}, {0x01}},  // an unknown type accepts like FIELD_ANY
        {-1, {'a'}, {0x1F}},
    };
    for (const Case& c : cases) {
        for (uint8_t key : c.accepted) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " accepts " << int{key});
            const FieldRun run = run_field({c.type, 1, 5, 5, "_", 1, 0}, {key});
            EXPECT_EQ(run.result, 0);
            EXPECT_EQ(static_cast<uint8_t>(run.buffer[0]), key);
            EXPECT_EQ(run.beeps, 0);
        }
        for (uint8_t key : c.refused) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " refuses " << int{key});
            const FieldRun run = run_field({c.type, 1, 5, 5, "_", 1, 0}, {key, Enter});
            EXPECT_EQ(run.result, 13);
            EXPECT_EQ(run.buffer, "_");
            EXPECT_EQ(run.beeps, 1);
            EXPECT_TRUE(run.message_at_last_key());
        }
    }
}

TEST(FieldTypes, YesNoStoresUpperCase) {
    for (int key : {'y', 'n'}) {
        SCOPED_TRACE(key);
        const FieldRun run = run_field({FIELD_YESNO, 1, 5, 5, "_", 1, 0}, {key});
        EXPECT_EQ(run.buffer[0], key - 32);
        EXPECT_EQ(char_at(5, 5), key - 32) << "the upper-case letter is shown";
    }
}

TEST(FieldDisplay, HighlightWhileEditingPlainAfterwards) {
    const FieldRun run = run_field({FIELD_ANY, 5, 8, 30, "hello"}, {'J', Enter});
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

TEST(FieldDisplay, HiddenFieldNeverShowsItsCharacters) {
    const FieldRun run =
        run_field({FIELD_ANY, 4, 8, 30, "abcd", 0, 0, "", RENDITION_HIDDEN}, {'x', 'y', Enter});
    EXPECT_EQ(run.buffer, "xycd");
    ASSERT_EQ(run.at_key.size(), 3u);
    for (const platform::VideoMemory& at : run.at_key)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(at.cells[7][29 + c].attr, 0x00) << c;
    for (int c = 30; c <= 33; ++c) EXPECT_EQ(attr_at(8, c), 0x00) << "still hidden at the end";
}

TEST(FieldDisplay, HiddenDecimalFieldIsNotRedrawn) {
    const FieldRun run =
        run_field({FIELD_DECIMAL, 8, 8, 30, std::string(8, ' '), 0, 0, "", RENDITION_HIDDEN},
                  {'1', '.', Enter});
    EXPECT_EQ(run.buffer, "    1.00");
    for (int c = 30; c <= 37; ++c) EXPECT_EQ(attr_at(8, c), 0x00) << c;
}

TEST(FieldDisplay, DecimalAlignmentRedrawsTheField) {
    const FieldRun run =
        run_field({FIELD_DECIMAL, 8, 8, 30, std::string(8, ' ')}, {'1', '2', '.', Enter});
    ASSERT_EQ(run.at_key.size(), 4u);
    std::string shown;
    for (int c = 0; c < 8; ++c) shown += static_cast<char>(run.at_key[3].cells[7][29 + c].ch);
    EXPECT_EQ(shown, "   12.00");
    EXPECT_EQ(run.at_key[3].cursor_col, 29 + 6);
}

TEST(FieldDisplay, RefusalMessageShownAndErasedAtNextKey) {
    FieldSetup sector{FIELD_HEX, 4, 3, 1, "0000", 1, 1};
    sector.message_row = 19;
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
    for (int c = 54; c <= 72; ++c) EXPECT_EQ(shown.cells[18][c - 1].attr, 0x04) << c;
    for (int c = 73; c <= 80; ++c) EXPECT_EQ(shown.cells[18][c - 1].attr, 0x84) << "blinking";
    for (int c = 54; c <= 80; ++c) EXPECT_EQ(run.at_key[3].cells[18][c - 1].attr, 0x07) << c;
    EXPECT_EQ(shown.cursor_row, 2) << "the cursor stays in the field";
    EXPECT_EQ(shown.cursor_col, 0);

    // The key after an erased message is still echoed in the field's rendition.
    EXPECT_EQ(run.at_key[3].cells[2][0].ch, '1');
    EXPECT_EQ(run.at_key[3].cells[2][0].attr, 0x0E);
}

TEST(FieldDisplay, MessageErasedWhenTheNextKeyEndsTheField) {
    const FieldRun run = run_field({FIELD_HEX, 4, 3, 1, "0000", 0, 0}, {'Z', 27});
    EXPECT_EQ(run.result, 27);
    EXPECT_EQ(message_area(platform::video(), 1), std::string(27, ' '));
}

TEST(FieldDisplay, CursorShapeWhileWaitingThenUnderline) {
    FieldSetup block{FIELD_ANY, 3, 4, 4, "abc"};
    block.cursor_shape = CURSOR_FULL_BLOCK;
    const FieldRun run = run_field(block, {'q', Enter});
    ASSERT_EQ(run.at_key.size(), 2u);
    EXPECT_EQ(run.at_key[0].cursor_shape, 0x0007) << "full block while waiting";
    EXPECT_EQ(run.at_key[1].cursor_shape, 0x0007);
    EXPECT_EQ(platform::video().cursor_shape, 0x0607);
}

TEST(FieldDisplay, NulAndLineFeedInTheBufferTakeOneCellEach) {
    std::string initial("a\nb\0c", 5);
    const FieldRun run = run_field({FIELD_ANY, 5, 4, 10, initial}, {KEY_END_KEY, Enter});
    EXPECT_EQ(run.buffer, initial);
    EXPECT_EQ(char_at(4, 11), '\n');
    EXPECT_EQ(char_at(4, 13), '\0');
    EXPECT_EQ(char_at(4, 14), 'c');
    EXPECT_EQ(row_text(5, 1, 3), "   ") << "nothing spilled onto the next line";
    EXPECT_EQ(run.cursor_col_at_last_key(), 14);
}

void wait_in_field_without_keys() {
    fresh_state();
    char buffer[4] = {'0', '0', '0', '0'};
    field_input(four_digit_field(buffer));
}

TEST(FieldWait, NoScriptedKeyFailsInsteadOfSpinning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(wait_in_field_without_keys(), "scripted keys ran out");
}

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
    SlowKeyboard() { platform::set_backend(this); }
    ~SlowKeyboard() { platform::set_backend(nullptr); }
    bool key_waiting() override {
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
        SlowKeyboard keyboard;
        EXPECT_EQ(field_input(four_digit_field(buffer)), KEY_ENTER);
    }
    EXPECT_EQ(std::string(buffer, 4), "7000");
    EXPECT_EQ(row_text(clock_state.time_row, clock_state.time_col, clock_state.time_col + 7),
              "13:04:05");
    EXPECT_EQ(attr_at(3, 1), 0x06) << "the clock leaves the field's rendition alone";
}

}  // namespace
