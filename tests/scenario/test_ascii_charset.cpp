// The character set of the ASCII reading (--charset) through the whole program
// on the headless back-end: one word typed into the find dialog finds the bytes
// that --find --text --ascii finds, the column shows a UTF-8 file's characters
// on their first bytes, and the editor stores a typed letter's bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/charset_option.h"
#include "app/command_line.h"
#include "app/find_command.h"
#include "app/startup.h"
#include "editor_fixture.h"
#include "find/find_state.h"
#include "model/charset.h"
#include "model/dump.h"
#include "platform/video.h"
#include "scoped_state.h"
#include "screen/field.h"
#include "test_env.h"

namespace {

// The program's locale for one test: LC_ALL set, and put back afterwards.
class AsciiCharset : public testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
    void TearDown() override { fresh_state(); }
    static void use(const char* name) {
        if (choose_ascii_charset(name) != CharsetChoice::Chosen)
            GTEST_SKIP() << "no " << name << " in this system's iconv";
    }

  private:
    ScopedVariable locale_{"LC_ALL", "C.UTF-8"};
};

// The offsets --find prints, one a line, with the exit status, as main runs it.
std::string find_command(std::vector<std::string> args, int* status) {
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    CommandLine line;
    testing::internal::CaptureStdout();
    *status = 2;
    if (parse_command_line(static_cast<int>(argv.size()), argv.data(), line)) {
        *status = take_charset(line.charset);
        if (*status < 0) *status = run_find_command(line, stdout);
    }
    return testing::internal::GetCapturedStdout();
}

// The first match of the find dialog in ASCII mode (F9), text typed as a UTF-8
// terminal sends it: the offset of the mark, -1 for none.
int64_t screen_find(const std::string& path, const char* word) {
    keys({KEY_F9, '/', KEY_TAB});
    platform::headless().push_typed(word);
    keys({KEY_ENTER, KEY_PAUSE, KEY_ESC, KEY_ESC});
    const char* argv[] = {path.c_str()};
    run_secview(1, argv);
    return find_state.last_match;
}

std::string file_with(const char* name,
                      std::initializer_list<std::pair<size_t, std::string>> placed) {
    std::vector<uint8_t> b(4096, '.');
    for (const auto& [at, bytes] : placed)
        for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = static_cast<uint8_t>(bytes[i]);
    return write_file(name, b);
}

// "Grüße" in three codings: only the one of the chosen set is found, on the
// screen and on the command line alike.
TEST_F(AsciiCharset, OneWordFindsTheSameBytesOnTheScreenAndTheCommandLine) {
    const std::string path = file_with("words.dat", {{0x110,
                                                      "Gr\x81\xE1"
                                                      "e"},  // CP437
                                                     {0x520,
                                                      "Gr\xC3\xBC\xC3\x9F"
                                                      "e"},  // UTF-8
                                                     {0x930,
                                                      "Gr\xFC\xDF"
                                                      "e"}});  // ISO-8859-1
    const struct {
        const char* charset;  // nullptr: the default
        int64_t found;
    } cases[] = {
        {nullptr, 0x110},
        {"UTF-8", 0x520},
        {"ISO-8859-1", 0x930},
        {"CP1252", 0x930},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset ? c.charset : "default");
        fresh_state();
        std::vector<std::string> args = {"--find", "Grüße", "--text", "--ascii", path};
        if (c.charset != nullptr) {
            use(c.charset);
            args.insert(args.begin(), {"--charset", c.charset});
        }
        EXPECT_EQ(screen_find(path, "Grüße"), c.found);
        fresh_state();
        int status = 0;
        char line[16];
        std::snprintf(line, sizeof line, "%06llX\n", static_cast<unsigned long long>(c.found));
        EXPECT_EQ(find_command(args, &status), line);
        EXPECT_EQ(status, 0);
    }
}

// A non-ASCII word of a UTF-8 file, in a sector of its own: the column shows
// each character on its first byte, the bytes after it as the mark.
TEST_F(AsciiCharset, TheColumnShowsAUtf8FilesCharacters) {
    use("UTF-8");
    const std::string path = file_with("utf8.dat", {{0x200, "\xC3\x84rger \xE2\x82\xAC"}});
    keys({KEY_DOWN, KEY_DOWN, KEY_F9, KEY_ESC});
    // The screen as it stands when Esc, the last key, is read.
    static platform::VideoMemory s;
    platform::headless().set_read_observer(
        [](void*) {
            if (platform::headless().pending() == 1) s = platform::video();
        },
        nullptr);
    const char* argv[] = {path.c_str()};
    run_secview(1, argv);
    platform::headless().set_read_observer(nullptr, nullptr);
    const platform::Cell* row = s.cells[2] + 52;
    const struct {
        uint8_t ch;
        char32_t wide;
    } expected[] = {
        {0x8E, U'Ä'},
        {kContinuationMark, 0},
        {'r', 0},
        {'g', 0},
        {'e', 0},
        {'r', 0},
        {' ', 0},
        {'?', U'€'},
        {kContinuationMark, 0},
        {kContinuationMark, 0},
        {'.', 0},
    };
    for (size_t k = 0; k < sizeof expected / sizeof expected[0]; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(row[k].ch, expected[k].ch);
        EXPECT_EQ(row[k].wide, expected[k].wide);
    }
}

