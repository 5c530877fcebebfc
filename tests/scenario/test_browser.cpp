// The main screen driven by scripted keys through the whole program.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "dos/errno_map.h"
#include "dos/fault_injection.h"
#include "memory_printer.h"
#include "model/browser_state.h"
#include "model/file_state.h"
#include "platform/video.h"
#include "screen/field.h"
#include "screen/key_codes.h"
#include "screen_log.h"
#include "test_env.h"

namespace {

constexpr int kSectors = 0x40;

std::string sixteen_k_file() {
    static std::string path = write_file("browse.dat", pattern_bytes(kSectors * 256));
    return path;
}

int run_file(const std::string& path, std::initializer_list<int> k) {
    keys(k);
    const char* argv[] = {path.c_str()};
    return run_secview(1, argv);
}

std::string offset_text(int64_t sector) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06llX", static_cast<unsigned long long>(sector * 256));
    return buf;
}

}  // namespace

TEST(Browser, KeyTableRowByRow) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int64_t sector;
        int beeps;
    };
    const Case cases[] = {
        {.what = "start", .keys = {}, .sector = 0, .beeps = 0},
        {.what = "down", .keys = {KEY_DOWN}, .sector = 1, .beeps = 0},
        {.what = "pgdn pgdn pgup", .keys = {KEY_PGDN, KEY_PGDN, KEY_PGUP}, .sector = 1, .beeps = 0},
        {.what = "down down up", .keys = {KEY_DOWN, KEY_DOWN, KEY_UP}, .sector = 1, .beeps = 0},
        {.what = "up at sector 0", .keys = {KEY_UP}, .sector = 0, .beeps = 0},
        {.what = "end", .keys = {KEY_END_KEY}, .sector = kSectors - 1, .beeps = 0},
        {.what = "end home", .keys = {KEY_END_KEY, KEY_HOME}, .sector = 0, .beeps = 0},
        {.what = "four digits", .keys = {'0', '0', '3', '1'}, .sector = 0x31, .beeps = 0},
        {.what = "lower case digits", .keys = {'0', '0', '3', 'a'}, .sector = 0x3A, .beeps = 0},
        {.what = "digits and enter",
         .keys = {'0', '0', '2', KEY_ENTER},
         .sector = 0x20,
         .beeps = 0},
        {.what = "enter alone", .keys = {KEY_DOWN, KEY_ENTER}, .sector = 1, .beeps = 0},
        // F5, F6, F10 and g were refused too until the find keys took them.
        {.what = "refused keys beep",
         .keys = {KEY_TAB, KEY_F3, extended_key(84) /* Shift-F1 */, extended_key(133) /* F11 */},
         .sector = 0,
         .beeps = 4},
        {.what = "improper digit", .keys = {'x'}, .sector = 0, .beeps = 1},
        {.what = "digit then refused key keeps the text",
         .keys = {'0', '0', '2', KEY_TAB, KEY_ENTER},
         .sector = 0x20,
         .beeps = 1},
        {.what = "beyond the last sector",
         .keys = {KEY_END_KEY, KEY_DOWN, KEY_PAUSE, 'x'},
         .sector = kSectors - 1,
         .beeps = 1},
        {.what = "typed beyond",
         .keys = {'7', KEY_ENTER, KEY_PAUSE, 'x'},
         .sector = kSectors - 1,
         .beeps = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_state();
        for (int k : c.keys) keys({k});
        EXPECT_EQ(run_file(sixteen_k_file(), {KEY_ESC}), 0);
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(browser.cur_sector, c.sector);
        EXPECT_EQ(browser.sector.offset, c.sector * 256);
        EXPECT_EQ(row_text(3, 5, 6), offset_text(c.sector).substr(4));
        EXPECT_EQ(beeps(), c.beeps);
    }
}

