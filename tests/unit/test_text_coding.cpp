// Text between characters and bytes: UTF-8 decoded (bad bytes as '?') and
// encoded, text coded through real iconv code pages as a whole, each code
// page's own characters, the file name's field in characters, and the find
// text as characters. The expected codes are iconv(1)'s.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/reset.h"
#include "find/find_pattern.h"
#include "model/charset.h"
#include "model/names.h"
#include "platform/codepage.h"
#include "screen/text_chars.h"

namespace {

// Decodes a whole text for the cases below. The byte length is passed, so no terminator is needed,
// and the result is cut to the count decode_utf8 returns. The buffer holds 512 characters, which
// bounds the texts a case may use.
std::u32string chars_of(const std::string& utf8) {
    char32_t out[512];
    const int n = decode_utf8(utf8.data(), utf8.size(), out, 512);
    return std::u32string(out, out + n);
}

// Asks for the page's 256 characters only to learn whether the page can be had; the characters
// themselves are dropped. Tests use it to skip instead of failing where the system's iconv lacks a
// page.
bool have_page(const char* name) {
    char32_t chars[256];
    return platform::code_page_chars(name, chars);
}

TEST(Utf8Text, DecodesValidCharactersAndMarksEveryBadByte) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string chars;
    } cases[] = {
        {"ASCII", "ab.bin", U"ab.bin"},
        {"two and three bytes",
         "gr\xc3\xb6\xc3\x9f"
         "e\xe2\x82\xac",
         U"größe€"},
        {"four bytes", "\xf0\x9f\x98\x80", U"\U0001F600"},
        {"a stray continuation",
         "a\x80"
         "b",
         U"a?b"},
        {"a byte UTF-8 never uses", "\xff\xfe", U"??"},
        {"a cut sequence at the end", "a\xc3", U"a?"},
        {"a cut sequence before ASCII",
         "\xe2\x82"
         "x",
         U"??x"},
        {"an overlong slash", "\xc0\xaf", U"??"},
        {"an overlong three-byte form", "\xe0\x80\xaf", U"???"},
        {"a surrogate", "\xed\xa0\x80", U"???"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", U"????"},
        {"a control stays itself", "a\x1b[2J", U"a\x1b[2J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chars_of(c.bytes), c.chars);
    }
}

// A length of 0 means that no well-formed character starts at the first byte. The rows sit on the
// edges of the valid ranges: F4 8F BF BF is the last code point, and F4 90 80 80 is already beyond
// it.
TEST(Utf8Text, OneCharacterAtATimeWithItsLength) {
    const struct {
        std::string bytes;
        size_t length;
        char32_t c;
    } cases[] = {
        {"A", 1, U'A'},
        {"\x7F", 1, 0x7F},
        {"\xC3\xA9", 2, 0xE9},
        {"\xC2\x85", 2, 0x85},  // a C1 control is well-formed UTF-8
        {"\xE2\x82\xAC", 3, 0x20AC},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\x80", 0, 0},              // a stray continuation
        {"\xC0\x81", 0, 0},          // overlong
        {"\xE0\x80\x81", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\xE2\x82", 0, 0},      // cut short
        {"\xE2\x28\xAC", 0, 0},  // no continuation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        char32_t got = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(utf8_char_length(p, c.bytes.size(), got), c.length);
        // On a refusal only the length is checked; the output character has no promised value
        // here.
        if (c.length > 0) {
            EXPECT_EQ(got, c.c);
        }
        // The decoder and the printable copy read the same characters: a
        // character the decoder keeps, the copy keeps whole unless it is a
        // control (each of its bytes a '?'), and a byte the decoder marks, the
        // copy marks too.
        char32_t decoded[8];
        const int n = decode_utf8(c.bytes.data(), c.bytes.size(), decoded, 8);
        char shown[16];
        printable_text(c.bytes.c_str(), shown, sizeof shown, true);
        // DEL and the C1 range 80h to 9Fh count as controls along with the codes below 20h. The
        // length test keeps the malformed rows out, since their expected character of 0 would
        // otherwise look like a control.
        const bool control = c.length > 0 && (c.c < 0x20 || (c.c >= 0x7F && c.c < 0xA0));
        if (c.length == c.bytes.size()) {
            EXPECT_EQ(n, 1);
            EXPECT_EQ(std::string(shown), control ? std::string(c.bytes.size(), '?') : c.bytes);
        } else {
            // Only the first position is compared, since what follows differs by row: in E2 28 AC
            // the second byte is an ordinary "(".
            EXPECT_EQ(decoded[0], U'?');
            EXPECT_EQ(shown[0], '?');
        }
    }
}

TEST(Utf8Text, EncodesWhatItDecodesAndRefusesWhatDoesNotFit) {
    for (const std::string text : {"größe.bin", "Øre-straße", "\xf0\x9f\x98\x80", "€¦Þ"}) {
        const std::u32string chars = chars_of(text);
        char out[64];
        // The returned count is in bytes and leaves out the NUL, which the next check relies on to
        // end the string.
        EXPECT_EQ(encode_utf8(chars.data(), int(chars.size()), out, sizeof out), int(text.size()));
        EXPECT_EQ(std::string(out), text);
    }
    const std::u32string chars = U"größe";
    char small[7];  // seven bytes and the NUL do not fit in seven
    EXPECT_EQ(encode_utf8(chars.data(), 5, small, sizeof small), -1);
    // A surrogate has no UTF-8 form. Eight bytes are ample for one character, so the refusal here
    // can't come from lack of room.
    const char32_t surrogate = 0xD800;
    char out[8];
    EXPECT_EQ(encode_utf8(&surrogate, 1, out, sizeof out), -1);
}

TEST(Utf8Text, StandInsAreThePcBytesOrAQuestionMark) {
    EXPECT_EQ(stand_in_byte(U'A'), 'A');
    EXPECT_EQ(stand_in_byte(U'Ä'), 0x8E);
    EXPECT_EQ(stand_in_byte(U'ß'), 0xE1);
    EXPECT_EQ(stand_in_byte(U'Ø'), '?');
    EXPECT_EQ(stand_in_byte(U'€'), '?');
    EXPECT_EQ(stand_in_byte(0x1B), 0x1B);  // shown as its PC glyph, never sent
}

// The index of a refused character counts characters from 0, so "a€b" in IBM037 reports 1. For
// refused rows only that index is compared, not the codes listed.
TEST(CodePageCoding, CodesWholeTextsThroughIconv) {
    struct Case {
        const char* page;
        const char* text;
        std::vector<uint8_t> codes;  // iconv(1)'s
        int lacking;                 // index of the character without a code, -1 none
    } cases[] = {
        {"IBM273", "Straße", {0xE2, 0xA3, 0x99, 0x81, 0xA1, 0x85}, -1},
        {"IBM273", "Ärger", {0x4A, 0x99, 0x87, 0x85, 0x99}, -1},
        {"IBM273", "äöüÄÖÜ", {0xC0, 0x6A, 0xD0, 0x4A, 0xE0, 0x5A}, -1},
        {"IBM1142", "Øre", {0x7C, 0x99, 0x85}, -1},
        {"IBM1142", "øÆ€", {0x6A, 0x7B, 0x5A}, -1},
        {"IBM277", "ØÅ", {0x7C, 0x5B}, -1},
        {"IBM1047", "[]^", {0xAD, 0xBD, 0x5F}, -1},
        {"IBM037", "ÞÐÝ¦", {0xAE, 0xAC, 0xAD, 0x6A}, -1},
        {"IBM037", "a€b", {0x81}, 1},
        {"IBM273", "€", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.text);
        // GTEST_SKIP returns from the test, so the first missing page also ends the rows after it.
        if (!have_page(c.page)) GTEST_SKIP() << "no " << c.page << " in this system's iconv";
        const std::u32string text = chars_of(c.text);
        uint8_t out[32];
        // Both outputs start at -9, which is neither an index nor one of the negative results, so
        // a value left unset can't pass for an answer.
        int length = -9, lacking = -9;
        const bool ok = platform::code_page_encode(c.page, text.data(), int(text.size()), out,
                                                   sizeof out, &length, &lacking);
        EXPECT_EQ(ok, c.lacking < 0);
        if (!ok) {
            EXPECT_EQ(lacking, c.lacking);
        } else {
            EXPECT_EQ(std::vector<uint8_t>(out, out + length), c.codes);
        }
    }
}

// Two failures that name no character are told apart by the same output: -1 when the codes don't
// fit, -2 when the page is unknown.
TEST(CodePageCoding, TooLongAndUnknownPagesAreTold) {
    if (!have_page("IBM037")) GTEST_SKIP() << "no IBM037 in this system's iconv";
    const std::u32string text = U"abcdef";
    uint8_t out[4];
    int length = 0, lacking = 0;
    EXPECT_FALSE(platform::code_page_encode("IBM037", text.data(), 6, out, 4, &length, &lacking));
    EXPECT_EQ(lacking, -1);
    // The buffer is too small for this call as well, yet the unknown page is what gets reported.
    EXPECT_FALSE(
        platform::code_page_encode("NO-SUCH-PAGE", text.data(), 6, out, 4, &length, &lacking));
    EXPECT_EQ(lacking, -2);
}

// The table is indexed by the code, and 0 marks a code with no character to show. A blank is a
// character of its own, so 40h gives U' ' and not 0.
TEST(CodePageCoding, EachCodeHasTheCodePagesOwnCharacterAndControlsNone) {
    struct Case {
        const char* page;
        uint8_t code;
        char32_t c;
    } cases[] = {
        {"IBM1142", 0x7C, U'Ø'}, {"IBM1142", 0x6A, U'ø'}, {"IBM1142", 0x5A, U'€'},
        {"IBM277", 0x7C, U'Ø'},  {"IBM037", 0xAE, U'Þ'},  {"IBM037", 0x9F, U'¤'},
        {"IBM273", 0xA1, U'ß'},  {"IBM1047", 0x40, U' '}, {"IBM1047", 0x00, 0},
        {"IBM037", 0x25, 0},  // LF
        {"IBM037", 0x20, 0},  // a C1 control
        {"IBM037", 0xCA, 0},  // the soft hyphen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.code));
        char32_t chars[256];
        if (!platform::code_page_chars(c.page, chars)) GTEST_SKIP() << "no " << c.page;
        EXPECT_EQ(chars[c.code], c.c);
    }
}

TEST(CodePageCoding, ArgumentsAreDecodedInTheLocalesCharset) {
    // The value is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // the pointer is only tested for null, to tell an unset variable from an empty one.
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    // LC_ALL outranks the other locale variables, so the result doesn't depend on the user's
    // environment. The checks below are EXPECTs, which carry on after a failure, so the old value
    // is put back either way.
    setenv("LC_ALL", "C.UTF-8", 1);
    char32_t out[16];
    // Seven bytes give six characters, as ß takes two bytes.
    EXPECT_EQ(platform::decode_locale_text("Straße", out, 16), 6);
    EXPECT_EQ(std::u32string(out, out + 6), U"Straße");
    // Unlike decode_utf8, a bad byte refuses the whole text instead of becoming '?'. A text longer
    // than the room is refused too, not cut.
    EXPECT_EQ(platform::decode_locale_text("a\xff", out, 16), -1);
    EXPECT_EQ(platform::decode_locale_text("abcdef", out, 3), -1);
    if (old) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

// A name over 37 characters loses its start: '<' takes the first place and the last 36 characters
// follow. The 38-character row therefore drops its "ö" and one x, leaving 1 + 29 + 7. Lengths
// count characters, not bytes.
TEST(NameField, AUtf8NameShowsAsItsCharactersCutAtWholeOnes) {
    struct Case {
        const char* what;
        std::string name;
        std::u32string field;  // its 37 characters, trailing blanks left out
    } cases[] = {
        {"short", "größe.bin", U"größe.bin"},
        {"a bad byte",
         "gr\xf6"
         "sse.bin",
         U"gr?sse.bin"},
        {"37 characters fit", std::string(30, 'x') + "äöüäöüä",
         std::u32string(30, U'x') + U"äöüäöüä"},
        {"38 are cut", "ö" + std::string(30, 'x') + "äöüäöüä",
         U"<" + std::u32string(29, U'x') + U"äöüäöüä"},
        {"a long name of long characters", "dir/" + std::string(200, 'a') + "/€€€€€€€€€€.dat",
         U"<" + std::u32string(21, U'a') + U"/€€€€€€€€€€.dat"},
        {"a long name whose kept end starts inside a character",
         [] {
             // The fill constructor of std::string repeats a single byte, so a three-byte
             // character is appended in a loop: 60 characters in 180 bytes.
             std::string s;
             for (int i = 0; i < 60; ++i) s += "€";
             return s;
         }(),
         U"<" + std::u32string(36, U'€')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The field has no terminator, so the string is built from all 37 places before its
        // padding is stripped.
        char32_t field[37];
        name_to_chars(c.name.c_str(), field);
        std::u32string got(field, field + 37);
        while (!got.empty() && got.back() == U' ') got.pop_back();
        EXPECT_EQ(got, c.field);
    }
}

// The chosen code page is shared state, so it is reset before and after each test to keep one
// test's page out of the next.
struct TextPattern : testing::Test {
    void SetUp() override { reset_all_state(); }
    void TearDown() override { reset_all_state(); }
};

// Trailing blanks are not part of the pattern: "Ärger   " gives five codes, and blanks alone give
// Empty. A chosen page names the character it lacks, while the built-in table refuses with 0 in
// its place.
TEST_F(TextPattern, CharactersAreCodedThroughTheCodePageOrTheirPcBytes) {
    constexpr CharMode A = CharMode::Ascii, E = CharMode::Ebcdic;
    struct Case {
        const char* page;  // "" for the built-in table
        CharMode mode;
        const char* text;
        PatternStatus status;
        std::vector<uint8_t> codes;
        char32_t lacking;
    } cases[] = {
        {"IBM273", E, "Ärger   ", PatternStatus::Ok, {0x4A, 0x99, 0x87, 0x85, 0x99}, 0},
        {"IBM1142", E, "Øre", PatternStatus::Ok, {0x7C, 0x99, 0x85}, 0},
        {"IBM037", E, "a€", PatternStatus::NoCode, {}, U'€'},
        {"IBM037", A, "é", PatternStatus::Ok, {0x82}, 0},  // ASCII mode: the PC byte
        {"", E, "AB", PatternStatus::Ok, {0xC1, 0xC2}, 0},
        {"", E, "ä", PatternStatus::NoCode, {}, 0},
        {"", E, "Ø", PatternStatus::NoCode, {}, 0},
        {"IBM273", E, "   ", PatternStatus::Empty, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + static_cast<char>(c.mode) + " " + c.text);
        // The fixture resets once per test, but this loop changes pages within one. Without this
        // reset a row for the built-in table would still run with the page of an earlier row.
        reset_all_state();
        if (*c.page && !choose_code_page(c.page)) GTEST_SKIP() << "no " << c.page;
        build_ebcdic_table();
        const std::u32string text = chars_of(c.text);
        FindPattern p;
        // Starts at 1 so that the expected 0 shows the parser really wrote it.
        char32_t lacking = 1;
        EXPECT_EQ(parse_text_chars(text.data(), int(text.size()), c.mode, p, &lacking), c.status);
        EXPECT_EQ(lacking, c.lacking);
        if (c.status == PatternStatus::Ok) {
            EXPECT_EQ(std::vector<uint8_t>(p.value, p.value + p.length), c.codes);
        }
    }
}

TEST_F(TextPattern, TheRefusalNamesTheCharacterAndTheCodePage) {
    if (!choose_code_page("IBM037")) GTEST_SKIP() << "no IBM037";
    char text[96];
    // The character goes in as a code point and must come out as UTF-8 within the message.
    no_code_text(U'€', CharMode::Ebcdic, text, sizeof text);
    EXPECT_STREQ(text, "No code for € in IBM037");
}

}  // namespace
