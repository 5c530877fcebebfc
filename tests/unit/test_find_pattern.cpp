// Parsing of search patterns: hex bytes with blanks and wildcards, and text
// coded through the character mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "find/find_pattern.h"
#include "test_env.h"

namespace {

// Checks how search text becomes pairs of value and mask bytes, and which texts are refused with
// which status. The helpers hex() and text() run a parser and copy the first length bytes of both
// arrays into vectors, which gtest can compare and print. Set bits in a mask are those that must
// match.
class FindPatternParse : public ::testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
};

struct Parsed {
    PatternStatus status;
    std::vector<uint8_t> value, mask;
};

// The parser gets the text with its length, not up to a terminator. p.length is read even after a
// refusal, so it must hold a valid count then too.
Parsed hex(const std::string& text) {
    FindPattern p;
    Parsed r{parse_hex_pattern(text.data(), static_cast<int>(text.size()), p), {}, {}};
    r.value.assign(p.value, p.value + p.length);
    r.mask.assign(p.mask, p.mask + p.length);
    return r;
}

Parsed text(const std::string& t, CharMode mode) {
    FindPattern p;
    Parsed r{parse_text_pattern(t.data(), static_cast<int>(t.size()), mode, p), {}, {}};
    r.value.assign(p.value, p.value + p.length);
    r.mask.assign(p.mask, p.mask + p.length);
    return r;
}

using Bytes = std::vector<uint8_t>;

TEST_F(FindPatternParse, HexBytesBlanksAndWildcards) {
    // Bits left open by ? are 0 in both value and mask: "F?" gives F0 and F0, "?A" gives 0A and
    // 0F. Blanks between bytes are optional and may repeat.
    const struct {
        const char* text;
        Bytes value, mask;
    } cases[] = {
        {"C1", {0xC1}, {0xFF}},
        {"c1f0", {0xC1, 0xF0}, {0xFF, 0xFF}},
        {"C1 ?? F?", {0xC1, 0x00, 0xF0}, {0xFF, 0x00, 0xF0}},
        {"?A", {0x0A}, {0x0F}},
        {"  00   ff  ", {0x00, 0xFF}, {0xFF, 0xFF}},
        {"C1C2 C3", {0xC1, 0xC2, 0xC3}, {0xFF, 0xFF, 0xFF}},
        {"??", {0x00}, {0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed r = hex(c.text);
        EXPECT_EQ(r.status, PatternStatus::Ok);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.mask, c.mask);
    }
}

TEST_F(FindPatternParse, HexRefusals) {
    // A blank may not split a byte: "C 1" is refused although it has two digits, and "C1 2"
    // because its last digit has no partner.
    const struct {
        const char* text;
        PatternStatus status;
    } cases[] = {
        {"", PatternStatus::Empty},          {"    ", PatternStatus::Empty},
        {"C", PatternStatus::BadHex},        {"C1 2", PatternStatus::BadHex},
        {"C 1", PatternStatus::BadHex},      {"G1", PatternStatus::BadHex},
        {"C1,C2", PatternStatus::BadHex},    {"*1", PatternStatus::BadHex},
        {"\xC1\xC2", PatternStatus::BadHex},  // bytes that the field's classes call digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hex(c.text).status, c.status);
    }
}

TEST_F(FindPatternParse, HexLengthLimit) {
    std::string longest;
    // The limit counts bytes, not characters: the longest text has twice FIND_MAX_PATTERN digits,
    // and one byte more is refused instead of cut off.
    for (int i = 0; i < FIND_MAX_PATTERN; ++i) longest += "AB";
    EXPECT_EQ(hex(longest).status, PatternStatus::Ok);
    EXPECT_EQ(hex(longest).value.size(), static_cast<size_t>(FIND_MAX_PATTERN));
    EXPECT_EQ(hex(longest + " CD").status, PatternStatus::TooLong);
}

TEST_F(FindPatternParse, TextThroughTheCharacterMode) {
    constexpr CharMode A = CharMode::Ascii, E = CharMode::Ebcdic;
    // Blanks at the end are dropped, so "HI   " gives two bytes and a text of blanks is empty. A
    // blank inside counts and is coded, as 40 in "AB 1" for EBCDIC. [ is a plain byte in ASCII but
    // has no code in the EBCDIC table.
    const struct {
        const char* text;
        CharMode mode;
        PatternStatus status;
        Bytes value;
    } cases[] = {
        {"AB 1", A, PatternStatus::Ok, {'A', 'B', ' ', '1'}},
        {"AB 1", E, PatternStatus::Ok, {0xC1, 0xC2, 0x40, 0xF1}},
        {"a{", E, PatternStatus::Ok, {0x81, 0xC0}},
        {"[x]", A, PatternStatus::Ok, {'[', 'x', ']'}},
        {"a[", E, PatternStatus::NoCode, {}},
        {"HI   ", E, PatternStatus::Ok, {0xC8, 0xC9}},  // a field's filling blanks
        {"   ", A, PatternStatus::Empty, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + static_cast<char>(c.mode));
        const Parsed r = text(c.text, c.mode);
        EXPECT_EQ(r.status, c.status);
        // After a refusal the status alone is checked; the bytes then carry no promise.
        if (c.status == PatternStatus::Ok) {
            EXPECT_EQ(r.value, c.value);
            EXPECT_EQ(r.mask, Bytes(c.value.size(), 0xFF));
        }
    }
}

TEST_F(FindPatternParse, EveryRefusalHasAMessageThatFitsTheMessageArea) {
    // Ok is left out because it is not a refusal.
    for (PatternStatus s : {PatternStatus::Empty, PatternStatus::BadHex, PatternStatus::TooLong,
                            PatternStatus::NoCode}) {
        const char* message = pattern_status_text(s);
        EXPECT_GT(std::strlen(message), 0u);
        EXPECT_LE(std::strlen(message), 27u) << message;
    }
}

}  // namespace
