// secview --find: the offsets it prints and its exit status.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/charset_option.h"
#include "app/code_page_option.h"
#include "app/command_line.h"
#include "app/find_command.h"
#include "app/reset.h"
#include "find/find_engine.h"
#include "find/find_matcher.h"
#include "find/find_pattern.h"
#include "model/charset.h"
#include "test_env.h"

namespace {

// Drives secview's find path in-process and checks the offsets, the messages and the exit status.
// The find helper passes an argument list through the parse, the choice of code page and character
// set, and the search, with both standard streams captured, and hands the result back as a
// FindRun. The fixture writes a sample file whose planted bytes explain the expected offsets.
// Later tests put a failing stream under the output, compare the output with a byte-by-byte model,
// and check the command-line parser by itself. Runs that choose different code pages are kept
// apart by a reset of the state between them.
struct FindRun {
    int status;
    std::string out, err;
};

// The list holds no program name: its first element is already an option or a file. With a stream
// other than stdout the offsets go there, and FindRun's out does not hold them.
FindRun find(std::vector<std::string> args, std::FILE* out = stdout) {
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    // The capture starts before the parse because the parse itself reports errors on stderr.
    // GoogleTest allows one capture per stream at a time, so nothing may return between here and
    // the two GetCaptured calls.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // As main has it: the parse, the code page, then the search.
    CommandLine line;
    // This stays the result when the parse refuses the line, as the error cases expect.
    int status = 2;
    if (parse_command_line(static_cast<int>(argv.size()), argv.data(), line)) {
        // A negative status means go on. The first step that gives 0 or more ends the run with
        // that status, so a refused code page keeps both the character set and the search from
        // being reached.
        status = take_code_page(line.code_page);
        if (status < 0) status = take_charset(line.charset);
        if (status < 0) status = run_find_command(line, out);
    }
    // The elements of a braced list are evaluated from left to right, and both captures end here.
    FindRun r{status, testing::internal::GetCapturedStdout(),
              testing::internal::GetCapturedStderr()};
    return r;
}

class FindCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        // The size puts the ASCII HELLO at the very end: 0x12340 + 5 = 0x12345. A pattern of HELLO
        // and one more byte therefore finds nothing, even though the file is otherwise full of
        // zeros.
        std::vector<uint8_t> b(0x12345, 0x00);
        const uint8_t hello[] = {0xC8, 0xC5, 0xD3, 0xD3, 0xD6};  // HELLO in EBCDIC
        for (size_t i = 0; i < 5; ++i) b[0x10 + i] = hello[i];
        for (size_t i = 0; i < 5; ++i) b[0x12340 + i] = static_cast<uint8_t>("HELLO"[i]);
        b[0x1000] = b[0x1001] = b[0x1002] = 0xAA;
        b[0x2000] = 0xBA;  // [ in IBM037
        file_ = write_file("cmd.dat", b);
    }
    std::string file_;
};

