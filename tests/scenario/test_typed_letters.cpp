// Letters beyond the PC character set, typed as a UTF-8 terminal sends them and
// shown through the whole program on the headless back-end: the find text and
// the file prompt take them as characters, the character column and the find
// mark carry the code page's own, and nothing changes without a code page or a
// UTF-8 locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "find/find_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "platform/video.h"
#include "screen/field.h"
#include "screen_key_probe.h"
#include "test_env.h"

namespace {

// The program's locale for one test: LC_ALL set, and put back afterwards.
class TypedLetters : public testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("LC_ALL");
        had_ = old != nullptr;
        if (had_) saved_ = old;
        char dir[4096];
        if (getcwd(dir, sizeof dir)) cwd_ = dir;
        fresh_state();
    }
    void TearDown() override {
        if (had_) {
            setenv("LC_ALL", saved_.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
        if (!cwd_.empty() && chdir(cwd_.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << cwd_;
        fresh_state();
    }
    static void locale(const char* name) { setenv("LC_ALL", name, 1); }
    static void page(const char* name) {
        if (!choose_code_page(name)) GTEST_SKIP() << "no " << name << " in this system's iconv";
    }
    static void typed(const char* utf8) { platform::headless().push_typed(utf8); }
    static int run(const std::string& path) {
        const char* argv[] = {path.c_str()};
        return run_secview(1, argv);
    }
    // The screen is kept as it stood while the program read the key that
    // leaves `left` keys in the script (1: the last key but one).
    static void watch(size_t left) {
        watched_left_ = left;
        platform::headless().set_read_observer(
            [](void*) {
                if (platform::headless().pending() == watched_left_ + 1) seen_ = platform::video();
            },
            nullptr);
    }
    static const platform::Cell& cell(int row, int col) { return seen_.cells[row - 1][col - 1]; }
    // The characters a UTF-8 terminal shows in cells from..to of a row.
    static std::u32string shown(int row, int from, int to) {
        std::u32string out;
        for (int c = from; c <= to; ++c) {
            const platform::Cell& x = cell(row, c);
            out += x.wide != 0 ? char32_t(x.wide) : char32_t(x.ch);
        }
        return out;
    }

    static inline platform::VideoMemory seen_{};
    static inline size_t watched_left_ = 0;

  private:
    bool had_ = false;
    std::string saved_;
    std::string cwd_;
};

// 1 KiB of EBCDIC blanks with bytes placed.
std::string ebcdic_file(const std::string& name,
                        std::initializer_list<std::pair<size_t, std::vector<uint8_t>>> placed) {
    std::vector<uint8_t> b(1024, 0x40);
    for (const auto& [at, bytes] : placed)
        for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
    return write_file(name, b);
}

TEST_F(TypedLetters, ArgerTypedInTheFindDialogIsFoundWhereItStands) {
    locale("C.UTF-8");
    page("IBM273");
    // "rger" at 10h, where a dropped Ä would find it; "Ärger" at 120h (IBM273).
    const std::string path = ebcdic_file(
        "de.dat", {{0x10, {0x99, 0x87, 0x85, 0x99}}, {0x120, {0x4A, 0x99, 0x87, 0x85, 0x99}}});
    keys({'/', KEY_TAB});
    typed("Ärger");
    keys({KEY_ENTER, KEY_PAUSE, KEY_ESC});
    // Esc is seen waiting twice: with the mark, then in the field without it.
    ScreenKeyProbe probe;
    EXPECT_EQ(run(path), 0);
    ASSERT_GE(probe.at_key.size(), 2u);
    seen_ = probe.at_key[probe.at_key.size() - 2];
    EXPECT_EQ(find_state.last_match, 0x120);
    // The field kept the letters; the mark shows Ä itself in the column.
    EXPECT_EQ(std::u32string(find_state.pattern_chars, find_state.pattern_chars + 5), U"Ärger");
    EXPECT_EQ(shown(5, 53, 57), U"Ärger");
    EXPECT_EQ(cell(5, 53).attr, 0x70);
}

TEST_F(TypedLetters, LettersThePcSetLacksShowAndAreFound) {
    locale("C.UTF-8");
    page("IBM1142");
    // "Øre øl Þ" in IBM1142: Ø 7Ch, ø 6Ah; IBM1142 has no Þ.
    const std::string path = ebcdic_file("no.dat", {{0, {0x7C, 0x99, 0x85, 0x40, 0x6A, 0x93}}});
    keys({'/', KEY_TAB});
    typed("øl");
    keys({KEY_ENTER, KEY_PAUSE, KEY_ESC});
    // Esc is seen waiting twice: with the mark, then in the field without it.
    ScreenKeyProbe probe;
    EXPECT_EQ(run(path), 0);
    ASSERT_GE(probe.at_key.size(), 2u);
    seen_ = probe.at_key[probe.at_key.size() - 2];
    EXPECT_EQ(find_state.last_match, 4);
    EXPECT_EQ(shown(3, 53, 58), U"Øre øl");
    // The stand-ins are the blanks of today's screen.
    EXPECT_EQ(cell(3, 53).ch, ' ');
    EXPECT_EQ(cell(3, 57).attr, 0x70);
}

TEST_F(TypedLetters, ALetterTheCodePageLacksIsRefusedByNameAndKept) {
    locale("C.UTF-8");
    page("IBM037");
    const std::string path = ebcdic_file("us.dat", {});
    keys({'/', KEY_TAB});
    typed("a€b");
    keys({KEY_ENTER, KEY_PAUSE, KEY_ESC, KEY_ESC});
    EXPECT_EQ(run(path), 0);
    EXPECT_FALSE(find_state.have_pattern);
    EXPECT_EQ(std::u32string(find_state.pattern_chars, find_state.pattern_chars + 3), U"a€b");
}

TEST_F(TypedLetters, TheRefusalStandsInTheDialog) {
    locale("C.UTF-8");
    page("IBM037");
    const std::string path = ebcdic_file("us.dat", {});
    keys({'/', KEY_TAB});
    typed("a€b");
    keys({KEY_ENTER, KEY_PAUSE});
    keys({KEY_ESC, KEY_ESC});
    watch(1);  // the first Esc: the dialog after the refusal
    EXPECT_EQ(run(path), 0);
    EXPECT_EQ(shown(16, 12, 34), U"No code for € in IBM037");
    EXPECT_EQ(shown(13, 30, 32), U"a€b");
}

TEST_F(TypedLetters, WithoutACodePageOrUtf8TheScreenHoldsPcCharactersOnly) {
    const std::string path = ebcdic_file("plain.dat", {{0, {0x7C, 0x4A, 0x5A}}});
    for (const char* loc : {"C.UTF-8", "C"}) {
        for (const bool with_page : {false, true}) {
            SCOPED_TRACE(std::string(loc) + (with_page ? " IBM1142" : " built-in table"));
            fresh_state();
            locale(loc);
            if (with_page && !choose_code_page("IBM1142")) GTEST_SKIP() << "no IBM1142";
            if (with_page && std::string(loc) == "C.UTF-8") continue;  // the case above
            keys({KEY_ESC});
            watch(0);
            EXPECT_EQ(run(path), 0);
            for (int r = 1; r <= 25; ++r)
                for (int c = 1; c <= 80; ++c) ASSERT_EQ(cell(r, c).wide, 0) << r << "," << c;
        }
    }
}

TEST_F(TypedLetters, TheFilePromptCountsCharactersAndOpensTheBytesTheySpell) {
    locale("C.UTF-8");
    // 37 characters of two bytes each fill the field exactly.
    std::string name;
    for (int i = 0; i < 37; ++i) name += "ö";
    const std::string path = write_file(name, std::vector<uint8_t>(768, 0));
    const std::string dir = path.substr(0, path.size() - name.size());
    ASSERT_EQ(0, chdir(dir.c_str()));
    typed(name.c_str());
    keys({KEY_ENTER, KEY_PAUSE, KEY_ESC});
    watch(0);
    EXPECT_EQ(run_secview(0, nullptr), 0);
    EXPECT_EQ(std::string(files.file_path), name);
    EXPECT_EQ(files.last_sector, 2);
    EXPECT_EQ(shown(19, 9, 45), std::u32string(37, U'ö'));
}

TEST_F(TypedLetters, TheStatusLineShowsAUtf8NameAsItsCharacters) {
    locale("C.UTF-8");
    const std::string path = write_file(
        "gr\xc3\xb6\xc3\x9f"
        "e\xff.bin",
        std::vector<uint8_t>(256, 0));
    keys({KEY_ESC});
    watch(0);
    ASSERT_EQ(0, chdir(path.substr(0, path.rfind('/')).c_str()));
    EXPECT_EQ(run("gr\xc3\xb6\xc3\x9f"
                  "e\xff.bin"),
              0);
    // The invalid byte FFh shows as '?'.
    EXPECT_EQ(shown(19, 3, 18), U"FILE: größe?.bin");
}

}  // namespace
