// The status line's free columns: the read-only mark of a file that could be
// opened for reading only.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "app/startup.h"
#include "dos/fault_injection.h"
#include "model/charset.h"
#include "screen/field.h"
#include "test_env.h"

namespace {

// The file is written on the first call only; later calls return the same path, so all the runs
// here view one file of 1024 bytes.
std::string status_file() {
    static std::string path = write_file("marks.dat", pattern_bytes(4 * 256, 3));
    return path;
}

// Queues the whole script before the program starts, so k has to end with the keys that leave it.
// An empty code_page skips the choice of a page.
int run_file(const std::vector<int>& k, bool refuse_write, const char* code_page = "") {
    const std::string path = status_file();
    fresh_state();
    if (code_page[0] != '\0') {
        EXPECT_TRUE(choose_code_page(code_page));
    }
    // Set before run_secview, because the open it refuses happens in there. Permission bits would
    // not do: root may write regardless of them.
    if (refuse_write) dos_inject_open_write_refused(EACCES);
    for (int key : k) keys({key});
    const char* argv[] = {path.c_str()};
    return run_secview(1, argv);
}

}  // namespace

TEST(StatusMarks, AReadOnlyFileSaysSoOnTheStatusLine) {
    const struct {
        const char* name;
        std::vector<int> keys;
        // Padded to six characters, so the text after it starts at column 60 in both modes.
        const char* mode;
    } cases[] = {
        {"at once", {KEY_ESC}, "EBCDIC"},
        {"after a move", {KEY_DOWN, KEY_ESC}, "EBCDIC"},
        {"after F9, in ASCII mode", {KEY_F9, KEY_DOWN, KEY_ESC}, "ASCII "},
        {"after the out-of-range message",
         {KEY_END_KEY, KEY_DOWN, KEY_PAUSE, 'x', KEY_ESC},
         "EBCDIC"},
        {"after the editor", {KEY_F2, KEY_ESC, KEY_ESC}, "EBCDIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_file(c.keys, true), 0);
        // Read after the program has ended, so this is the row as the last Esc left it. 6 + 21
        // characters fill columns 54 to 80.
        EXPECT_EQ(row_text(19, 54, 80), std::string(c.mode) + " READ-ONLY           ")
            << screen_dump();
        // The low four bits are the foreground colour. The mark starts at 54 + 6 + 1 = 61.
        EXPECT_EQ(attr_at(19, 61) & 0x0F, 0x04) << "red";
        EXPECT_EQ(attr_at(19, 54) & 0x0F, 0x02) << "the mode stays green";
    }
}

TEST(StatusMarks, AFileOpenForWritingHasFreeColumns) {
    EXPECT_EQ(run_file({KEY_ESC}, false), 0);
    EXPECT_EQ(row_text(19, 54, 80), "EBCDIC" + std::string(21, ' '));
}

TEST(StatusMarks, TheCodePagesNameFollowsTheMode) {
    const struct {
        const char* page;
        bool read_only;
        std::vector<int> keys;
        const char* text;  // columns 54 to 80
    } cases[] = {
        {"IBM1047", false, {KEY_ESC}, "EBCDIC IBM1047             "},
        {"IBM1047", true, {KEY_ESC}, "EBCDIC READ-ONLY IBM1047   "},
        {"IBM273", false, {KEY_F9, KEY_ESC}, "ASCII  IBM273              "},
        {"IBM037", false, {KEY_DOWN, KEY_ESC}, "EBCDIC IBM037              "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run_file(c.keys, c.read_only, c.page), 0);
        EXPECT_EQ(row_text(19, 54, 80), c.text);
        // The page's name starts at 61, or after the nine letters of READ-ONLY and a blank: 61 + 9
        // + 1 = 71.
        EXPECT_EQ(attr_at(19, c.read_only ? 71 : 61) & 0x0F, 0x02) << "green";
    }
}
