// The status line of a UTF-8 name laid out by the columns a terminal gives its
// characters: the name takes 37 columns whatever it holds, so "MODE:", the mode
// after F9, READ-ONLY and the message area stand in their columns.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "dos/fault_injection.h"
#include "platform/char_columns.h"
#include "platform/video.h"
#include "scoped_state.h"
#include "screen/field.h"
#include "test_env.h"

namespace {

// The screens as they stood when each key was read, by the bytes left
// in the script then (the key's own bytes included).
std::map<size_t, platform::VideoMemory> g_seen;

void keep_screen(void*) {
    g_seen[platform::headless().pending()] = platform::video();
}

// Row 19 as a UTF-8 terminal shows it, one entry per column from column 1: a
// cell's wide character where it has one, taking the columns wcwidth gives
// it (0 stands for the second one), else the cell's byte; a cell marked as
// covered by the two-column character left of it takes no column.
std::u32string status_columns(const platform::VideoMemory& screen) {
    const platform::Cell* row = screen.cells[18];
    std::u32string out;
    for (int c = 0; c < platform::kCols; ++c) {
        const platform::Cell& cell = row[c];
        if (cell.wide == platform::kSecondCell && c > 0 && row[c - 1].wide != 0) continue;
        if (cell.wide != 0 && cell.wide != platform::kSecondCell) {
            out += cell.wide;
            if (platform::char_columns(cell.wide) == 2) out += U'\0';
        } else {
            out += cell.ch;
        }
    }
    return out;
}

// Text as its columns: each character two columns wide followed by 0.
std::u32string in_columns(const std::u32string& text) {
    std::u32string out;
    for (char32_t c : text) {
        out += c;
        if (platform::char_columns(c) == 2) out += U'\0';
    }
    return out;
}

// Columns from..to (1-based) of a row of columns.
std::u32string columns(const std::u32string& row, size_t from, size_t to) {
    return row.size() < from ? std::u32string() : row.substr(from - 1, to - from + 1);
}

class StatusColumns : public testing::Test {
  protected:
    void TearDown() override {
        platform::headless().set_read_observer(nullptr, nullptr);
        fresh_state();
    }
    // Runs the program on name (in the working folder) with the keys given.
    static int run(const std::string& name, std::initializer_list<int> script, bool read_only) {
        write_file(name, std::vector<uint8_t>(1024, 0x40));
        fresh_state();
        if (read_only) dos_inject_open_write_refused(EACCES);
        keys(script);
        g_seen.clear();
        platform::headless().set_read_observer(keep_screen, nullptr);
        const char* argv[] = {name.c_str()};
        return run_secview(1, argv);
    }

    ScopedVariable locale_{"LC_ALL", "C.UTF-8"};
    ScopedWorkingDir folder_{temp_dir()};
};

TEST_F(StatusColumns, TheNameTakesItsColumnsAndNeverTheModes) {
    const std::u32string blanks(37, U' ');
    const struct {
        const char* what;
        std::string name;
        std::u32string shown;  // columns 9 to 45, as text
    } cases[] = {
        {"ASCII", "plain.dat", U"plain.dat" + blanks.substr(9)},
        {"Latin-1 letters", "Größe.dat", U"Größe.dat" + blanks.substr(9)},
        {"CJK", "数据文件记录.dat", U"数据文件记录.dat" + blanks.substr(16)},
        {"a long CJK name", "非常に長い日本語のファイル名でございます記録.dat",
         U"<本語のファイル名でございます記録.dat"},
        {"a wide character across the cut", "非常に長い日本語のファイル名でございます記録.dat1",
         U"< 語のファイル名でございます記録.dat1"},
        {"a name ending in a cut character", "数据\xE6\x96", U"数据??" + blanks.substr(6)},
        {"a mark of no column of its own", "e\xCC\x81.dat", U"e?.dat" + blanks.substr(6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u32string name = in_columns(c.shown);
        ASSERT_EQ(name.size(), 37u) << "the table's own layout";

        // Read-only: the mode, then F9's mode, beside READ-ONLY. F9 F9 Esc
        // leaves 5 bytes when the first F9 is read, 3 at the second.
        ASSERT_EQ(run(c.name, {KEY_F9, KEY_F9, KEY_ESC}, true), 0);
        ASSERT_EQ(g_seen.count(5) + g_seen.count(3), 2u);
        for (const auto& [left, mode] : {std::pair{size_t(5), U"EBCDIC"}, {size_t(3), U"ASCII "}}) {
            const std::u32string row = status_columns(g_seen[left]);
            EXPECT_EQ(columns(row, 3, 8), U"FILE: ");
            EXPECT_EQ(columns(row, 9, 45), name);
            EXPECT_EQ(columns(row, 46, 69), U"  MODE: " + std::u32string(mode) + U" READ-ONLY");
        }

        // Writable: the message of F3 in the message area, the name whole.
        // F2 4 1 F3 x Esc Esc leaves 3 bytes when the x is read.
        ASSERT_EQ(run(c.name, {KEY_F2, '4', '1', KEY_F3, 'x', KEY_ESC, KEY_ESC}, false), 0);
        ASSERT_EQ(g_seen.count(3), 1u);
        const std::u32string row = status_columns(g_seen[3]);
        EXPECT_EQ(columns(row, 9, 45), name);
        EXPECT_EQ(columns(row, 46, 53), U"  MODE: ");
        EXPECT_EQ(columns(row, 54, 67), U"SECTOR UPDATED");
        EXPECT_EQ(read_file(temp_path(c.name))[0], 0x41);
    }
}

}  // namespace
