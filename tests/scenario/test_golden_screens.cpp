// Whole screens of the program compared with their fixtures in tests/golden/:
// the main screen, the editor, the print and scan dialogs, the keyed pop-up, the
// printer fault dialog, the inspector, a find, a go-to and the keys window, each
// at every wait of a scripted run (the first wait in <name>.txt, the k-th in
// <name>.<k>.txt). SECVIEW_UPDATE_GOLDEN=1 writes the fixtures from the screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/startup.h"
#include "demo_file.h"
#include "golden_screen.h"
#include "memory_printer.h"
#include "platform/printer/printer.h"
#include "platform/video.h"
#include "print_keyboard.h"
#include "screen/field.h"
#include "test_env.h"

namespace {

constexpr int kEnter = KEY_ENTER, kEsc = KEY_ESC;

class GoldenScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        platform::set_printer(&printer);
        // The name on the status line is the one given: a fixed one, in the
        // temporary directory.
        std::filesystem::current_path(temp_dir());
        ASSERT_TRUE(write_demo_file("demo.dat"));
    }
    void TearDown() override { platform::set_printer(nullptr); }

    // Runs the program on the demo file: the keys are typed ahead, the answers
    // given one at each wait. Returns the screen at every wait, in order.
    std::vector<platform::VideoMemory> waits(std::initializer_list<int> typed,
                                             std::initializer_list<int> answers) {
        AnsweringUser user(answers);
        keys(typed);
        const char* argv[] = {"demo.dat"};
        run_secview(1, argv);
        EXPECT_TRUE(user.answered_all());
        return user.at_wait;
    }

    MemoryPrinter printer;
};

// Types the number of the first record's home sector into the sector field,
// which goes there as soon as its four digits are in.
void go_to_a_record_sector() {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", demo_records().front().home_sector);
    type_text(digits);
}

}  // namespace

TEST_F(GoldenScreens, MainScreenOnARecordSector) {
    go_to_a_record_sector();
    EXPECT_TRUE(matches_golden_run(waits({}, {kEsc}), "main_screen"));
}

TEST_F(GoldenScreens, EditorAfterTwoTypedDigits) {
    go_to_a_record_sector();
    EXPECT_TRUE(matches_golden_run(waits({KEY_F2, '4', '1'}, {kEsc, kEsc}), "editor"));
}

// Ten bytes on from byte 0: the record's number F1 F0 F0 F1 as a zoned field.
TEST_F(GoldenScreens, InspectorOnTheRecordNumber) {
    go_to_a_record_sector();
    EXPECT_TRUE(
        matches_golden_run(waits({'i', KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT,
                                  KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT},
                                 {kEsc, kEsc}),
                           "inspector"));
}

TEST_F(GoldenScreens, PrintDialogAtTheLastSectorPrompt) {
    EXPECT_TRUE(matches_golden_run(waits({KEY_F7, kEnter}, {kEsc, kEsc}), "print_dialog"));
}

TEST_F(GoldenScreens, ScanDialogAtTheArgumentField) {
    EXPECT_TRUE(matches_golden_run(waits({KEY_F4, kEnter, kEnter}, {kEsc, kEsc}), "scan_dialog"));
}

TEST_F(GoldenScreens, KeyedPopUp) {
    EXPECT_TRUE(matches_golden_run(waits({KEY_F8}, {kEsc, kEsc}), "keyed_popup"));
}

TEST_F(GoldenScreens, PrinterFaultDialog) {
    printer.faults = {0x29};  // out of paper at the heading
    EXPECT_TRUE(matches_golden_run(waits({KEY_F7, KEY_F6, 'x'}, {kEsc, kEsc}), "printer_fault"));
    EXPECT_EQ(printer.bytes, "");
}

TEST_F(GoldenScreens, FindOfTwoHexBytes) {
    // Each key is an answer, so that every screen of the dialog is recorded; the
    // second find has no match, and its message waits for a letter.
    EXPECT_TRUE(matches_golden_run(
        waits({}, {'/', 'C', '1', ' ', 'C', '2', kEnter, 'n', 'x', kEsc}), "find"));
}

TEST_F(GoldenScreens, GoToAnOffset) {
    EXPECT_TRUE(matches_golden_run(waits({}, {'g', '2', '1', '0', kEnter, kEsc}), "goto"));
}

TEST_F(GoldenScreens, KeysWindowOnOnePageClosedByPgDn) {
    EXPECT_TRUE(matches_golden_run(waits({}, {'?', KEY_PGDN, kEsc}), "keys_help"));
}
