// The scan dialog of F4 and Alt-F4 on the headless back-end: the fields, their
// defaults, clamping and beeps, the paper wait and the key drain.
// The values handed to the scan are read back from the printed report's header.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "memory_printer.h"
#include "model/file_state.h"
#include "platform/headless.h"
#include "print_keyboard.h"
#include "scan/scan_dialog.h"
#include "scan_fixture.h"
#include "screen/field.h"
#include "screen/screen.h"
#include "screen_log.h"
#include "test_env.h"

using namespace scan_fixture;

namespace {

constexpr int kEnter = KEY_ENTER, kEsc = KEY_ESC, kTab = KEY_TAB;

class ScanDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        platform::set_printer(&printer);
        // 40h sectors, sector s holding one record of one byte, s.
        std::vector<std::vector<uint8_t>> sectors;
        for (int s = 0; s < 0x40; ++s)
            sectors.push_back(record_sector({{static_cast<uint8_t>(s)}}));
        bytes = join(sectors);
        open_viewed(write_file("dialog.dat", bytes));
        ASSERT_EQ(files.last_sector, 0x3F);
        report = temp_path("VORKELIN");
        std::remove(report.c_str());
    }
    void TearDown() override {
        close_viewed();
        platform::set_printer(nullptr);
    }

    // The printed report for a range, argument and offset.
    std::string printed(int64_t first, int64_t last, const std::string& argument = "FFFFFFFF",
                        int offset = 0) {
        uint8_t p[4];
        for (int j = 0; j < 4; ++j)
            p[j] = static_cast<uint8_t>(std::stoi(argument.substr(2 * j, 2), nullptr, 16));
        return printer_report(expected_matches(bytes, first, last, p, offset, false),
                              std::string(files.file_name), true, first, last, argument, offset);
    }
    std::string report_text() {
        auto b = read_file(report);
        return std::string(b.begin(), b.end());
    }

    // The dialog of F4 (dest_code 0) or Alt-F4 (1), writing its report file
    // to report.
    void scan() { scan_dialog(report_dest(dest_code), report.c_str()); }

    MemoryPrinter printer;
    std::vector<uint8_t> bytes;
    std::string report;
    int dest_code = 0;
};

}  // namespace

TEST_F(ScanDialog, DefaultsScanSectorOneToTheLastForEveryRecord) {
    ScreenLog log;
    keys({kEnter, kEnter, kEnter, kEnter, 'x'});
    scan();
    EXPECT_EQ(printer.bytes, printed(1, 0x3F));
    EXPECT_EQ(printer.jobs_ended, 1);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(keys_left(), 0u);

    // What stood on the screen while each field waited.
    EXPECT_TRUE(log.saw(13, 23, "Enter first sector to scan:"));
    EXPECT_TRUE(log.saw(13, 51, "0001"));
    EXPECT_TRUE(log.saw(14, 23, "Enter last sector to scan :"));
    EXPECT_TRUE(log.saw(14, 51, "003F"));
    EXPECT_TRUE(log.saw(15, 23, "Enter hex data to scan for:"));
    EXPECT_TRUE(log.saw(15, 51, "FFFFFFFF"));
    EXPECT_TRUE(log.saw(16, 23, "FF in a byte means all data"));
    EXPECT_TRUE(log.saw(16, 23, "Enter offset in record    :"));
    EXPECT_TRUE(log.saw(16, 51, "00"));
    EXPECT_TRUE(log.saw(14, 28, "Position the Paper")) << log.all();
    EXPECT_TRUE(log.saw(16, 23, "Press a key to continue"));
    // The window and the texts of the running report.
    EXPECT_EQ(char_at(12, 22), BOX_TOP_LEFT);
    EXPECT_EQ(char_at(17, 60), BOX_BOTTOM_RIGHT);
    EXPECT_EQ(row_text(14, 28, 45), "Print in Progress ");
    EXPECT_EQ(row_text(16, 23, 45), "Esc to Cancel Printing ");
}

