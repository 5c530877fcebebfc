// Sparse files on both sides of sector FFFFh, up to 80 GiB: the width of the
// sector fields, the keys of the main screen, the print and scan dialogs'
// defaults and limits, and a print and a report-file scan of the last sector.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "memory_printer.h"
#include "model/browser_state.h"
#include "model/file_state.h"
#include "platform/headless.h"
#include "platform/printer/printer.h"
#include "screen/field.h"
#include "screen_log.h"
#include "test_env.h"

namespace {

struct BigFile {
    int64_t sectors;
    int width;  // digits of every sector field
};

const BigFile kFiles[] = {
    {0xFFFF, 4},      // last sector FFFEh
    {0x10000, 4},     // last sector FFFFh: still four digits
    {0x10001, 5},     // last sector 10000h
    {0x1000000, 6},   // 4 GiB, last offset FFFFFFF0h
    {0x14000000, 8},  // 80 GiB, offsets of ten digits
};

std::string hex(int64_t v, int digits) {
    char b[32];
    std::snprintf(b, sizeof b, "%0*llX", digits, static_cast<unsigned long long>(v));
    return b;
}

// The columns the dump's hex and character columns moved right.
int shift_of(int width) {
    return width + 2 > 8 ? width + 3 - 8 : 0;
}

// The last sector holds one record of two bytes, C1 C2; the rest is a hole.
constexpr uint8_t kLastRecord[] = {0x02, 0xC1, 0xC2};

class BigFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::set_printer(&printer);
        ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
        // The report file VORKELIN goes to the working directory.
        ASSERT_EQ(chdir(temp_dir().c_str()), 0);
    }
    void TearDown() override {
        platform::set_printer(nullptr);
        EXPECT_EQ(chdir(cwd_), 0);
    }

    // A name in the working directory (the temporary one), short enough for the
    // name field.
    std::string make(const BigFile& f) {
        std::string path = "big-" + hex(f.sectors, 1) + ".dat";
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(ftruncate(fd, f.sectors * 256), 0);
        EXPECT_EQ(pwrite(fd, kLastRecord, sizeof kLastRecord, (f.sectors - 1) * 256),
                  static_cast<ssize_t>(sizeof kLastRecord));
        close(fd);
        return path;
    }

    // Runs the program on the file with the keys, then Esc in the browser (typed
    // at the end of the print job when the keys start one).
    void run(const std::string& path, const std::vector<int>& script, bool prints = false) {
        load(script, prints);
        go(path);
    }
    // The two halves of run, for a screen log made between them.
    void load(const std::vector<int>& script, bool prints = false) {
        fresh_state();
        printer.memory.bytes.clear();
        printer.esc_after_job = prints;
        for (int k : script) {
            if (k == KEY_PAUSE)
                platform::headless().push_pause();
            else
                platform::headless().push_key(k);
        }
        if (prints) return;
        // Typed once the program waits, so that a scan never sees it.
        platform::headless().push_pause();
        platform::headless().push_key(KEY_ESC);
    }
    void go(const std::string& path) {
        const char* argv[] = {path.c_str()};
        EXPECT_EQ(run_secview(1, argv), 0);
        EXPECT_EQ(keys_left(), 0u);
    }

    static std::vector<int> digits(const std::string& text) {
        return std::vector<int>(text.begin(), text.end());
    }
    static std::vector<int> cat(std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // A printer that types the browser's Esc once a print job has ended: a key
    // typed earlier would be read, and void the listing, while it prints.
    struct EscAfterJob final : platform::PrinterPort {
        MemoryPrinter memory;
        bool esc_after_job = false;
        uint8_t send(const uint8_t* data, int len, int* sent) override {
            return memory.send(data, len, sent);
        }
        uint8_t end_job() override {
            if (esc_after_job) platform::headless().push_key(KEY_ESC);
            esc_after_job = false;
            return platform::kPrinterOk;
        }
    };

    EscAfterJob printer;
    char cwd_[4096] = {};
};

