// The letters for keys that desktops and terminals take for themselves: on the
// main screen r for Alt-F4, o for F1 and q for Esc, in the editor Ctrl-T for
// F10. Each letter does what its key does: the same exit status, the same last
// screen, the same bytes in the viewed file and in the report file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/video.h"
#include "screen/field.h"
#include "test_env.h"

namespace {

struct Outcome {
    int status = -1;
    std::string screen;
    std::vector<uint8_t> viewed, report;
    int beeps = 0;
    size_t keys_left = 0;
};

// Runs the program on a fresh copy of a file in a folder of its own, with keys
// and then tail.
Outcome run_in(const std::string& folder, const std::vector<int>& k, const std::vector<int>& tail) {
    fresh_state();
    const std::string dir = temp_path(folder);
    EXPECT_EQ(mkdir(dir.c_str(), 0700), 0) << dir;
    char back[4096];
    EXPECT_NE(getcwd(back, sizeof back), nullptr);
    EXPECT_EQ(chdir(dir.c_str()), 0);
    write_file(folder + "/view.dat", pattern_bytes(16 * 256, 7));
    for (int c : k) keys({c});
    for (int c : tail) keys({c});
    const char* argv[] = {"view.dat"};
    Outcome out;
    out.status = run_secview(1, argv);
    out.screen = screen_dump();
    for (int r = 0; r < platform::kRows; ++r)
        for (int c = 0; c < platform::kCols; ++c)
            out.screen += static_cast<char>(platform::video().cells[r][c].attr);
    out.viewed = read_file("view.dat");
    if (access("VORKELIN", F_OK) == 0) out.report = read_file("VORKELIN");
    out.beeps = beeps();
    out.keys_left = keys_left();
    EXPECT_EQ(chdir(back), 0);
    return out;
}

}  // namespace

TEST(LetterKeys, EachLetterDoesWhatItsKeyDoes) {
    struct Case {
        const char* what;
        std::vector<int> letter, key, tail;
        int status;
        bool report;  // the run writes a report file
    };
    const Case cases[] = {
        {.what = "r for Alt-F4: the scan into the report file",
         .letter = {'r', KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER},
         .key = {KEY_ALT_F4, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER},
         .tail = {KEY_PAUSE, 'x', KEY_ESC},
         .status = 0,
         .report = true},
        {.what = "o for F1: the file prompt",
         .letter = {'o'},
         .key = {KEY_F1},
         .tail = {KEY_ESC},
         .status = 255,
         .report = false},
        {.what = "o for F1: the same file again",
         .letter = {'o', KEY_ENTER},
         .key = {KEY_F1, KEY_ENTER},
         .tail = {KEY_ESC},
         .status = 0,
         .report = false},
        {.what = "q for Esc: the end",
         .letter = {'q'},
         .key = {KEY_ESC},
         .tail = {},
         .status = 0,
         .report = false},
        {.what = "Ctrl-T for F10 in the editor",
         .letter = {KEY_F2, KEY_CTRL_T, 'x', 'y', KEY_CTRL_T, '4', '1', KEY_F3},
         .key = {KEY_F2, KEY_F10, 'x', 'y', KEY_F10, '4', '1', KEY_F3},
         .tail = {KEY_PAUSE, 'x', KEY_ESC},
         .status = 0,
         .report = false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome with_key = run_in("key-" + std::to_string(n), c.key, c.tail);
        const Outcome with_letter = run_in("letter-" + std::to_string(n), c.letter, c.tail);
        ++n;
        EXPECT_EQ(with_key.status, c.status);
        EXPECT_EQ(with_key.keys_left, 0u);
        EXPECT_EQ(with_key.report.empty(), !c.report);
        EXPECT_EQ(with_letter.status, with_key.status);
        EXPECT_EQ(with_letter.screen, with_key.screen);
        EXPECT_EQ(with_letter.viewed, with_key.viewed);
        EXPECT_EQ(with_letter.report, with_key.report);
        EXPECT_EQ(with_letter.beeps, with_key.beeps);
        EXPECT_EQ(with_letter.keys_left, 0u);
    }
}

TEST(LetterKeys, CapitalsAndOtherLettersStayRefused) {
    // Only the lower-case letters stand in for keys; R, O and Q are typed
    // into the hex field and refused as before.
    for (int letter : {'R', 'O', 'Q'}) {
        SCOPED_TRACE(static_cast<char>(letter));
        const Outcome out =
            run_in(std::string("capital-") + static_cast<char>(letter), {letter}, {KEY_ESC});
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.beeps, 1);
        EXPECT_TRUE(out.report.empty());
    }
}