// Status 0 means at least one match and 1 means none, with nothing printed. Offsets come in rising
// order, one to a line, padded to six hex digits.
TEST_F(FindCommand, PrintsEveryOffsetAndExitStatus) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;
    } cases[] = {
        {{"--find", "C8 C5 D3 D3 D6"}, 0, "000010\n"},
        {{"--find", "c8c5d3"}, 0, "000010\n"},
        {{"--find", "AA AA"}, 0, "001000\n001001\n"},
        {{"--find", "?? AA"}, 0, "000FFF\n001000\n001001\n"},
        {{"--text", "--find", "HELLO"}, 0, "000010\n"},
        {{"--find", "HELLO", "--text", "--ascii"}, 0, "012340\n"},
        {{"--find", "AB CD"}, 1, ""},
        {{"--find", "48 45 4C 4C 4F 00"}, 1, ""},  // runs past the end
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(file_);
        SCOPED_TRACE(args[0] + " " + args[1]);
        const FindRun r = find(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// Status 2 keeps a search that could not be made apart from one that found nothing. Standard
// output must stay empty here, so that a reader of the offsets never gets a message among them.
TEST_F(FindCommand, ErrorsExitWithTwoAndAMessage) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--find", "G1", file_}, "Improper hex pattern"},
        {{"--find", "C1 2", file_}, "Improper hex pattern"},
        {{"--find", "  ", file_}, "Pattern is empty"},
        {{"--text", "--find", "a[b", file_},
         "No code for [ in the built-in table; --codepage list shows the national pages"},
        {{"--find"}, "--find needs a pattern"},
        {{"--find", "C1"}, "no FILE"},
        {{"--find", "C1", "--no-such", file_}, "unknown option: --no-such"},
        {{"--find", "C1", file_, file_}, "one FILE only"},
        {{"--find", "C1", temp_path("missing.dat")}, "cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const FindRun r = find(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The table holds only the telling part of each message, so the text around it may change
        // without breaking the test.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(FindCommand, TextThroughTheChosenCodePage) {
    // This call asks whether iconv has the page, but it also selects it. The reset after it makes
    // the run below depend on its own --codepage option.
    if (!choose_code_page("IBM037")) GTEST_SKIP() << "no IBM037 in this system's iconv";
    reset_all_state();
    const FindRun r = find({"--find", "[", "--text", "--codepage", "IBM037", file_});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "002000\n");
    // The built-in table has no code for [.
    reset_all_state();
    EXPECT_EQ(find({"--text", "--find", "[", file_}).status, 2);
    const FindRun bad = find({"--find", "C1", "-C", "NO-SUCH-PAGE", file_});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("no EBCDIC code page"), std::string::npos) << bad.err;
}