TEST(Browser, OutOfRangeShowsTheMessageAndWaitsAtTheLetterPrompt) {
    fresh_state();
    ScreenLog log;
    keys({KEY_END_KEY, KEY_DOWN});
    keys({'q', 'w'});        // typed ahead: thrown away before the wait
    keys({KEY_PAUSE, 'x'});  // answers the prompt
    EXPECT_EQ(run_file(sixteen_k_file(), {KEY_ESC}), 0);
    int shot = log.first(25, 26, "PRESS ANY LETTER TO CONTINUE ");
    ASSERT_GE(shot, 0) << log.all();
    EXPECT_EQ(log.snapshots()[static_cast<size_t>(shot)].substr(18 * 80 + 53, 19),
              "Sector out of range");
    EXPECT_EQ(browser.cur_sector, kSectors - 1);
    // The status line is written again, which wipes the message.
    EXPECT_EQ(row_text(19, 54, 72), "EBCDIC" + std::string(13, ' '));
}

// The editor draws its own menu in the browser's rows and marks them; back in
// the browser, its menu is drawn again.
TEST(Browser, TheMenuComesBackAfterTheEditor) {
    fresh_state();
    keys({KEY_F2, KEY_ESC});
    EXPECT_EQ(run_file(sixteen_k_file(), {KEY_ESC}), 0);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(row_text(21, 32, 48), "F1 Different File") << screen_dump();
    EXPECT_EQ(row_text(21, 68, 78), "Esc to Exit");
    EXPECT_EQ(row_text(22, 32, 45), "F2 Change Data");
}

// The menu, its frame and their colours are the golden main screen's
// (tests/golden/main_screen.txt); here the status line names a file of the
// test's own, and Esc leaves the screen standing.
TEST(Browser, StatusLineNamesTheFileAndEscLeavesTheCursorOnLine25) {
    fresh_state();
    std::string path = sixteen_k_file();
    EXPECT_EQ(run_file(path, {KEY_ESC}), 0);
    std::string name = path + std::string(37 - path.size(), ' ');
    EXPECT_EQ(row_text(19, 3, 2 + 6 + 37 + 14), "FILE: " + name + "  MODE: EBCDIC")
        << screen_dump();
    EXPECT_EQ(attr_at(19, 3), 0x02);
    EXPECT_EQ(attr_at(20, 1), 0x01);  // blue frame once a file is open
    EXPECT_EQ(platform::video().cursor_row, 24);
}

TEST(Browser, F9SwitchesTheCharacterColumnAndTheStatusLine) {
    std::vector<uint8_t> bytes(512, 0);
    bytes[0] = 0xC1;
    bytes[1] = 0x41;
    std::string path = write_file("f9.dat", bytes);
    fresh_state();
    EXPECT_EQ(run_file(path, {KEY_F9, KEY_ESC}), 0);
    EXPECT_EQ(row_text(19, 54, 59), "ASCII ");
    EXPECT_EQ(char_at(3, 53), 0xC1);
    EXPECT_EQ(char_at(3, 54), 'A');
    fresh_state();
    EXPECT_EQ(run_file(path, {KEY_F9, KEY_F9, KEY_ESC}), 0);
    EXPECT_EQ(row_text(19, 54, 59), "EBCDIC");
    EXPECT_EQ(char_at(3, 53), 'A');
    EXPECT_EQ(char_at(3, 54), ' ');
}

TEST(Browser, PartlyTypedNumberThenNavigationKeyStartsFromTheField) {
    std::string path = temp_path("big.dat");
    write_file("big.dat", {});
    std::filesystem::resize_file(path, 0x2012 * 256);
    fresh_state();
    EXPECT_EQ(run_file(path, {'0', '0', '1', '0', '2', KEY_DOWN, KEY_ESC}), 0);
    EXPECT_EQ(browser.cur_sector, 0x2011);
    EXPECT_EQ(row_text(3, 1, 6), "201100");
}

