// The printed headings of a UTF-8 name in a UTF-8 locale, as the printer file
// holds them: the name takes its 37 columns as on the status line, so "MODE:"
// stands in column 46 of the print run's (F7) and the scan report's (F4)
// heading, and the mode names the chosen code page as the status line does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/dos.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "model/names.h"
#include "platform/char_columns.h"
#include "platform/printer/printer.h"
#include "print/print_dialog.h"
#include "scan/scan_engine.h"
#include "scan_fixture.h"
#include "scoped_state.h"
#include "screen/key_codes.h"
#include "screen/settings.h"
#include "screen/text_chars.h"
#include "test_env.h"

namespace {

constexpr int kF6 = KEY_F6;

// The display columns of UTF-8 text, by wcwidth.
int display_columns(const std::string& text) {
    char32_t chars[512];
    const int n = decode_utf8(text.data(), text.size(), chars, 512);
    int columns = 0;
    for (int i = 0; i < n; ++i) columns += platform::char_columns(chars[i]);
    return columns;
}

class HeadingColumns : public testing::Test {
  protected:
    void TearDown() override {
        scan_fixture::close_viewed();
        platform::set_printer(nullptr);
        fresh_state();
    }

    // The first line of what the printer file holds after run(), which prints
    // the viewed file `name` (two sectors, one record in the second).
    template <typename Run>
    std::string heading(const std::string& name, const char* page, CharMode mode, Run run) {
        fresh_state();
        std::remove(prn_.c_str());
        platform::set_printer(nullptr);
        if (page[0] != '\0' && !choose_code_page(page)) return "";
        build_ebcdic_table();
        charset.char_mode = mode;
        std::vector<uint8_t> bytes(256, 0);
        const std::vector<uint8_t> records = scan_fixture::record_sector({{0xC1, 0xC2}});
        bytes.insert(bytes.end(), records.begin(), records.end());
        write_file(name, bytes);
        scan_fixture::open_viewed(name);
        run();
        scan_fixture::close_viewed();
        const std::vector<uint8_t> printed = read_file(prn_);
        const std::string text(printed.begin(), printed.end());
        return text.substr(0, text.find_first_of("\r\n"));
    }

  private:
    ScopedWorkingDir folder_{temp_dir()};
    std::string prn_ = temp_path("headings.prn");
    ScopedVariable locale_{"LC_ALL", "C.UTF-8"};
    ScopedVariable printer_{"SECVIEW_PRINTER", prn_.c_str()};
};

TEST_F(HeadingColumns, TheNameTakesItsColumnsAndTheModeNamesTheCodePage) {
    std::string euros;
    for (int i = 0; i < 40; ++i) euros += "€";
    const struct {
        const char* what;
        std::string name;
        std::string shown;  // the name's 37 columns, trailing blanks left out
    } names[] = {
        {"ASCII", "plain.dat", "plain.dat"},
        {"Latin-1 letters", "Größe.dat", "Größe.dat"},
        {"CJK", "数据文件记录.dat", "数据文件记录.dat"},
        {"a long CJK name, a blank across the cut",
         "非常に長い日本語のファイル名でございます記録.dat1",
         "< 語のファイル名でございます記録.dat1"},
        // 37 columns of three bytes each: more than one printed line holds.
        {"a long name of euro signs", euros, "<" + euros.substr(0, 36 * 3)},
    };
    const struct {
        const char* page;
        CharMode mode;
        const char* shown;
    } modes[] = {
        {"", CharMode::Ebcdic, "EBCDIC"},
        {"", CharMode::Ascii, "ASCII"},
        {"IBM273", CharMode::Ebcdic, "EBCDIC IBM273"},
        {"IBM273", CharMode::Ascii, "ASCII  IBM273"},
    };
    auto print_run = [] {
        std::snprintf(browser.sector_text, sizeof browser.sector_text, "0000");
        keys({kF6, 'x'});
        print_dialog(browser.cur_sector, browser.sector_text);
    };
    auto scan_report = [] {
        char argument[9] = "FFFFFFFF";
        EXPECT_TRUE(run_scan(scan_fixture::scan_request(0, "", 1, 1, argument)));
    };
    for (const auto& n : names) {
        for (const auto& m : modes) {
            SCOPED_TRACE(std::string(n.what) + ", " + m.shown);
            const std::string want = "FILE: " + n.shown +
                                     std::string(size_t(37 - display_columns(n.shown)), ' ') +
                                     "  MODE: " + m.shown;
            for (const bool scan : {false, true}) {
                SCOPED_TRACE(scan ? "the scan report" : "the print run");
                const std::string line = scan ? heading(n.name, m.page, m.mode, scan_report)
                                              : heading(n.name, m.page, m.mode, print_run);
                if (line.empty() && m.page[0] != '\0') GTEST_SKIP() << "no " << m.page;
                EXPECT_EQ(line, want);
                const size_t mode_at = line.find("  MODE: ");
                ASSERT_NE(mode_at, std::string::npos) << line;
                EXPECT_EQ(display_columns(line.substr(0, mode_at + 2)), 45) << line;
            }
        }
    }
}

}  // namespace
