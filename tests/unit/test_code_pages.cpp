// EBCDIC code pages from the system's iconv: a few codes of each, with the
// character the screen shows for them and the code a typed character gets.
// Every expectation is first checked against iconv(1) itself, so the table
// below states what the system says, not what the program computes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/charset.h"
#include "platform/cp437.h"
#include "test_env.h"

namespace {

// What iconv(1) makes of the bytes: `printf` of them piped through iconv.
std::string iconv_tool(const std::string& from, const std::string& to, const std::string& bytes) {
    std::string escaped;
    char b[8];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "\\%03o", c);
        escaped += b;
    }
    const std::string command =
        "printf '" + escaped + "' | iconv -f " + from + " -t " + to + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "(no iconv)";
    std::string out;
    int ch;
    while ((ch = std::fgetc(pipe)) != EOF) out += static_cast<char>(ch);
    if (pclose(pipe) != 0) return "(iconv failed)";
    return out;
}

// The CP437 byte whose glyph is the one Unicode character of a UTF-8 text.
int cp437_byte_of(const std::string& utf8) {
    char32_t c = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    if (utf8.size() == 1) c = p[0];
    if (utf8.size() == 2) c = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    if (utf8.size() == 3) c = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    if (c >= 0x20 && c <= 0x7E) return static_cast<int>(c);
    for (int b = 0x80; b <= 0xFE; ++b)
        if (platform::cp437_glyph(static_cast<uint8_t>(b)) == c) return b;
    return -1;
}

struct Code {
    uint8_t code;
    const char* utf8;  // its character, as iconv(1) gives it
    bool on_screen;    // the character has a CP437 glyph
};

struct Page {
    const char* name;
    std::vector<Code> codes;
};

const Page kPages[] = {
    {"IBM037",
     {{0xBA, "[", true},
      {0xBB, "]", true},
      {0xB0, "^", true},
      {0xA1, "~", true},
      {0x4F, "|", true},
      {0xC1, "A", true},
      {0x4A, "\u00A2", true},     // cent sign, 9Bh
      {0x5F, "\u00AC", true},     // not sign, AAh
      {0x43, "\u00E4", true},     // a umlaut, 84h
      {0xAD, "\u00DD", false},    // Y acute: no CP437 glyph
      {0x6A, "\u00A6", false}}},  // broken bar
    {"IBM1047",
     {{0xAD, "[", true},
      {0xBD, "]", true},
      {0x5F, "^", true},
      {0xA1, "~", true},
      {0x4F, "|", true},
      {0xC0, "{", true},
      {0xD0, "}", true},
      {0xB0, "\u00AC", true},
      {0xBA, "\u00DD", false}}},
    {"IBM500",
     {{0x4A, "[", true},
      {0x5A, "]", true},
      {0x5F, "^", true},
      {0xBB, "|", true},
      {0x4F, "!", true},
      {0xB0, "\u00A2", true}}},
    {"IBM273",
     {{0x4A, "\u00C4", true},   // A umlaut, 8Eh
      {0x5A, "\u00DC", true},   // U umlaut, 9Ah
      {0x6A, "\u00F6", true},   // o umlaut, 94h
      {0xC0, "\u00E4", true},   // a umlaut, 84h
      {0xD0, "\u00FC", true},   // u umlaut, 81h
      {0xE0, "\u00D6", true},   // O umlaut, 99h
      {0xA1, "\u00DF", true},   // sharp s, E1h
      {0x7C, "\u00A7", false},  // section sign: no CP437 glyph
      {0xBB, "|", true}}},
};

class CodePages : public ::testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
};

TEST_F(CodePages, ShownAndTypedCharactersAgreeWithIconv) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.name);
        fresh_state();
        ASSERT_TRUE(choose_code_page(page.name));
        build_ebcdic_table();
        EXPECT_STREQ(charset.code_page, page.name);
        for (const Code& c : page.codes) {
            SCOPED_TRACE(testing::Message() << std::hex << int(c.code) << " " << c.utf8);
            // The system's own word on this code, both ways.
            ASSERT_EQ(iconv_tool(page.name, "UTF-8", std::string(1, char(c.code))), c.utf8);
            ASSERT_EQ(iconv_tool("UTF-8", page.name, c.utf8), std::string(1, char(c.code)));
            const int glyph = cp437_byte_of(c.utf8);
            ASSERT_EQ(glyph >= 0, c.on_screen);

            charset.char_mode = CharMode::Ebcdic;
            const uint8_t shown = shown_char(c.code);
            if (!c.on_screen) {
                EXPECT_EQ(shown, ' ') << "a character the screen lacks shows as a blank";
                continue;
            }
            EXPECT_EQ(shown, glyph);
            uint8_t typed = 0;
            EXPECT_TRUE(ebcdic_code(static_cast<uint8_t>(glyph), &typed));
            EXPECT_EQ(typed, c.code);
        }
    }
}

TEST_F(CodePages, ControlsShowAsBlanksAndHaveNoTypedCode) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.name);
        fresh_state();
        ASSERT_TRUE(choose_code_page(page.name));
        build_ebcdic_table();
        // 00h-3Fh are controls in every EBCDIC page, 40h the blank.
        for (int code = 0; code < 0x40; ++code) EXPECT_EQ(shown_char(uint8_t(code)), ' ') << code;
        uint8_t typed = 0;
        EXPECT_TRUE(ebcdic_code(' ', &typed));
        EXPECT_EQ(typed, 0x40);
        // Characters no EBCDIC page has: a box line, a control key byte.
        for (uint8_t ch : {uint8_t{0xB3}, uint8_t{0xDB}, uint8_t{0x07}, uint8_t{0x7F}}) {
            typed = 0x77;
            EXPECT_FALSE(ebcdic_code(ch, &typed)) << int(ch);
            uint8_t byte = ch;
            to_ebcdic(&byte, 1);
            EXPECT_EQ(byte, ch) << "a byte without a code keeps its value";
        }
    }
}

TEST_F(CodePages, UnknownAndNonEbcdicNamesAreRefusedAndChangeNothing) {
    for (const char* name : {"IBM9999", "", "UTF-8", "ISO-8859-1", "list"}) {
        SCOPED_TRACE(name);
        fresh_state();
        EXPECT_FALSE(choose_code_page(name));
        EXPECT_STREQ(charset.code_page, "");
        build_ebcdic_table();
        uint8_t typed = 0x77;
        EXPECT_TRUE(ebcdic_code('A', &typed));
        EXPECT_EQ(typed, 0xC1) << "the built-in table";
        EXPECT_FALSE(ebcdic_code('[', &typed)) << "the built-in table has no [";
    }
}

}  // namespace