class AsciiCharsetEditor : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        charset.char_mode = CharMode::Ascii;
        charset.utf8 = true;
    }
    static void use(const char* name) {
        if (choose_ascii_charset(name) != CharsetChoice::Chosen)
            GTEST_SKIP() << "no " << name << " in this system's iconv";
    }
};

// Typed in character mode: a letter stores its bytes in the chosen set, across
// the cells after the cursor for UTF-8; one without a code, or one whose bytes
// would pass the sector's or the file's end, beeps and stores nothing.
TEST_F(AsciiCharsetEditor, TypedLettersStoreTheirBytes) {
    const struct {
        const char* charset;
        int file_size;
        int at;  // the byte the cursor stands on
        const char* typed;
        std::vector<uint8_t> stored;  // from `at` on; empty: refused
    } cases[] = {
        {"UTF-8", 512, 0, "A", {'A'}},
        {"UTF-8", 512, 0, "é", {0xC3, 0xA9}},
        {"UTF-8", 512, 0, "€", {0xE2, 0x82, 0xAC}},
        {"UTF-8", 512, 0, "\U0001F600", {0xF0, 0x9F, 0x98, 0x80}},
        {"UTF-8", 512, 254, "é", {0xC3, 0xA9}},
        {"UTF-8", 512, 255, "é", {}},  // the sector ends after one byte
        {"UTF-8", 300, 42, "é", {0xC3, 0xA9}},
        {"UTF-8", 300, 43, "é", {}},  // the file ends after one byte
        {"UTF-8", 300, 43, "e", {'e'}},
        {"ISO-8859-1", 512, 0, "é", {0xE9}},
        {"ISO-8859-1", 512, 0, "€", {}},
        {"CP1252", 512, 0, "€", {0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.charset << " " << c.typed << " at " << c.at);
        TearDown();
        SetUp();
        use(c.charset);
        // The last sector of the file: a short one of 44 bytes for 300.
        const int sector = (c.file_size - 1) / 256;
        open_sector(std::vector<uint8_t>(static_cast<size_t>(c.file_size), '.'), sector);
        std::vector<uint8_t> expected = buffer();
        for (size_t k = 0; k < c.stored.size(); ++k) expected[size_t(c.at) + k] = c.stored[k];
        queue({KEY_F10});
        for (int i = 0; i < c.at; ++i) queue({KEY_RIGHT});
        platform::headless().push_typed(c.typed);
        run_editor({KEY_F3, 'x'});
        EXPECT_EQ(beeps(), c.stored.empty() ? 1 : 0);
        EXPECT_EQ(buffer(), expected);
        std::vector<uint8_t> file = original;
        for (size_t k = 0; k < c.stored.size(); ++k)
            file[size_t(256 * sector + c.at) + k] = c.stored[k];
        EXPECT_EQ(read_file(path), file);
    }
}

// "é" typed in UTF-8: the character on its first cell, the mark on the second,
// both bright; the cursor goes past both bytes.
TEST_F(AsciiCharsetEditor, AMultiByteLetterShowsOnItsFirstCell) {
    use("UTF-8");
    open_sector(std::vector<uint8_t>(512, '.'), 0);
    queue({KEY_F10});
    platform::headless().push_typed("é");
    run_editor({KEY_ESC});
    EXPECT_EQ(char_at(3, 53), 0x82);
    EXPECT_EQ(platform::video().cells[2][52].wide, U'é');
    EXPECT_EQ(char_at(3, 54), kContinuationMark);
    EXPECT_EQ(attr_at(3, 53), 0x0F);
    EXPECT_EQ(attr_at(3, 54), 0x0F);
    EXPECT_EQ(row_text(3, 9, 13), "C3A9 ");
    EXPECT_EQ(cursor_col(), 55);
}

// A hex digit that breaks a UTF-8 character: its other bytes read anew.
TEST_F(AsciiCharsetEditor, AHexDigitRereadsTheCharacterAroundIt) {
    use("UTF-8");
    std::vector<uint8_t> bytes(512, '.');
    bytes[0] = 0xC3;
    bytes[1] = 0xA9;
    open_sector(bytes, 0);
    dump_sector(browser.sector.bytes, 0, DUMP_TO_SCREEN);
    ASSERT_EQ(char_at(3, 54), kContinuationMark);
    run_editor({'4', '1', KEY_ESC});
    EXPECT_EQ(char_at(3, 53), 'A');
    EXPECT_EQ(char_at(3, 54), 0xA9) << "A9h alone is no character: its PC glyph";
    EXPECT_EQ(platform::video().cells[2][53].wide, 0);
}

}  // namespace