TEST_F(ScanDialog, TheLastSectorDefaultIsTheWholeNumber) {
    files.last_sector = 0x12345;
    ScreenLog log;
    keys({kEnter, kEsc});
    scan();
    EXPECT_TRUE(log.saw(13, 51, "00001")) << log.all();
    EXPECT_TRUE(log.saw(14, 51, "12345")) << log.all();
}

TEST_F(ScanDialog, FieldsAcceptTypedValues) {
    struct Case {
        const char* name;
        std::string typed;  // key bytes, in order
        int64_t first, last;
        std::string argument;
        int offset;
        int beeps;
    };
    const std::string E(1, static_cast<char>(kEnter));
    const std::vector<Case> cases = {
        {"four digits end a sector field", "0002" + std::string("0010") + E + E, 2, 0x10,
         "FFFFFFFF", 0, 0},
        {"a first sector of 0000 is valid", "0000" + E + E + E, 0, 0x3F, "FFFFFFFF", 0, 0},
        {"FFFF is lowered to the last sector", E + "FFFF" + E + E, 1, 0x3F, "FFFFFFFF", 0, 0},
        // The sector and offset texts convert only once upper-cased; the
        // argument is upper-cased by the scan.
        {"lower case is upper-cased", "000a" + std::string("002f") + "00ffffff" + "0b", 0xA, 0x2F,
         "00FFFFFF", 0x0B, 0},
        {"a first sector above the last beeps and is typed again",
         "0050" + std::string("0003") + E + E + E, 3, 0x3F, "FFFFFFFF", 0, 1},
        {"one above the last sector beeps, the last one is valid",
         "0040" + std::string("003F") + E + E + E, 0x3F, 0x3F, "FFFFFFFF", 0, 1},
        {"a last sector below the first beeps", "0010" + std::string("0005") + "0020" + E + E, 0x10,
         0x20, "FFFFFFFF", 0, 1},
        {"the argument and the offset", E + E + "FF000000" + "02", 1, 0x3F, "FF000000", 2, 0},
        {"an argument that picks one record", E + E + "25000000" + E, 1, 0x3F, "25000000", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer.bytes.clear();
        fresh_state();
        platform::set_printer(&printer);
        open_viewed(temp_path("dialog.dat"));
        type_text(c.typed + "x");  // x: the paper is in
        scan();
        ASSERT_NE(printer.bytes, "");
        EXPECT_EQ(printer.bytes, printed(c.first, c.last, c.argument, c.offset));
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_EQ(keys_left(), 0u);
        close_viewed();
    }
}

TEST_F(ScanDialog, AFirstSectorAboveTheLastKeepsItsText) {
    type_text("0050");
    keys({kEnter, kEsc});
    scan();
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(row_text(13, 51, 54), "0050");
    EXPECT_EQ(printer.bytes, "");
}

TEST_F(ScanDialog, KeyByteOf80hOrMoreIsNoDigitInEitherSectorField) {
    // C1h passes the field's test (its 7-bit counterpart is A) but is no digit:
    // the sector field refuses the text, as the print dialog's fields do.
    struct Case {
        const char* name;
        std::initializer_list<int> typed;
    };
    const Case cases[] = {
        {"first sector", {0xC1, kEnter, kEsc}},
        {"last sector", {kEnter, 0xC1, kEnter, kEsc}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int beeps_before = beeps();
        keys(c.typed);
        scan();
        EXPECT_EQ(beeps() - beeps_before, 1);
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(printer.bytes, "");
    }
}

TEST_F(ScanDialog, OtherKeysEndingTheArgumentFieldBeep) {
    keys({kEnter, kEnter, kTab, KEY_F2, KEY_UP, kEnter, kEnter, 'x'});
    scan();
    EXPECT_EQ(beeps(), 3);
    EXPECT_EQ(printer.bytes, printed(1, 0x3F));
}

TEST_F(ScanDialog, EscAnywhereLeavesWithoutAScanAndAResetDestination) {
    struct Case {
        const char* name;
        int16_t dest;
        std::vector<int> keys;
        int row;  // a prompt that stays on the screen
        const char* prompt;
    };
    const std::vector<Case> cases = {
        {"first field", 1, {kEsc}, 13, "Enter first sector to scan:"},
        {"last field", 1, {kEnter, kEsc}, 14, "Enter last sector to scan :"},
        {"argument field", 1, {kEnter, kEnter, kEsc}, 16, "FF in a byte means all data"},
        {"offset field", 1, {kEnter, kEnter, kEnter, kEsc}, 16, "Enter offset in record    :"},
        {"paper wait", 0, {kEnter, kEnter, kEnter, kEnter, kEsc}, 16, "Press a key to continue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        platform::set_printer(&printer);
        printer.bytes.clear();
        printer.jobs_ended = 0;
        open_viewed(temp_path("dialog.dat"));
        dest_code = c.dest;
        for (int k : c.keys) keys({k});
        scan();
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(beeps(), 0);
        EXPECT_EQ(printer.bytes, "");
        EXPECT_EQ(printer.jobs_ended, 0);
        EXPECT_FALSE(std::filesystem::exists(report));
        EXPECT_EQ(row_text(c.row, 23, 22 + static_cast<int>(std::string(c.prompt).size())),
                  c.prompt);

        // The next F4 prints.
        dest_code = 0;
        keys({kEnter, kEnter, kEnter, kEnter, 'x'});
        scan();
        EXPECT_EQ(printer.bytes, printed(1, 0x3F));
        EXPECT_FALSE(std::filesystem::exists(report));
        close_viewed();
    }
}

TEST_F(ScanDialog, AltF4WritesTheReportFileWithoutAPaperWait) {
    // Any wait for a key beyond these fails the test.
    AnsweringUser user({});
    dest_code = 1;
    keys({kEnter, kEnter, kEnter, kEnter});
    scan();
    EXPECT_TRUE(user.at_wait.empty());
    std::string want;
    for (int s = 1; s <= 0x3F; ++s) want += hex2(static_cast<unsigned>(s)) + "\r\n";
    EXPECT_EQ(report_text(), want);
    EXPECT_EQ(printer.bytes, "");
    EXPECT_EQ(row_text(14, 28, 45), "Print in Progress ");
}

TEST_F(ScanDialog, KeysTypedAheadAreDiscardedBeforeTheScan) {
    struct Case {
        int16_t dest;
        std::vector<int> keys;
    };
    // After the fields (and the paper key for the printer) an Esc and more
    // keys wait; none of them may cancel or reach the scan.
    for (const Case& c : {Case{0, {kEnter, kEnter, kEnter, kEnter, 'x', kEsc, 'a', kEsc}},
                          Case{1, {kEnter, kEnter, kEnter, kEnter, kEsc, KEY_F4, kEsc}}}) {
        SCOPED_TRACE(c.dest);
        fresh_state();
        platform::set_printer(&printer);
        printer.bytes.clear();
        std::remove(report.c_str());
        open_viewed(temp_path("dialog.dat"));
        dest_code = c.dest;
        for (int k : c.keys) keys({k});
        scan();
        EXPECT_EQ(keys_left(), 0u);
        if (c.dest == 0) {
            EXPECT_EQ(printer.bytes, printed(1, 0x3F));
        } else {
            EXPECT_EQ(report_text().size(), 0x3Fu * 4);
        }
        close_viewed();
    }
}

TEST_F(ScanDialog, NothingFoundIsShownOverTheProgressText) {
    // The letter prompt's key comes after the drain, when the program waits.
    AnsweringUser user({'l'});
    dest_code = 1;
    keys({kEnter, kEnter});
    type_text("AAAAAAAA");
    keys({kEnter});
    scan();
    EXPECT_TRUE(user.answered_all());
    EXPECT_EQ(row_text(14, 28, 45), "No Records found  ");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(report_text(), "");
    EXPECT_EQ(keys_left(), 0u);
}