TEST(Browser, FilesBeyondSectorFFFFKeepTheirTrueSector) {
    std::string path = temp_path("five.dat");
    write_file("five.dat", {});
    std::filesystem::resize_file(path, int64_t{5} << 30);
    const int64_t last = ((int64_t{5} << 30) - 1) / 256;
    fresh_state();
    EXPECT_EQ(run_file(path, {KEY_END_KEY, KEY_ESC}), 0);
    EXPECT_EQ(files.last_sector, last);
    EXPECT_EQ(browser.sector.offset, last * 256);
    // Seven digits over the first seven of the offset's nine.
    EXPECT_EQ(row_text(3, 1, 10), "13FFFFF00 ");
    EXPECT_EQ(row_text(18, 1, 10), "13FFFFFF0 ");

    fresh_state();
    EXPECT_EQ(run_file(path, {KEY_END_KEY, KEY_UP, KEY_UP, KEY_DOWN, KEY_ESC}), 0);
    EXPECT_EQ(browser.cur_sector, last - 1);
    fresh_state();
    EXPECT_EQ(run_file(path, {KEY_END_KEY, KEY_DOWN, KEY_PAUSE, 'x', KEY_ESC}), 0);
    EXPECT_EQ(browser.cur_sector, last);
    EXPECT_EQ(beeps(), 1);
    // The field holds the whole number: seven digits typed jump at once.
    fresh_state();
    EXPECT_EQ(run_file(path, {KEY_END_KEY, '0', '0', '0', '0', '0', '0', '3', KEY_ESC}), 0);
    EXPECT_EQ(browser.cur_sector, 3);
}

