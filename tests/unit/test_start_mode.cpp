// The start mode: the guess from a file's first bytes, SECVIEW_MODE and
// --ascii, and the hint for a character the built-in EBCDIC table lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/start_mode.h"
#include "model/char_mode_guess.h"
#include "model/no_code_hint.h"
#include "scoped_state.h"
#include "test_env.h"

namespace {

// Runs tables of cases through the guess from raw bytes and the choice from option and
// environment, then checks the hint with single strings. The guess takes a byte buffer and returns
// mode and scores together, while take_start_mode returns a status and leaves the mode in the
// global start_mode, so each of its cases begins with fresh_state(). bytes_of makes such a buffer
// from a literal.
std::vector<uint8_t> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

// "CUSTOMER 1001 ABERNATHY" as EBCDIC, with 40h blanks.
std::vector<uint8_t> ebcdic_record() {
    return {0xC3, 0xE4, 0xE2, 0xE3, 0xD6, 0xD4, 0xC5, 0xD9, 0x40, 0xF1, 0xF0, 0xF0,
            0xF1, 0x40, 0xC1, 0xC2, 0xC5, 0xD9, 0xD5, 0xC1, 0xE3, 0xC8, 0xE8};
}

TEST(CharModeGuess, LettersBlanksAndLineEndsDecide) {
    // The 16 identification bytes of an ELF file, to which the loop adds three names run together
    // without their ending zeros.
    std::vector<uint8_t> elf = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const char* s : {"/lib64/ld-linux-x86-64.so.2", "GLIBC_2.34", "libc.so.6"})
        for (const char* p = s; *p; ++p) elf.push_back(static_cast<uint8_t>(*p));
    std::vector<uint8_t> packed(64, 0x0C);  // packed decimal signs: neither
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        CharMode mode;
    } cases[] = {
        {"text with line ends", bytes_of("Name: Weiss\r\nCity: Berlin\r\n"), CharMode::Ascii},
        {"EBCDIC records", ebcdic_record(), CharMode::Ebcdic},
        {"an ELF file's names", elf, CharMode::Ascii},
        {"nothing", {}, CharMode::Ebcdic},
        {"zeros", std::vector<uint8_t>(512, 0), CharMode::Ebcdic},
        {"neither: a tie stays EBCDIC", packed, CharMode::Ebcdic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For the empty case the length is 0 and data() may be null.
        const CharModeGuess g = guess_char_mode(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(g.mode, c.mode) << "ascii " << g.ascii << ", ebcdic " << g.ebcdic;
    }
    const std::vector<uint8_t> e = ebcdic_record();
    const CharModeGuess g = guess_char_mode(e.data(), static_cast<int>(e.size()));
    // 8 letters, a blank, 4 digits, a blank and 9 letters: 8 + 1 + 4 + 1 + 9 = 23.
    EXPECT_EQ(g.ebcdic, 23) << "every byte is an EBCDIC letter, digit or blank";
}

TEST(StartMode, AsciiOptionAndTheEnvironment) {
    const struct {
        // Values count in lower case, so "ASCII" is refused, and an empty one acts like an unset
        // one.
        const char* env;  // null: unset
        // The option wins over the variable: "ebcdic" together with it gives Ascii.
        bool ascii_option;
        // -1 comes without a message; 2 comes with one and leaves the mode at Ebcdic.
        int status;
        StartMode mode;
    } cases[] = {
        {nullptr, false, -1, StartMode::Ebcdic}, {nullptr, true, -1, StartMode::Ascii},
        {"ascii", false, -1, StartMode::Ascii},  {"ebcdic", false, -1, StartMode::Ebcdic},
        {"auto", false, -1, StartMode::Auto},    {"ebcdic", true, -1, StartMode::Ascii},
        {"", false, -1, StartMode::Ebcdic},      {"ASCII", false, 2, StartMode::Ebcdic},
        {"latin1", false, 2, StartMode::Ebcdic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env ? c.env : "(unset)");
        fresh_state();
        ScopedVariable mode("SECVIEW_MODE", c.env ? c.env : "");
        // Unset and empty are separate cases, but the helper is given a string, so the variable is
        // removed afterwards.
        if (!c.env) unsetenv("SECVIEW_MODE");
        testing::internal::CaptureStderr();
        EXPECT_EQ(take_start_mode(c.ascii_option), c.status);
        // gtest allows one stderr capture at a time, so each round has to end its own before the
        // next starts.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(start_mode.mode, c.mode);
        EXPECT_EQ(err.empty(), c.status < 0) << err;
    }
}

TEST(NoCodeHint, NamesTheCharacterAndTheWayToACodePage) {
    fresh_state();
    const std::u32string weiss = U"Wei\u00DF  ";
    EXPECT_EQ(built_in_lacking(weiss.data(), static_cast<int>(weiss.size())), U'\u00DF');
    const std::u32string plain = U"KLAUS 1033";
    // 0 means that no character of the text lacks a code.
    EXPECT_EQ(built_in_lacking(plain.data(), static_cast<int>(plain.size())), 0u);
    const std::u32string euro = U"5\u20AC";
    EXPECT_EQ(built_in_lacking(euro.data(), static_cast<int>(euro.size())), U'\u20AC')
        << "a character the PC set lacks too";
    char text[128];
    built_in_no_code_text(U'\u00DF', text, sizeof text);
    EXPECT_STREQ(text,
                 "No code for \u00DF in the built-in table; --codepage list shows the national "
                 "pages");
}

}  // namespace