TEST_F(BigFiles, TheMainScreenFieldAndItsKeys) {
    for (const BigFile& f : kFiles) {
        SCOPED_TRACE(hex(f.sectors, 1));
        const std::string path = make(f);
        const int64_t last = f.sectors - 1;
        const int w = f.width;

        // The field stands over the offset's first w digits, the sector number;
        // the offset's last two digits follow it.
        run(path, {});
        EXPECT_EQ(files.last_sector, last);
        EXPECT_EQ(row_text(3, 1, w + 2), hex(0, w + 2));
        EXPECT_EQ(attr_at(3, w), attr_at(3, 1)) << "the field is w digits wide";
        EXPECT_NE(attr_at(3, w + 1), attr_at(3, 1)) << "the offset follows the field";
        EXPECT_EQ(row_text(1, 9 + shift_of(w), 10 + shift_of(w)), "00");
        EXPECT_EQ(char_at(3, 52 + shift_of(w)), '*');
        EXPECT_EQ(char_at(3, 69 + shift_of(w)), '*');

        // A whole number typed jumps as its last digit fills the field.
        const int64_t target = last / 3 * 2 + 1;
        run(path, digits(hex(target, w)));
        EXPECT_EQ(browser.cur_sector, target);
        EXPECT_EQ(row_text(3, 1, w + 2), hex(target * 256, w + 2));
        EXPECT_EQ(beeps(), 0);

        // One digit typed over the first and Enter: the number standing in the field.
        run(path, {'1', KEY_ENTER});
        EXPECT_EQ(browser.cur_sector, int64_t{1} << (4 * (w - 1)));

        run(path, {KEY_UP});
        EXPECT_EQ(browser.cur_sector, 0);
        EXPECT_EQ(beeps(), 0);
        run(path, {KEY_DOWN});
        EXPECT_EQ(browser.cur_sector, 1);
        EXPECT_EQ(row_text(3, 1, w), hex(1, w));

        run(path, {KEY_END_KEY});
        EXPECT_EQ(browser.cur_sector, last);
        EXPECT_EQ(row_text(3, 1, w + 2), hex(last * 256, w + 2));
        EXPECT_EQ(row_text(18, 1, w + 2), hex(last * 256 + 0xF0, w + 2));
        run(path, {KEY_END_KEY, KEY_UP});
        EXPECT_EQ(browser.cur_sector, last - 1);
        run(path, {KEY_END_KEY, KEY_DOWN, KEY_PAUSE, 'x'});
        EXPECT_EQ(browser.cur_sector, last);
        EXPECT_EQ(beeps(), 1);

        // All digits F: beyond the last sector unless it is the last sector.
        const std::string all_f(static_cast<size_t>(w), 'F');
        const bool beyond = hex(last, w) != all_f;
        run(path, beyond ? cat(digits(all_f), {KEY_PAUSE, 'x'}) : digits(all_f));
        EXPECT_EQ(browser.cur_sector, last);
        EXPECT_EQ(beeps(), beyond ? 1 : 0);
    }
}

TEST_F(BigFiles, PrintDialogDefaultsLimitsAndTheLastSector) {
    for (const BigFile& f : kFiles) {
        SCOPED_TRACE(hex(f.sectors, 1));
        const std::string path = make(f);
        const int64_t last = f.sectors - 1;
        const int w = f.width;
        const int right = 52 + w < 56 ? 56 : 52 + w;
        const std::string all_f(static_cast<size_t>(w), 'F');

        // The first field starts from the browser's number, all its digits.
        {
            load({KEY_END_KEY, KEY_F7, KEY_ESC});
            ScreenLog log;
            go(path);
            const int at = log.first(13, 23, "Enter first sector to print: " + hex(last, w));
            ASSERT_GE(at, 0) << log.all() << screen_dump();
            const std::string& shot = log.snapshots()[static_cast<size_t>(at)];
            EXPECT_EQ(shot.substr(15 * 80 + 22, 23), "F6 Print Current Sector");
            // The frame stands one column after the field.
            EXPECT_EQ(shot[12 * 80 + right - 1], shot[12 * 80 + 21]) << log.all();
            EXPECT_EQ(shot[12 * 80 + 52 + w - 2], hex(last, w).back());
        }
        // A first sector beyond the file beeps and waits in the field again.
        run(path, cat({KEY_F7}, cat(digits(all_f), {KEY_ESC})));
        EXPECT_EQ(beeps(), hex(last, w) == all_f ? 0 : 1);

        // The last sector: first from the browser, last typed as all F and lowered.
        run(path, cat(cat({KEY_END_KEY, KEY_F7, KEY_ENTER}, digits(all_f)), {'x'}), true);
        EXPECT_EQ(beeps(), 0);
        const int shift = shift_of(w);
        const std::string pad(static_cast<size_t>(8 + shift - (w + 2)), ' ');
        std::string expected = "FILE: " + path + std::string(37 - path.size(), ' ') +
                               "  MODE: EBCDIC\n\n" + std::string(static_cast<size_t>(shift), ' ') +
                               "        00   02   04   06   08   0A   0C   0E       "
                               "0123456789ABCDEF\n\n";
        for (int line = 0; line < 16; ++line) {
            const std::string hexes = line == 0 ? "02C1 C200 0000 0000 0000 0000 0000 0000 "
                                                : "0000 0000 0000 0000 0000 0000 0000 0000 ";
            const std::string chars = line == 0 ? " AB             " : std::string(16, ' ');
            expected += hex(last * 256 + 16 * line, w + 2) + pad + hexes + "   *" + chars + "*\n";
        }
        expected += "\n\n";
        EXPECT_EQ(printer.memory.bytes, expected);
    }
}