// The argument is decoded from the locale's UTF-8 and coded as a whole through
// the code page, or with --ascii through the ASCII reading's character set, as
// the screen codes it: CP437 unless --charset names another.
TEST_F(FindCommand, TextArgumentsAreCodedAsCharacters) {
    // Both pages are needed: the same word is found through IBM273 and missed through IBM037. The
    // selection left by this probe is cleared by the reset in the loop.
    if (!choose_code_page("IBM273") || !choose_code_page("IBM037"))
        GTEST_SKIP() << "no IBM273 or IBM037 in this system's iconv";
    // The filler 0x40 occurs in none of the coded patterns, so each match comes from planted
    // bytes.
    std::vector<uint8_t> b(0x100, 0x40);
    const uint8_t strasse[] = {0xE2, 0xA3, 0x99, 0x81, 0xA1, 0x85};  // Straße in IBM273
    // IBM037 codes ß as 0x59 instead of 0xA1, so the same argument makes another pattern there and
    // ends with status 1.
    for (size_t i = 0; i < sizeof strasse; ++i) b[0x30 + i] = strasse[i];
    b[0x50] = 0xC3;  // é in UTF-8
    b[0x51] = 0xA9;
    b[0x60] = 0x82;  // é in CP437
    b[0x70] = 0xE9;  // é in ISO-8859-1
    const std::string de = write_file("de.dat", b);
    // A character without a code refuses the whole argument with status 2: a€ is not cut down to a
    // search for a. The three rows that find é differ only in the character set, and each must hit
    // its own planted place.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--find", "Straße", "--text", "-C", "IBM273", de}, 0, "000030\n", ""},
        {{"--find", "Straße", "--text", "-C", "IBM037", de}, 1, "", ""},
        {{"--find", "a€", "--text", "-C", "IBM037", de},
         2,
         "",
         "secview: No code for € in IBM037: a€\n"},
        {{"--find", "\xff", "--text", "-C", "IBM273", de},
         2,
         "",
         "secview: Text is not valid in this locale: ?\n"},
        {{"--find", "é", "--text", "--ascii", de}, 0, "000060\n", ""},
        {{"--find", "é", "--text", "--ascii", "--charset", "UTF-8", de}, 0, "000050\n", ""},
        {{"--find", "é", "--text", "--ascii", "--charset=ISO-8859-1", de}, 0, "000070\n", ""},
        {{"--find", "a€", "--text", "--ascii", de}, 2, "", "secview: No code for € in CP437: a€\n"},
        {{"--find", "é", "--text", "--ascii", "--charset", "NO-SUCH-SET", de},
         2,
         "",
         "secview: no character set \"NO-SUCH-SET\" here (iconv --list shows the names)\n"},
        {{"--find", "é", "--text", "--ascii", "--charset", "UTF-16", de},
         2,
         "",
         "secview: character set \"UTF-16\" takes more than one byte for a character; of "
         "those only UTF-8 is read\n"},
    };
    const char* old = std::getenv("LC_ALL");
    // The text is copied before setenv, which may make the pointer from getenv invalid. Afterwards
    // old is only tested for null.
    const std::string saved = old ? old : "";
    // The arguments above are UTF-8 bytes in this source, so the locale is fixed to read them so
    // whatever the machine's own setting is.
    setenv("LC_ALL", "C.UTF-8", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        reset_all_state();
        const FindRun r = find(c.args);
        // These checks are EXPECT and not ASSERT: an ASSERT would leave the test at once and skip
        // the restoring of LC_ALL below.
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // A variable that was absent before is removed again, not left behind as an empty one.
    if (old) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

// An output stream whose write number fail_at fails once, as a passing fault
// would; the writes before and after it go through.
struct FlakyOutput {
    // Counted from 1, because flaky_write raises the count before it compares: fail_at 1 fails the
    // very first write.
    int fail_at;
    int writes = 0;
    int writes_after_failure = 0;
};

// The signature is the one fopencookie asks for. The bytes are dropped, since only the number and
// order of the writes matter here.
ssize_t flaky_write(void* cookie, const char*, size_t size) {
    auto* out = static_cast<FlakyOutput*>(cookie);
    ++out->writes;
    if (out->writes == out->fail_at) {
        errno = EIO;
        return 0;  // a stream's writer tells an error with 0, never -1
    }
    if (out->writes > out->fail_at) ++out->writes_after_failure;
    // Returning the full size tells the stream that all was taken; a smaller number would count as
    // an error.
    return static_cast<ssize_t>(size);
}

// 128 KiB of zeros give 131072 matches of 00, some fourteen buffers of offsets.
TEST_F(FindCommand, AFailedWriteStopsTheSearchWithStatusTwo) {
    const std::string zeros = write_file("zeros.dat", std::vector<uint8_t>(0x20000, 0x00));
    // With about fourteen buffers these are the first write, an early one and one near the end,
    // where the search has little or nothing left to print.
    for (int fail_at : {1, 3, 14}) {
        SCOPED_TRACE("write " + std::to_string(fail_at) + " fails");
        FlakyOutput flaky{fail_at};
        // Only writing is supported, so the read, seek and close functions are null. The stream
        // keeps a pointer to flaky, which must live until fclose.
        std::FILE* out = fopencookie(&flaky, "w", {nullptr, flaky_write, nullptr, nullptr});
        ASSERT_NE(out, nullptr);
        const FindRun r = find({"--find", "00", zeros}, out);
        // Closing flushes what the stream still holds, so it comes before the last check: a late
        // write is then counted as well.
        std::fclose(out);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "secview: cannot write the offsets\n");
        EXPECT_EQ(flaky.writes_after_failure, 0) << "the search went on writing";
    }
}

// The printed offsets against a byte-by-byte model, on random files of a few
// byte values (so that matches are many and overlap) across block boundaries
// (of small blocks) and across the edges of the offsets' buffer (a one-byte
// pattern prints some 27,000 lines in the largest file, about three buffers).
TEST_F(FindCommand, PrintsWhatTheModelFinds) {
    // The fixed seed gives the same files on each run, so a failure can be repeated.
    std::mt19937 rng(1414);
    // This is a shared setting, not an argument of the run. Small blocks bring many block edges
    // into files of 20485 and 81997 bytes.
    find_settings.block_size = 4096;
    // The first size fits within one block. The other two end 5 and 77 bytes past a block edge, so
    // their last block is a short one.
    for (size_t size : {size_t{300}, size_t{5 * 4096 + 5}, size_t{20 * 4096 + 77}}) {
        std::vector<uint8_t> b(size);
        for (auto& x : b) x = static_cast<uint8_t>(0x40 + rng() % 3);
        const std::string path = write_file("model.dat", b);
        for (const char* pattern : {"40 41 42", "4? ?1", "41 ?? 41 ?? 41", "42"}) {
            SCOPED_TRACE(std::string(pattern) + " in " + std::to_string(size));
            FindPattern p;
            ASSERT_EQ(parse_hex_pattern(pattern, static_cast<int>(std::strlen(pattern)), p),
                      PatternStatus::Ok);
            std::string expected;
            // The length is added to i and not taken from size, which is unsigned and would wrap
            // for a pattern longer than the file. With 300 bytes and a length of 3 the last place
            // tried is 297.
            for (size_t i = 0; i + static_cast<size_t>(p.length) <= size; ++i) {
                // The model uses the program's own pattern parser and matcher. It therefore checks
                // the scanning across blocks and the printing, not what a pattern means.
                if (!pattern_matches_at(p, b.data() + i)) continue;
                char line[32];
                std::snprintf(line, sizeof line, "%06zX\n", i);
                expected += line;
            }
            const FindRun r = find({"--find", pattern, path});
            EXPECT_EQ(r.status, expected.empty() ? 1 : 0);
            // EXPECT_EQ would print both texts on a mismatch, and they can reach some 190 KB each.
            EXPECT_TRUE(r.out == expected) << "output differs from the model";
        }
    }
}

