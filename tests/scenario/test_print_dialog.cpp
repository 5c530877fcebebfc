// F7's dialog and print run on the headless back-end: the range prompts, the
// paper prompt, the listing that reaches the printer and every way a run ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "dos/dos.h"
#include "dos/fault_injection.h"
#include "memory_printer.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "model/names.h"
#include "model/sector.h"
#include "platform/printer/printer.h"
#include "print/print_dialog.h"
#include "print_keyboard.h"
#include "print_listing.h"
#include "screen/field.h"
#include "screen/key_codes.h"
#include "screen/settings.h"
#include "screen_log.h"
#include "test_env.h"

namespace {

// A port that keeps the lines it gets, one element per send, and lets a test act
// while a given line prints (the user presses Esc, the disk fails).
class RunPrinter final : public platform::PrinterPort {
  public:
    std::vector<std::string> lines;
    int jobs_ended = 0;
    int act_after = -1;  // the number of the send (1-based) after which `act` runs
    std::function<void()> act;
    int fault_at = -1;  // the send (1-based) that meets a fault
    uint8_t fault = 0;
    // At the first send: the screen in video memory, and what the back-end had
    // presented to the user by then.
    platform::VideoMemory screen_at_first{};
    platform::VideoMemory presented_at_first{};
    int presents_at_first = -1;

    uint8_t send(const uint8_t* data, int len, int* sent) override {
        ++sends_;
        if (sends_ == 1) {
            screen_at_first = platform::video();
            presented_at_first = platform::headless().presented();
            presents_at_first = platform::headless().presents();
        }
        if (sends_ == fault_at) {
            *sent = 0;
            return fault;
        }
        lines.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(len));
        *sent = len;
        if (sends_ == act_after && act) act();
        return platform::kPrinterOk;
    }
    uint8_t end_job() override {
        ++jobs_ended;
        return platform::kPrinterOk;
    }
    std::string bytes() const { return print_listing::join(lines); }

  private:
    int sends_ = 0;
};

constexpr int kEsc = KEY_ESC, kEnter = KEY_ENTER;
constexpr int kF3 = KEY_F3, kF5 = KEY_F5, kF6 = KEY_F6, kF7 = KEY_F7;

std::string text_at(const platform::VideoMemory& v, int row, int col, size_t len) {
    std::string s;
    for (size_t i = 0; i < len; ++i) s += static_cast<char>(v.cells[row - 1][col - 1 + i].ch);
    return s;
}

