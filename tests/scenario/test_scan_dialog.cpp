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

// Each test queues its keys first and then calls scan(), which runs the dialog to its end. The
// printer's bytes, the report file, the beep count and the screen are checked afterwards. What the
// printer should hold comes from printed(), worked out from the same bytes that SetUp wrote to the
// viewed file.
class ScanDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        platform::set_printer(&printer);
        // 40h sectors, sector s holding one record of one byte, s.
        std::vector<std::vector<uint8_t>> sectors;
        // The record's byte equals its sector number, so a match in the report tells which sector
        // it came from: 25h can only be sector 25h. Changing this breaks the single-record case
        // and the report file's expected lines.
        for (int s = 0; s < 0x40; ++s)
            sectors.push_back(record_sector({{static_cast<uint8_t>(s)}}));
        bytes = join(sectors);
        open_viewed(write_file("dialog.dat", bytes));
        // The tests write 3Fh as the last sector throughout, in defaults, limits and expected
        // reports, so a file of another size has to stop them here.
        ASSERT_EQ(files.last_sector, 0x3F);
        report = temp_path("VORKELIN");
        // Some tests check that no report file exists after scan(), so one left by an earlier run
        // must go first.
        std::remove(report.c_str());
    }
    void TearDown() override {
        close_viewed();
        // The printer is a member of this fixture and dies with it, so the platform must not keep
        // its address.
        platform::set_printer(nullptr);
    }

    // The printed report for a range, argument and offset.
    std::string printed(int64_t first, int64_t last, const std::string& argument = "FFFFFFFF",
                        int offset = 0) {
        uint8_t p[4];
        // Takes two hex digits per byte: "25000000" gives 25h, 0, 0, 0. The argument needs all
        // eight digits, as std::stoi throws when it finds none to convert.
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
    // Keeps its value from one scan() to the next within a test, so a loop over both destinations
    // has to set it each time.
    int dest_code = 0;
};

}  // namespace

TEST_F(ScanDialog, DefaultsScanSectorOneToTheLastForEveryRecord) {
    ScreenLog log;
    // Four Enters accept the defaults of the four fields, and x answers the paper wait.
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
    // Row 16 shows this hint, then the offset prompt, then the paper wait's text, each over the
    // one before. Only the log can still tell that the earlier ones were there.
    EXPECT_TRUE(log.saw(16, 23, "FF in a byte means all data"));
    EXPECT_TRUE(log.saw(16, 23, "Enter offset in record    :"));
    EXPECT_TRUE(log.saw(16, 51, "00"));
    EXPECT_TRUE(log.saw(14, 28, "Position the Paper")) << log.all();
    EXPECT_TRUE(log.saw(16, 23, "Press a key to continue"));
    // The window and the texts of the running report.
    EXPECT_EQ(char_at(12, 22), BOX_TOP_LEFT);
    EXPECT_EQ(char_at(17, 60), BOX_BOTTOM_RIGHT);
    // The text's last blank matters: "Position the Paper" filled the same 18 columns, and the 17
    // letters and blanks of "Print in Progress" alone would leave its final r standing. The line
    // below covers the e of "continue" in the same way.
    EXPECT_EQ(row_text(14, 28, 45), "Print in Progress ");
    EXPECT_EQ(row_text(16, 23, 45), "Esc to Cancel Printing ");
}