TEST_F(BigFiles, ScanDialogDefaultsLimitsAndAReportOfTheLastSector) {
    for (const BigFile& f : kFiles) {
        SCOPED_TRACE(hex(f.sectors, 1));
        const std::string path = make(f);
        const int64_t last = f.sectors - 1;
        const int w = f.width;
        const int right = 52 + w < 60 ? 60 : 52 + w;
        const std::string all_f(static_cast<size_t>(w), 'F');

        {
            load({KEY_F4, KEY_ENTER, KEY_ESC});
            ScreenLog log;
            go(path);
            EXPECT_TRUE(log.saw(13, 23, "Enter first sector to scan: " + hex(1, w))) << log.all();
            const int at = log.first(14, 23, "Enter last sector to scan : " + hex(last, w));
            ASSERT_GE(at, 0) << log.all() << screen_dump();
            const std::string& shot = log.snapshots()[static_cast<size_t>(at)];
            EXPECT_EQ(shot[12 * 80 + right - 1], shot[12 * 80 + 21]) << log.all();
        }
        // A first sector beyond the file beeps.
        run(path, cat({KEY_F4}, cat(digits(all_f), {KEY_ESC})));
        EXPECT_EQ(beeps(), hex(last, w) == all_f ? 0 : 1);

        // Alt-F4 from the last sector to all F, lowered to the last sector.
        std::remove(temp_path("VORKELIN").c_str());
        run(path, cat(cat({KEY_ALT_F4}, digits(hex(last, w))),
                      cat(digits(all_f), {KEY_ENTER, KEY_ENTER})));
        EXPECT_EQ(beeps(), 0);
        const std::vector<uint8_t> report = read_file(temp_path("VORKELIN"));
        EXPECT_EQ(std::string(report.begin(), report.end()), "C1C2\r\n");

        // F4 prints the same range with its whole numbers in the heading.
        run(path,
            cat(cat({KEY_F4}, digits(hex(last, w))),
                cat(digits(all_f), {KEY_ENTER, KEY_ENTER, 'x'})),
            true);
        char heading[80];
        std::snprintf(heading, sizeof heading, "START SECTOR: %04llX  STOP SECTOR: %04llX\r\n",
                      static_cast<unsigned long long>(last), static_cast<unsigned long long>(last));
        EXPECT_NE(printer.memory.bytes.find(heading), std::string::npos) << printer.memory.bytes;
        EXPECT_NE(printer.memory.bytes.find(hex(last * 256 + 1, 6) + " 02  C1C2"),
                  std::string::npos)
            << printer.memory.bytes;
    }
}

TEST_F(BigFiles, TheEditorFollowsTheDumpsColumns) {
    for (const BigFile& f : kFiles) {
        SCOPED_TRACE(hex(f.sectors, 1));
        const std::string path = make(f);
        const int64_t last = f.sectors - 1;
        const int shift = shift_of(f.width);
        // Two hex digits over byte 0, then F10 and a character over byte 1.
        load({KEY_END_KEY, KEY_F2, 'A', 'B', KEY_F10, 'Z', KEY_F3, KEY_PAUSE, 'x'});
        ScreenLog log;
        go(path);
        EXPECT_EQ(beeps(), 0);
        // The editor's screen as F3 was pressed: what it echoed stands in the
        // dump's digits and characters, and the offset is untouched.
        std::string editing;
        for (const std::string& shot : log.snapshots())
            if (shot.substr(21 * 80 + 31, 15) == "F3 SAVE changes") editing = shot;
        ASSERT_FALSE(editing.empty()) << log.all();
        const std::string row3 = editing.substr(2 * 80, 80);
        EXPECT_EQ(row3.substr(0, static_cast<size_t>(f.width) + 2), hex(last * 256, f.width + 2));
        EXPECT_EQ(row3.substr(static_cast<size_t>(8 + shift), 4), "ABE9");
        EXPECT_EQ(row3.substr(static_cast<size_t>(52 + shift), 2), " Z");
        int fd = open(path.c_str(), O_RDONLY);
        uint8_t b[3] = {};
        EXPECT_EQ(pread(fd, b, 3, last * 256), 3);
        close(fd);
        EXPECT_EQ(b[0], 0xAB);
        EXPECT_EQ(b[1], 0xE9);
        EXPECT_EQ(b[2], 0xC2);
    }
}

}  // namespace