bool same_cells(const platform::VideoMemory& a, const platform::VideoMemory& b) {
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

class PrintDialog : public ::testing::Test {
  protected:
    void SetUp() override { platform::set_printer(&printer); }
    void TearDown() override {
        if (files.file_handle >= 0) dos_close(files.file_handle);
        files.file_handle = -1;
        platform::set_printer(nullptr);
    }

    // The state the browser leaves when F7 is pressed with `sector` in its field.
    void open_file(const std::vector<uint8_t>& bytes, int64_t sector,
                   const std::string& name = "fixture.dat") {
        fresh_state();
        data = bytes;
        path = write_file(name, bytes);
        files.file_handle = dos_open(path.c_str(), DOS_OPEN_READ);
        ASSERT_GE(files.file_handle, 0);
        files.last_sector = (static_cast<int64_t>(bytes.size()) - 1) / 256;
        set_viewed_name(name.c_str());
        settings.frame_rendition = RENDITION_BLUE;
        browser.cur_sector = sector;
        std::snprintf(browser.sector_text, sizeof browser.sector_text, "%04X",
                      static_cast<unsigned>(sector & 0xFFFF));
    }

    std::vector<std::string> expected_lines(int64_t first, int64_t last) const {
        return print_listing::lines(print_listing::name_field("fixture.dat"),
                                    static_cast<char>(charset.char_mode), data, first, last);
    }
    std::string expected(int64_t first, int64_t last) const {
        return print_listing::join(expected_lines(first, last));
    }

    RunPrinter printer;
    std::vector<uint8_t> data;
    std::string path;
};

// 20 whole sectors and 100 bytes: sectors 0 to 14h.
std::vector<uint8_t> twenty_sectors() {
    return pattern_bytes(20 * 256 + 100, 7);
}

struct RangeCase {
    const char* name;
    int64_t current;
    std::vector<int> script;  // the keys typed, ending with the key at the paper prompt
    int64_t first, last;
    int beeps;
};

TEST_F(PrintDialog, RangeFromThePrompts) {
    const int64_t last = 0x14;
    const RangeCase cases[] = {
        {.name = "F5 at the first prompt",
         .current = 0x12,
         .script = {kF5, 'x'},
         .first = 0,
         .last = last,
         .beeps = 0},
        {.name = "F6 at the first prompt",
         .current = 0x12,
         .script = {kF6, 'x'},
         .first = 0x12,
         .last = 0x12,
         .beeps = 0},
        {.name = "F5 at the second prompt",
         .current = 0x12,
         .script = {kEnter, kF5, 'x'},
         .first = 0,
         .last = last,
         .beeps = 0},
        {.name = "F6 at the second prompt after typing",
         .current = 0x0B,
         .script = {'0', '0', '0', '2', '1', kF6, 'x'},
         .first = 0x0B,
         .last = 0x0B,
         .beeps = 0},
        {.name = "Enter at both prompts",
         .current = 0x12,
         .script = {kEnter, kEnter, 'x'},
         .first = 0x12,
         .last = 0x12,
         .beeps = 0},
        {.name = "four digits end each field",
         .current = 0,
         .script = {'0', '0', '0', '3', '0', '0', '0', '5', 'x'},
         .first = 3,
         .last = 5,
         .beeps = 0},
        {.name = "lower-case digits",
         .current = 0,
         .script = {'0', '0', '0', 'a', '0', '0', '0', 'b', 'x'},
         .first = 0x0A,
         .last = 0x0B,
         .beeps = 0},
        {.name = "last beyond the file is lowered silently",
         .current = 0,
         .script = {'0', '0', '1', '2', 'F', 'F', 'F', 'F', 'x'},
         .first = 0x12,
         .last = last,
         .beeps = 0},
        {.name = "first beyond the last sector beeps, keeps its text",
         .current = 0,
         .script = {'0', '0', '1', '5', kEnter, '0', '0', '0', '1', '0', '0', '0', '1', 'x'},
         .first = 1,
         .last = 1,
         .beeps = 2},
        {.name = "last below first beeps, keeps its text",
         .current = 0,
         .script = {'0', '0', '0', '3', '0', '0', '0', '1', kEnter, '0', '0', '0', '4', 'x'},
         .first = 3,
         .last = 4,
         .beeps = 2},
        {.name = "an unknown key beeps at either prompt",
         .current = 2,
         .script = {kF3, KEY_TAB, kEnter, KEY_F1, kEnter, 'x'},
         .first = 2,
         .last = 2,
         .beeps = 3},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_file(twenty_sectors(), c.current);
        printer.lines.clear();
        for (int k : c.script) keys({k});
        print_dialog(browser.cur_sector, browser.sector_text);
        EXPECT_EQ(printer.bytes(), expected(c.first, c.last));
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_EQ(keys_left(), 0u);
    }
}

TEST_F(PrintDialog, DigitTypedOverTheFieldReplacesItsFirstPosition) {
    // 5013h sectors, so that 5012h is a sector of the file.
    open_file(pattern_bytes(0x5013 * 256, 3), 0x12);
    keys({'5', kEnter, '5', kEnter, 'x'});
    print_dialog(browser.cur_sector, browser.sector_text);
    EXPECT_EQ(printer.bytes(), expected(0x5012, 0x5012));
    EXPECT_NE(printer.bytes().find("\n501200  "), std::string::npos);
}

TEST_F(PrintDialog, KeyByteOf80hOrMoreIsNoDigit) {
    // C1h passes the field's test (its 7-bit counterpart is A) but is no digit:
    // the prompt treats it like a key it does not know.
    open_file(twenty_sectors(), 1);
    keys({0xC1, kEnter, kEsc});
    print_dialog(browser.cur_sector, browser.sector_text);
    EXPECT_EQ(beeps(), 1);
    EXPECT_TRUE(printer.lines.empty());
}

TEST_F(PrintDialog, EscLeavesEitherPromptWithoutPrinting) {
    for (std::vector<int> script : {std::vector<int>{kEsc}, std::vector<int>{kEnter, kEsc}}) {
        SCOPED_TRACE(script.size());
        open_file(twenty_sectors(), 4);
        for (int k : script) keys({k});
        print_dialog(browser.cur_sector, browser.sector_text);
        EXPECT_TRUE(printer.lines.empty());
        EXPECT_EQ(printer.jobs_ended, 0);
        EXPECT_EQ(beeps(), 0);
    }
}

TEST_F(PrintDialog, DialogTexts) {
    open_file(twenty_sectors(), 0x12);
    ScreenLog log;
    keys({kEnter, kEnter, 'x'});
    print_dialog(browser.cur_sector, browser.sector_text);
    ASSERT_EQ(log.snapshots().size(), 3u);
    // At the first field.
    EXPECT_TRUE(log.saw(13, 23, "Enter first sector to print: 0012")) << log.all();
    EXPECT_TRUE(log.saw(15, 23, "F5 Print Entire File"));
    EXPECT_TRUE(log.saw(16, 23, "F6 Print Current Sector"));
    EXPECT_EQ(log.first(14, 23, "Enter last sector to print : 0012"), 1) << log.all();
    EXPECT_EQ(log.first(14, 28, "Position the Paper"), 2) << log.all();
    EXPECT_EQ(log.first(16, 23, "Press a key to continue"), 2);
    const std::string& paper = log.snapshots()[2];
    EXPECT_EQ(static_cast<uint8_t>(paper[11 * 80 + 21]), 0xDA);  // box corner (12, 22)
    EXPECT_EQ(static_cast<uint8_t>(paper[16 * 80 + 55]), 0xD9);  // box corner (17, 56)
    // While (and after) printing.
    EXPECT_EQ(row_text(14, 28, 45), "Print in Progress ");
    EXPECT_EQ(row_text(16, 23, 45), "Esc to Cancel Printing ");
    EXPECT_TRUE(attr_at(14, 28) & 0x80) << "Print in Progress blinks";
    EXPECT_EQ(attr_at(16, 23) & 0x0F, 0x02) << "green";
}

TEST_F(PrintDialog, ScreenIsPresentedBeforeTheFirstLineIsSent) {
    open_file(twenty_sectors(), 2);
    keys({kF6, 'x'});
    print_dialog(browser.cur_sector, browser.sector_text);
    ASSERT_GT(printer.presents_at_first, 0) << "nothing was presented before the printer";
    const platform::VideoMemory& shown = printer.presented_at_first;
    EXPECT_TRUE(same_cells(shown, printer.screen_at_first)) << "an older screen was shown";
    EXPECT_EQ(text_at(shown, 14, 28, 18), "Print in Progress ");
    EXPECT_EQ(text_at(shown, 16, 23, 23), "Esc to Cancel Printing ");
}

TEST_F(PrintDialog, FormFeedsBeforeThe4thAnd7thSectorOnly) {
    open_file(twenty_sectors(), 0);
    keys({'0', '0', '0', '2', '0', '0', '0', '8', 'x'});
    print_dialog(browser.cur_sector, browser.sector_text);
    EXPECT_EQ(printer.bytes(), expected(2, 8));
    std::vector<size_t> feeds;
    for (size_t i = 0; i < printer.lines.size(); ++i)
        if (printer.lines[i] == "\f") feeds.push_back(i);
    // Lines: 2 of heading, then 19 for each sector (dump header, 16 lines, "\n\n").
    EXPECT_EQ(feeds, (std::vector<size_t>{2 + 3 * 18, 2 + 6 * 18 + 1}));
    EXPECT_EQ(printer.lines.back(), "\n\n");
    EXPECT_EQ(printer.jobs_ended, 1);
}

TEST_F(PrintDialog, ThreeSectorsHaveNoFormFeed) {
    open_file(twenty_sectors(), 0);
    keys({'0', '0', '1', '0', '0', '0', '1', '2', 'x'});
    ASSERT_EQ(read_sector(0, browser.sector), SectorRead::Done);
    const Sector shown = browser.sector;
    print_dialog(browser.cur_sector, browser.sector_text);
    EXPECT_EQ(printer.bytes(), expected(0x10, 0x12));
    EXPECT_EQ(printer.bytes().find('\f'), std::string::npos);
    // The run reads into its own buffer: the browser's sector stays as it was.
    EXPECT_EQ(browser.sector.offset, shown.offset);
    EXPECT_EQ(browser.sector.len, shown.len);
    EXPECT_EQ(std::memcmp(browser.sector.bytes, shown.bytes, sizeof shown.bytes), 0);
}

TEST_F(PrintDialog, ShortLastSectorIsPaddedWithZeros) {
    open_file(pattern_bytes(1000, 5), 3);
    keys({kF6, 'x'});
    print_dialog(browser.cur_sector, browser.sector_text);
    EXPECT_EQ(printer.bytes(), expected(3, 3));
    // 1000 = 3 * 256 + 232: line 14 holds 8 bytes of the file, line 15 none.
    ASSERT_EQ(printer.lines.size(), 2u + 18u);
    EXPECT_EQ(printer.lines[3 + 15],
              "0003F0  0000 0000 0000 0000 0000 0000 0000 0000    *                *\n");
    EXPECT_EQ(printer.lines[3 + 14].substr(28, 20), "0000 0000 0000 0000 ");
}

TEST_F(PrintDialog, AsciiModeHeadingAndCharacters) {
    std::vector<uint8_t> bytes(512, 0);
    const char text[] = "Hello, printer\x7F\x80\xA0\xFE\x1F";
    std::memcpy(bytes.data() + 256, text, sizeof text - 1);
    open_file(bytes, 1);
    charset.char_mode = CharMode::Ascii;
    keys({kF6, 'x'});
    print_dialog(browser.cur_sector, browser.sector_text);
    EXPECT_EQ(printer.bytes(), expected(1, 1));
    EXPECT_EQ(printer.lines[1], "ASCII\n\n");
    EXPECT_NE(printer.bytes().find("*Hello, printer  *\n"), std::string::npos);
}

TEST_F(PrintDialog, EscAtThePaperPromptPrintsNothing) {
    open_file(twenty_sectors(), 2);
    keys({kF6, kEsc});
    print_dialog(browser.cur_sector, browser.sector_text);
    EXPECT_TRUE(printer.lines.empty());
    EXPECT_EQ(printer.jobs_ended, 0);
}

TEST_F(PrintDialog, KeysTypedAfterThePaperKeyAreDiscarded) {
    open_file(twenty_sectors(), 2);
    keys({kF6, 'x', kEsc, KEY_DOWN});  // the Esc was typed ahead: it does not cancel
    print_dialog(browser.cur_sector, browser.sector_text);
    EXPECT_EQ(printer.bytes(), expected(2, 2));
    EXPECT_EQ(keys_left(), 0u);
}

TEST_F(PrintDialog, EscWhilePrintingStopsAfterTheCurrentLine) {
    // Pressed while each of these lines prints: a heading line, a dump line, the
    // spacing after a sector, the form feed.
    for (int line : {1, 2, 5, 20, 21, 40, 57, 60}) {
        SCOPED_TRACE(line);
        open_file(twenty_sectors(), 0);
        printer = RunPrinter{};
        printer.act_after = line;
        printer.act = [] { keys({kEsc}); };
        keys({kF5, 'x'});
        print_dialog(browser.cur_sector, browser.sector_text);
        std::vector<std::string> all = expected_lines(0, 0x14);
        all.resize(static_cast<size_t>(line));
        EXPECT_EQ(printer.lines, all);
        EXPECT_EQ(printer.jobs_ended, 1);
        EXPECT_EQ(beeps(), 0);
    }
}

TEST_F(PrintDialog, PrinterFaultInTheRunRetriesOrVoids) {
    for (int answer : {int{'r'}, kEsc}) {
        SCOPED_TRACE(answer);
        open_file(twenty_sectors(), 0);
        printer = RunPrinter{};
        printer.fault_at = 10;  // a dump line of the first sector
        printer.fault = 0x29;
        AnsweringUser user({answer});
        keys({'0', '0', '0', '0', '0', '0', '0', '1', 'x'});
        print_dialog(browser.cur_sector, browser.sector_text);
        std::vector<std::string> all = expected_lines(0, 1);
        if (answer == kEsc) all.resize(9);
        EXPECT_EQ(printer.lines, all);
        EXPECT_TRUE(user.answered_all());
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(printer.jobs_ended, 1);
    }
}

TEST_F(PrintDialog, ReadErrorEndsTheRunAfterItsMessage) {
    open_file(twenty_sectors(), 0);
    // The disk fails while the first sector's last line prints: the next read,
    // of the second sector, fails.
    printer.act_after = 2 + 18;
    printer.act = [] { dos_inject_errno(DosOp::Read, EIO); };
    AnsweringUser user({'l'});
    keys({'0', '0', '0', '0', '0', '0', '0', '4', 'x'});
    print_dialog(browser.cur_sector, browser.sector_text);
    EXPECT_EQ(printer.lines, expected_lines(0, 0));
    EXPECT_EQ(printer.jobs_ended, 1);
    EXPECT_EQ(beeps(), 1);
    ASSERT_EQ(user.at_wait.size(), 1u);
    const platform::VideoMemory& shown = user.at_wait[0];
    std::string message;
    for (int c = 54; c < 54 + 18; ++c) message += static_cast<char>(shown.cells[18][c - 1].ch);
    EXPECT_EQ(message, "Error Reading File");
    // Blink and then the error colour: the colour code drops the blink again.
    EXPECT_EQ(shown.cells[18][53].attr & 0x8F, 0x04) << "red";
    EXPECT_TRUE(user.answered_all());
}

TEST_F(PrintDialog, SeekErrorShowsTheDosErrorCode) {
    open_file(twenty_sectors(), 3);
    dos_inject_errno(DosOp::Seek, ENXIO);  // drive not ready, -3
    AnsweringUser user({'l'});
    keys({kF6, 'x'});
    print_dialog(browser.cur_sector, browser.sector_text);
    std::vector<std::string> heading = expected_lines(3, 3);
    heading.resize(2);
    EXPECT_EQ(printer.lines, heading);
    ASSERT_EQ(user.at_wait.size(), 1u);
    std::string message;
    for (int c = 54; c < 54 + 23; ++c)
        message += static_cast<char>(user.at_wait[0].cells[18][c - 1].ch);
    EXPECT_EQ(message, "Error Reading File FFFD");
    EXPECT_TRUE(user.at_wait[0].cells[18][53].attr & 0x80) << "blinking";
    EXPECT_EQ(beeps(), 1);
}

}  // namespace