TEST_F(ScanDialog, TheLastSectorDefaultIsTheWholeNumber) {
    // Only the number is raised, the file stays at 40h sectors. Esc in the second field therefore
    // ends the dialog before anything is scanned. The first field's default is widened to five
    // digits as well.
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
    // Enter as a one-character string, so that it can be joined with typed digits in a single
    // text.
    const std::string E(1, static_cast<char>(kEnter));
    // A field that is full ends by itself: four digits for a sector, eight for the argument, two
    // for the offset. An E stands only where a field is left at its default; one more after a full
    // field would already answer the next. In the case with one beep for 0050, that text is
    // refused because 50h is above 3Fh, 0003 is then typed into the same field, and three Enters
    // take the rest.
    const std::vector<Case> cases = {
        {.name = "four digits end a sector field",
         .typed = "0002" + std::string("0010") + E + E,
         .first = 2,
         .last = 0x10,
         .argument = "FFFFFFFF",
         .offset = 0,
         .beeps = 0},
        {.name = "a first sector of 0000 is valid",
         .typed = "0000" + E + E + E,
         .first = 0,
         .last = 0x3F,
         .argument = "FFFFFFFF",
         .offset = 0,
         .beeps = 0},
        {.name = "FFFF is lowered to the last sector",
         .typed = E + "FFFF" + E + E,
         .first = 1,
         .last = 0x3F,
         .argument = "FFFFFFFF",
         .offset = 0,
         .beeps = 0},
        // The sector and offset texts convert only once upper-cased; the
        // argument is upper-cased by the scan.
        {.name = "lower case is upper-cased",
         .typed = "000a" + std::string("002f") + "00ffffff" + "0b",
         .first = 0xA,
         .last = 0x2F,
         .argument = "00FFFFFF",
         .offset = 0x0B,
         .beeps = 0},
        {.name = "a first sector above the last beeps and is typed again",
         .typed = "0050" + std::string("0003") + E + E + E,
         .first = 3,
         .last = 0x3F,
         .argument = "FFFFFFFF",
         .offset = 0,
         .beeps = 1},
        {.name = "one above the last sector beeps, the last one is valid",
         .typed = "0040" + std::string("003F") + E + E + E,
         .first = 0x3F,
         .last = 0x3F,
         .argument = "FFFFFFFF",
         .offset = 0,
         .beeps = 1},
        {.name = "a last sector below the first beeps",
         .typed = "0010" + std::string("0005") + "0020" + E + E,
         .first = 0x10,
         .last = 0x20,
         .argument = "FFFFFFFF",
         .offset = 0,
         .beeps = 1},
        {.name = "the argument and the offset",
         .typed = E + E + "FF000000" + "02",
         .first = 1,
         .last = 0x3F,
         .argument = "FF000000",
         .offset = 2,
         .beeps = 0},
        {.name = "an argument that picks one record",
         .typed = E + E + "25000000" + E,
         .first = 1,
         .last = 0x3F,
         .argument = "25000000",
         .offset = 0,
         .beeps = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The printer collects across cases, so the previous report would otherwise stand before
        // this one.
        printer.bytes.clear();
        fresh_state();
        platform::set_printer(&printer);
        open_viewed(temp_path("dialog.dat"));
        type_text(c.typed + "x");  // x: the paper is in
        scan();
        // Leaves the test at the first case that printed nothing; TearDown then closes the file
        // instead of the call at the loop's end.
        ASSERT_NE(printer.bytes, "");
        EXPECT_EQ(printer.bytes, printed(c.first, c.last, c.argument, c.offset));
        // An absolute count, which relies on fresh_state having started it again for this case.
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_EQ(keys_left(), 0u);
        close_viewed();
    }
}

TEST_F(ScanDialog, AFirstSectorAboveTheLastKeepsItsText) {
    // The fourth digit ends the field, and 50h above 3Fh gives the first beep. Enter then hands in
    // the same text unchanged for the second beep, and Esc leaves.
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
        // The numbers behind this list live as long as the cases array itself. A Case copied out
        // of it would still point to them, not own them.
        std::initializer_list<int> typed;
    };
    // One character does not fill the field, so Enter has to hand it in; that gives the beep, and
    // Esc leaves. In the second case the leading Enter takes the first sector's default.
    const Case cases[] = {
        {"first sector", {0xC1, kEnter, kEsc}},
        {"last sector", {kEnter, 0xC1, kEnter, kEsc}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No fresh_state runs between these cases, so the beeps are counted as a difference.
        const int beeps_before = beeps();
        keys(c.typed);
        scan();
        EXPECT_EQ(beeps() - beeps_before, 1);
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(printer.bytes, "");
    }
}

TEST_F(ScanDialog, OtherKeysEndingTheArgumentFieldBeep) {
    // Two Enters pass the sector fields. Tab, F2 and Up each beep and leave the argument field
    // waiting, then Enter ends it, Enter takes the offset and x answers the paper wait.
    keys({kEnter, kEnter, kTab, KEY_F2, KEY_UP, kEnter, kEnter, 'x'});
    scan();
    EXPECT_EQ(beeps(), 3);
    EXPECT_EQ(printer.bytes, printed(1, 0x3F));
}

TEST_F(ScanDialog, EscAnywhereLeavesWithoutAScanAndAResetDestination) {
    struct Case {
        const char* name;
        // The field cases use the report file, so they also show that Esc leaves none behind. The
        // paper wait needs 0, as the file destination has no such wait.
        int16_t dest;
        std::vector<int> keys;
        int row;  // a prompt that stays on the screen
        const char* prompt;
    };
    const std::vector<Case> cases = {
        {.name = "first field",
         .dest = 1,
         .keys = {kEsc},
         .row = 13,
         .prompt = "Enter first sector to scan:"},
        {.name = "last field",
         .dest = 1,
         .keys = {kEnter, kEsc},
         .row = 14,
         .prompt = "Enter last sector to scan :"},
        {.name = "argument field",
         .dest = 1,
         .keys = {kEnter, kEnter, kEsc},
         .row = 16,
         .prompt = "FF in a byte means all data"},
        {.name = "offset field",
         .dest = 1,
         .keys = {kEnter, kEnter, kEnter, kEsc},
         .row = 16,
         .prompt = "Enter offset in record    :"},
        {.name = "paper wait",
         .dest = 0,
         .keys = {kEnter, kEnter, kEnter, kEnter, kEsc},
         .row = 16,
         .prompt = "Press a key to continue"},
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
        // For destination 1 this shows that the report file is not created while the fields are
        // still being asked.
        EXPECT_FALSE(std::filesystem::exists(report));
        // Both columns are inclusive: a prompt of 27 characters from column 23 ends at 22 + 27 =
        // 49.
        EXPECT_EQ(row_text(c.row, 23, 22 + static_cast<int>(std::string(c.prompt).size())),
                  c.prompt);

        // The next F4 prints.
        dest_code = 0;
        // Runs on the same state without fresh_state, so anything the Esc left behind would show
        // in this report.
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
    // The file holds one line for each match and no header, unlike the printed report. Sector 1
    // gives "01" with CR and LF, the last one "3F".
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
        // The size check below must not be met by the file of an earlier scan.
        std::remove(report.c_str());
        open_viewed(temp_path("dialog.dat"));
        dest_code = c.dest;
        for (int k : c.keys) keys({k});
        scan();
        EXPECT_EQ(keys_left(), 0u);
        if (c.dest == 0) {
            EXPECT_EQ(printer.bytes, printed(1, 0x3F));
        } else {
            // 63 lines of four bytes, two digits with CR and LF, make 252. A scan cancelled by a
            // leftover Esc would fall short.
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
    // Eight digits end the argument field without Enter, so the Enter after them takes the
    // offset's default. The records hold 00h to 3Fh, so AAh matches none.
    type_text("AAAAAAAA");
    keys({kEnter});
    scan();
    EXPECT_TRUE(user.answered_all());
    // Padded with two blanks to the 18 columns of the progress text, so that nothing of it
    // remains.
    EXPECT_EQ(row_text(14, 28, 45), "No Records found  ");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(report_text(), "");
    EXPECT_EQ(keys_left(), 0u);
}
