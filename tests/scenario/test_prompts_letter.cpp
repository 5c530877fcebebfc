// The letter prompt on line 25: drawn, ended by any one key, wiped; and in an
// unattended run, the message reported instead of a wait.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/video.h"
#include "screen/field.h"
#include "screen/prompts.h"
#include "screen/screen.h"
#include "screen/settings.h"
#include "test_env.h"

namespace {

const std::string kPrompt = "PRESS ANY LETTER TO CONTINUE ";

// A keyboard that notes what line 25 showed when the key was read, and takes
// the report of an unattended run.
class WatchingKeyboard final : public platform::Backend {
  public:
    bool key_waiting() override { return platform::headless().key_waiting(); }
    platform::Key read_key() override {
        // Only the first read takes the picture, and it does so before the key is fetched, while
        // the prompt is still on screen. Columns 26 to 54 are 29 cells, the length of kPrompt with
        // its trailing blank.
        if (reads++ == 0) {
            prompt_seen = row_text(25, 26, 54);
            prompt_attr = attr_at(25, 26);
        }
        return platform::headless().read_key();
    }
    void bell() override {}
    platform::DosTime time() override { return {}; }
    platform::DosDate date() override { return {}; }
    bool unattended() override { return unattended_run; }
    void report(const char* line) override {
        ++reports;
        reported = line;
    }

    bool unattended_run = false;
    int reads = 0;
    int reports = 0;
    std::string reported;
    std::string prompt_seen;
    uint8_t prompt_attr = 0;
};

class LetterPrompt : public testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        platform::set_backend(&keyboard);
    }
    // The back-end pointer refers to a member of the fixture, so it must be dropped before the
    // fixture is destroyed.
    void TearDown() override { platform::set_backend(nullptr); }
    WatchingKeyboard keyboard;
};

TEST_F(LetterPrompt, AnyOneKeyEndsItAndIsWhollyConsumed) {
    const int cases[] = {'a', 'Q', '5', ' ', KEY_ENTER, KEY_ESC, KEY_UP, KEY_F1, KEY_ALT_F4};
    for (int key : cases) {
        SCOPED_TRACE(key);
        fresh_state();
        // Sets reads back to 0, without which the later keys would leave no picture of the prompt.
        keyboard = WatchingKeyboard{};
        platform::set_backend(&keyboard);
        // An attribute unlike the prompt's 0x04 and the wiped cells' 0x07, so the check after the
        // call shows that it was restored.
        screen.cur_attribute = 0x1B;
        keys({key, 'n'});  // the next key stays for whoever reads next
        press_any_letter();
        EXPECT_EQ(keyboard.prompt_seen, kPrompt);
        EXPECT_EQ(keyboard.prompt_attr, 0x04);  // red on black
        EXPECT_EQ(keys_left(), 1u);
        EXPECT_EQ(row_text(25, 26, 54), std::string(29, ' '));
        EXPECT_EQ(attr_at(25, 26), 0x07);
        EXPECT_TRUE(platform::cursor_hidden());
        EXPECT_EQ(screen.cur_attribute, 0x1B);
        EXPECT_EQ(keyboard.reports, 0);
    }
}

TEST_F(LetterPrompt, ExtendedKeyLeavesNothingBehind) {
    keys({KEY_DOWN});
    press_any_letter();
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(keyboard.reads, 1) << "one read takes the whole key";
    EXPECT_EQ(row_text(25), std::string(80, ' '));
    EXPECT_TRUE(platform::cursor_hidden());
}

TEST_F(LetterPrompt, LeavesTheRestOfLine25Alone) {
    set_cursor({25, 1});
    put_string("F1=Help");
    set_cursor({25, 60});
    put_string("right");
    keys({'x'});
    press_any_letter();
    EXPECT_EQ(row_text(25, 1, 7), "F1=Help");
    EXPECT_EQ(row_text(25, 60, 64), "right");
}

TEST_F(LetterPrompt, UnattendedReportsTheMessageLineWithoutWaiting) {
    keyboard.unattended_run = true;
    set_cursor({19, 1});
    put_string("Sector 0001");
    set_cursor(MAIN_SCREEN.message);
    put_string("File not found\x07");
    keys({'k'});
    const std::string bottom = row_text(25);
    press_any_letter();
    EXPECT_EQ(keyboard.reports, 1);
    // The first text fills columns 1 to 11 and the message starts at column 54, so 53 - 11 = 42
    // blanks lie between. The control byte 07h is reported as a dot.
    EXPECT_EQ(keyboard.reported, "Sector 0001" + std::string(53 - 11, ' ') + "File not found.");
    EXPECT_EQ(keyboard.reads, 0);
    EXPECT_EQ(keys_left(), 1u);
    EXPECT_EQ(row_text(25), bottom);
    EXPECT_FALSE(platform::cursor_hidden());
}

TEST_F(LetterPrompt, UnattendedHeadlessPrintsTheLineOnStderr) {
    platform::set_backend(nullptr);
    platform::headless().set_unattended(true);
    set_cursor({1, 54});
    put_string("Open Error=0002:   ");
    testing::internal::CaptureStderr();
    press_any_letter();
    // The blanks before column 54 and after the colon are dropped, whereas those between two texts
    // are kept.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Open Error=0002:\n");
    EXPECT_EQ(row_text(25), std::string(80, ' '));
}

}  // namespace