TEST(Browser, TheStatusLineShowsALongNameCutWithItsMark) {
    // temp_dir() is 24 characters, so a name of 12 makes a path of 37.
    ASSERT_EQ(temp_dir().size(), 24u);
    struct Case {
        const char* name;
        bool cut;
    };
    for (const Case& c :
         {Case{"twelve-c.dat", false}, Case{"thirteen.dat1", true},
          Case{"a name with blanks, longer than the field.dat", true}, Case{"a b", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = write_file(c.name, pattern_bytes(3 * 256));
        // The file a cut at 37 characters would find is another one.
        if (path.size() > 37) write_file(path.substr(25, 12), pattern_bytes(256));
        const std::string shown = !c.cut ? path + std::string(37 - path.size(), ' ')
                                         : "<" + path.substr(path.size() - 36);
        fresh_state();
        EXPECT_EQ(run_file(path, {KEY_F9, KEY_ESC}), 0);
        EXPECT_EQ(files.file_path, path);
        EXPECT_EQ(files.last_sector, 2);
        EXPECT_EQ(row_text(19, 3, 59), "FILE: " + shown + "  MODE: ASCII ");
    }
}

TEST(Browser, F1AndEnterOnTheShownNameOpenTheWholeNameAgain) {
    for (const char* name : {"a name longer than the field of the prompt.dat", "my data.dat"}) {
        SCOPED_TRACE(name);
        const std::string path = write_file(name, pattern_bytes(5 * 256));
        write_file("my", pattern_bytes(256));
        fresh_state();
        EXPECT_EQ(run_file(path, {KEY_F1, KEY_ENTER, KEY_END_KEY, KEY_ESC}), 0);
        EXPECT_EQ(files.file_path, path);
        EXPECT_EQ(browser.cur_sector, 4);
    }
    // An edited field is a typed name: it ends at its first blank.
    const std::string path = write_file("my data.dat", pattern_bytes(5 * 256));
    fresh_state();
    EXPECT_EQ(run_file(path, {KEY_F1, KEY_END_KEY, 'x', KEY_ENTER, KEY_END_KEY, KEY_ESC}), 0);
    EXPECT_EQ(files.file_path, temp_dir() + "/my");
    EXPECT_EQ(browser.cur_sector, 0);
}

TEST(Browser, ReadFailureShowsTheReadMessageAndNoDump) {
    fresh_state();
    dos_inject_errno(DosOp::Read, EIO);
    EXPECT_EQ(run_file(sixteen_k_file(), {KEY_ESC}), 0);
    EXPECT_EQ(row_text(19, 54, 72), "Sector out of range");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(browser.sector.len, 0);
    EXPECT_EQ(row_text(3, 1, 4), "0000");
    EXPECT_EQ(char_at(3, 9), ' ');  // no dump was drawn
}

TEST(Browser, ShortLastSectorShowsZerosAndBlanks) {
    std::string path = write_file("short.dat", std::vector<uint8_t>(1000, 0xC1));
    fresh_state();
    EXPECT_EQ(run_file(path, {KEY_END_KEY, KEY_ESC}), 0);
    EXPECT_EQ(browser.cur_sector, 3);
    EXPECT_EQ(browser.sector.len, 232);
    // Bytes 768 to 999 of the file: the line at 3E0h holds the last eight.
    EXPECT_EQ(row_text(16, 1, 48), "0003D0  C1C1 C1C1 C1C1 C1C1 C1C1 C1C1 C1C1 C1C1 ");
    EXPECT_EQ(row_text(17, 1, 48), "0003E0  C1C1 C1C1 C1C1 C1C1 0000 0000 0000 0000 ");
    EXPECT_EQ(row_text(18, 1, 48), "0003F0  0000 0000 0000 0000 0000 0000 0000 0000 ");
    EXPECT_EQ(row_text(17, 53, 68), "AAAAAAAA        ");
    EXPECT_EQ(row_text(18, 53, 68), std::string(16, ' '));
}

class FilePrompt : public testing::Test {
  protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::create_directories(temp_path("prompt"));
        std::filesystem::current_path(temp_path("prompt"));
        fresh_state();
    }
    void TearDown() override { std::filesystem::current_path(old_); }
    static void make(const std::string& name, size_t size) {
        write_file("prompt/" + name, pattern_bytes(size));
    }
    int run_prompt() { return run_secview(0, nullptr); }
    std::filesystem::path old_;
};

TEST_F(FilePrompt, EscEndsWith255) {
    keys({KEY_ESC});
    EXPECT_EQ(run_prompt(), 255);
    EXPECT_EQ(row_text(10, 10, 40), "Enter the file to be displayed:");
}

TEST_F(FilePrompt, MessagesOfAFailedOpen) {
    std::filesystem::create_directories(temp_path("prompt/dir.d"));
    make("empty.dat", 0);
    // Files without a size are shown as empty ones.
    for (const char* name : {"prompt/fifo", "prompt/sock"})
        std::filesystem::remove(temp_path(name));
    ASSERT_EQ(mkfifo(temp_path("prompt/fifo").c_str(), 0600), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", temp_path("prompt/sock").c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    struct Case {
        const char* typed;
        std::string message;
    };
    const Case cases[] = {
        {" x", "File name must start in position 1"},
        {"", "File name must start in position 1"},
        {"nofile.dat", "Open Error=0002: File Not Found"},
        {"nodir/x.dat", "Open Error=0003: Path Not Found"},
        {"dir.d", "Open Error=0005: Access Denied"},
        {"empty.dat", "Open Error=0000: File Length is 0 bytes"},
        {"fifo", "Open Error=0000: File Length is 0 bytes"},
        {"sock", "Open Error=0000: File Length is 0 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        fresh_state();
        ScreenLog log;
        type_text(c.typed);
        keys({KEY_ENTER, 'x', KEY_ESC});
        EXPECT_EQ(run_prompt(), 255);
        EXPECT_TRUE(log.saw(12, 20, c.message)) << log.all();
        EXPECT_EQ(beeps(), 1);
        // Back at the prompt with the message line cleared.
        EXPECT_EQ(row_text(12, 20, 40), std::string(21, ' '));
    }
    close(sock);
}

TEST_F(FilePrompt, ACodeOutsideTheTableIsAGeneralError) {
    ScreenLog log;
    const int16_t code = dos_code_for_errno(EOVERFLOW, DosOp::Open);
    for (int16_t listed : {2, 3, 4, 5, -3}) ASSERT_NE(code, listed);
    dos_inject_errno(DosOp::Open, EOVERFLOW);
    type_text("any.dat");
    keys({KEY_ENTER, 'x', KEY_ESC});
    EXPECT_EQ(run_prompt(), 255);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Open Error=%04X: General Error",
                  static_cast<uint16_t>(code));
    EXPECT_TRUE(log.saw(12, 20, expected)) << log.all();
}

TEST_F(FilePrompt, NameIsCutAtItsFirstBlankAndOpenedAsTyped) {
    // Names differ by case: the one typed is the one opened and shown.
    make("ab", 300);
    make("AB", 1024);
    make("data.bin", 600);
    make("DATA.BIN", 2048);
    struct Case {
        const char* typed;
        const char* name;
        int64_t last_sector;
    };
    for (const Case& c : {Case{"ab cd", "ab", 1}, Case{"AB", "AB", 3},
                          Case{"data.bin", "data.bin", 2}, Case{"DATA.BIN", "DATA.BIN", 7}}) {
        SCOPED_TRACE(c.typed);
        fresh_state();
        type_text(c.typed);
        keys({KEY_ENTER, KEY_ESC});
        EXPECT_EQ(run_prompt(), 0);
        EXPECT_STREQ(files.file_name, c.name);
        EXPECT_STREQ(files.file_path, c.name);
        EXPECT_EQ(row_text(19, 3, 22 + static_cast<int>(std::strlen(c.name))),
                  std::string("FILE: ") + c.name + "  MODE: EBCDIC");
        EXPECT_EQ(files.last_sector, c.last_sector);
    }
}

TEST_F(FilePrompt, F1OvertypesTheOldNameInFrontOnly) {
    make("longname.dat", 512);
    make("b.datame.dat", 1024);
    type_text("longname.dat");
    keys({KEY_ENTER, KEY_F1});
    type_text("b.dat");
    keys({KEY_ENTER, KEY_ESC});
    EXPECT_EQ(run_prompt(), 0);
    EXPECT_STREQ(files.file_name, "b.datame.dat");
    EXPECT_EQ(files.last_sector, 3);
}

// A REPORT named on the command line goes with its FILE: once that could not
// be opened, the file chosen at the prompt is viewed, and neither REPORT nor a
// later Alt-F4 writes into the file named as REPORT.
TEST_F(FilePrompt, AReportNamedBeforeAFailedOpenIsForgotten) {
    make("victim.dat", 4096);
    make("other_file.dat", 2048);  // longer than the name it is typed over
    const std::string victim = temp_path("prompt/victim.dat");
    const auto before = read_file(victim);
    std::filesystem::remove(temp_path("prompt/VORKELIN"));
    ScreenLog log;
    keys({'x'});  // the open error's letter prompt
    type_text("other_file.dat");
    // Alt-F4 with the dialog's four defaults writes its report under its own name.
    keys({KEY_ENTER, KEY_ALT_F4, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_PAUSE, KEY_DOWN,
          KEY_ESC});
    const char* argv[] = {"missing.dat", "victim.dat"};
    EXPECT_EQ(run_secview(2, argv), 0);
    EXPECT_TRUE(log.saw(12, 20, "Open Error=0002: File Not Found")) << log.all();
    EXPECT_EQ(browser.cur_sector, 1) << "other_file.dat was not browsed";
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(read_file(victim), before);
    EXPECT_TRUE(std::filesystem::exists(temp_path("prompt/VORKELIN")));
}

// The scan keys of the main screen each give their own destination: an Alt-F4
// left with Esc leaves nothing behind for the F4 after it, which prints and
// writes no report file.
class BrowserScanKeys : public testing::Test {
  protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::create_directories(temp_path("scan-keys"));
        std::filesystem::current_path(temp_path("scan-keys"));
        std::filesystem::remove("VORKELIN");
        fresh_state();
        platform::set_printer(&printer_);
    }
    void TearDown() override {
        platform::set_printer(nullptr);
        std::filesystem::current_path(old_);
    }
    MemoryPrinter printer_;
    std::filesystem::path old_;
};

TEST_F(BrowserScanKeys, F4AfterAnAltF4LeftWithEscPrints) {
    // r and Esc in the first field; F4, its four defaults and the paper key;
    // an Esc that voids the listing once it has begun, and Esc to leave.
    keys({'r', KEY_ESC, KEY_F4, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_PAUSE, 'x',
          KEY_PAUSE, KEY_ESC, KEY_PAUSE, KEY_ESC});
    // Records of one byte each, so the scan lists at once.
    const std::string path = write_file("scan-keys/viewed.dat", std::vector<uint8_t>(4 * 256, 1));
    const char* argv[] = {path.c_str()};
    EXPECT_EQ(run_secview(1, argv), 0);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(printer_.bytes.substr(0, 6), "FILE: ") << screen_dump();
    EXPECT_EQ(printer_.jobs_ended, 1);
    EXPECT_FALSE(std::filesystem::exists("VORKELIN"));
}