namespace {

// The whole program: F7 and F6 on the main screen, a printer fault on the first
// line answered with Esc, then Esc to leave.
TEST(PrintFromTheBrowser, MenuIsDrawnAgainAfterAFaultDialog) {
    fresh_state();
    MemoryPrinter port;
    port.faults = {0x01};
    platform::set_printer(&port);
    std::string path = write_file("mf.dat", pattern_bytes(4 * 256));
    // The pauses keep each Esc for the wait it answers.
    keys({kF7, kF6, 'x', KEY_PAUSE, kEsc, KEY_PAUSE, kEsc});
    const char* argv[] = {path.c_str()};
    EXPECT_EQ(run_secview(1, argv), 0);
    platform::set_printer(nullptr);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(beeps(), 1) << "one fault dialog";
    EXPECT_EQ(port.bytes, "") << "the listing was voided";
    EXPECT_EQ(row_text(21, 3, 24), "Enter Sector Number or") << screen_dump();
    EXPECT_EQ(row_text(22, 32, 45), "F2 Change Data");
    EXPECT_EQ(row_text(23, 68, 78), "F4 Rcd Prnt");
    EXPECT_EQ(char_at(20, 1), 0xDA);
    EXPECT_EQ(char_at(24, 80), 0xD9);
}

}  // namespace

// The printed heading shows a name's control bytes as '?'.
TEST_F(PrintDialog, HeadingShowsNoControlByte) {
    open_file(twenty_sectors(), 1);
    set_viewed_name("\x1b]2;PWNED\x07\nx.dat");
    keys({kF6, 'x'});
    print_dialog(browser.cur_sector, browser.sector_text);
    ASSERT_FALSE(printer.lines.empty());
    EXPECT_EQ(printer.lines[0],
              "FILE: " + print_listing::name_field("?]2;PWNED??x.dat") + "  MODE: ");
}