// The parse of the command line: options anywhere, "--" ends them, and what
// each option takes.
TEST(CommandLineParse, OptionsAnywhereAsGetoptLongHasThem) {
    // The word after --find is not always its pattern. A known option there is obeyed and the
    // pattern is sought further on, so --find --text --ascii hello img searches for hello. An
    // unknown one such as -x is taken as the pattern, and --find=--text forces even a known name
    // to be one.
    const struct {
        std::vector<const char*> args;
        const char* find;   // the pattern, or nullptr
        const char* page;   // the code page, or nullptr
        const char* flags;  // t --text, a --ascii, f --force, h --help, v --version
        std::vector<const char*> operands;
    } cases[] = {
        {{"--find", "C1", "f"}, "C1", nullptr, "", {"f"}},
        {{"f", "--find", "C1"}, "C1", nullptr, "", {"f"}},
        {{"--find", "--text", "--ascii", "hello", "img"}, "hello", nullptr, "ta", {"img"}},
        {{"--text", "--ascii", "--find", "hello", "img"}, "hello", nullptr, "ta", {"img"}},
        {{"--find=--text", "f"}, "--text", nullptr, "", {"f"}},
        {{"--find", "-x", "f"}, "-x", nullptr, "", {"f"}},
        {{"--find=C1", "f"}, "C1", nullptr, "", {"f"}},
        {{"view.dat", "--codepage=IBM273"}, nullptr, "IBM273", "", {"view.dat"}},
        {{"f", "-C", "IBM037", "r"}, nullptr, "IBM037", "", {"f", "r"}},
        {{"-CIBM037", "f"}, nullptr, "IBM037", "", {"f"}},
        {{"f", "r", "--force"}, nullptr, nullptr, "f", {"f", "r"}},
        {{"-fh", "f"}, nullptr, nullptr, "fh", {"f"}},
        {{"f", "--help"}, nullptr, nullptr, "h", {"f"}},
        {{"--vers"}, nullptr, nullptr, "v", {}},
        {{"--", "--help", "-f"}, nullptr, nullptr, "", {"--help", "-f"}},
        {{"-f", "--", "victim.dat"}, nullptr, nullptr, "f", {"victim.dat"}},
        {{"-", "r"}, nullptr, nullptr, "", {"-", "r"}},
        {{}, nullptr, nullptr, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
        CommandLine line;
        testing::internal::CaptureStderr();
        // For the row without arguments the count is 0 and data() may be null, so the parser must
        // go by the count alone.
        const bool ok = parse_command_line(static_cast<int>(c.args.size()), c.args.data(), line);
        // The capture is ended before the ASSERT below, which could otherwise leave it open for
        // the next test.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(ok);
        // EXPECT_STREQ treats two null pointers as equal and null as different from any text, so a
        // nullptr in the table demands that the option was not given.
        EXPECT_STREQ(line.find_pattern, c.find);
        EXPECT_STREQ(line.code_page, c.page);
        const std::string flags = c.flags;
        // Each flag is checked both ways: a letter missing from the row requires the flag to be
        // off.
        EXPECT_EQ(line.text, flags.find('t') != std::string::npos);
        EXPECT_EQ(line.ascii, flags.find('a') != std::string::npos);
        EXPECT_EQ(line.force, flags.find('f') != std::string::npos);
        EXPECT_EQ(line.help, flags.find('h') != std::string::npos);
        EXPECT_EQ(line.version, flags.find('v') != std::string::npos);
        // A wrong count must stop here, since the loop below indexes the operands by the expected
        // number.
        ASSERT_EQ(line.operand_count, static_cast<int>(c.operands.size()));
        for (size_t i = 0; i < c.operands.size(); ++i)
            EXPECT_STREQ(line.operands[i], c.operands[i]);
    }
}

// The whole of stderr is compared, because the usage differs by error: unknown options bring the
// plain usage, a missing pattern brings that of --find, and a missing code page name brings none.
// In -fz only z is named, since f is known. Control bytes of an argument are printed as question
// marks.
TEST(CommandLineParse, RefusesWhatNoOptionTakes) {
    const std::string usage = std::string(kPlainUsage) + "\n";
    const struct {
        std::vector<const char*> args;
        std::string error;
    } cases[] = {
        {{"--frobnicate", "f"}, "secview: unknown option: --frobnicate\n" + usage},
        {{"f", "-x"}, "secview: unknown option: -x\n" + usage},
        {{"-fz"}, "secview: unknown option: -z\n" + usage},
        {{"--force=yes", "f", "r"}, "secview: --force takes no argument\n" + usage},
        {{"f", "-C"}, "secview: -C needs a code page name, or list\n"},
        {{"f", "--codepage"}, "secview: --codepage needs a code page name, or list\n"},
        {{"f", "--find"},
         "secview: --find needs a pattern\n"
         "usage: secview --find PATTERN [--text [--ascii]] [--codepage NAME]\n"
         "               [--from OFFSET] [--to OFFSET] FILE\n"},
        {{"--find", "--text"},
         "secview: --find needs a pattern\n"
         "usage: secview --find PATTERN [--text [--ascii]] [--codepage NAME]\n"
         "               [--from OFFSET] [--to OFFSET] FILE\n"},
        {{"--\x1b]2;x\a"}, "secview: unknown option: --?]2;x?\n" + usage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        CommandLine line;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parse_command_line(static_cast<int>(c.args.size()), c.args.data(), line));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
    }
}

// These lines are well formed, so the parser takes them; plain_arguments_ok then judges whether
// the options and operands fit a run without --find. A file named like an option can be given as
// ./--text or after a double hyphen.
TEST(PlainCommandLine, RefusesTextAndMoreThanFileAndReport) {
    const std::string usage = std::string(kPlainUsage) + "\n";
    const struct {
        std::vector<const char*> args;
        std::string error;  // empty: the arguments run
    } cases[] = {
        {{}, ""},
        {{"f"}, ""},
        {{"f", "r"}, ""},
        {{"./--text", "r"}, ""},
        {{"f", "--text"}, "secview: --text goes with --find PATTERN only\n"},
        {{"--ascii", "f"}, ""},  // starts the screen in ASCII mode
        {{"f", "r", "--from", "0"}, "secview: --from goes with --find PATTERN only\n"},
        {{"--to=9", "f"}, "secview: --to goes with --find PATTERN only\n"},
        {{"--first", "2", "f"}, "secview: --first goes with batch mode (FILE REPORT) only\n"},
        {{"--last", "0x20"}, "secview: --last goes with batch mode (FILE REPORT) only\n"},
        {{"--first", "2", "--last", "3", "f", "r"}, ""},
        {{"f", "r", "x"}, "secview: x: more than FILE and REPORT\n" + usage},
        {{"f", "r", "a\nb\x7f"}, "secview: a?b?: more than FILE and REPORT\n" + usage},
        {{"f", "-C", "IBM037", "r", "--", "-x"},
         "secview: -x: more than FILE and REPORT\n" + usage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.empty() ? "runs" : c.error);
        CommandLine line;
        // The parse has to succeed first, which shows that any refusal below comes from the second
        // check.
        ASSERT_TRUE(parse_command_line(static_cast<int>(c.args.size()), c.args.data(), line));
        testing::internal::CaptureStderr();
        const bool ok = plain_arguments_ok(line);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.error.empty());
        EXPECT_EQ(err, c.error);
    }
}

}  // namespace
