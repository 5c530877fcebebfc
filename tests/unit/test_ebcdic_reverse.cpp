// ASCII to EBCDIC by the reverse search of the display table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "model/charset.h"
#include "test_env.h"

namespace {

// Checks to_ebcdic() against charset.ebcdic_to_ascii: a character in the table must come back to
// its code, one outside it gives 0x00, and no byte beyond the count changes. The table is shared
// state, so fresh_state() runs before each test.
class ToEbcdic : public ::testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
};

uint8_t convert(uint8_t c) {
    to_ebcdic(&c, 1);
    return c;
}

TEST_F(ToEbcdic, EveryCharacterOfTheTableGoesBackToItsCode) {
    int characters = 0;
    for (int code = 0; code < 256; ++code) {
        const uint8_t ch = charset.ebcdic_to_ascii[code];
        // Many codes show as a blank (256 - 90 = 166), so a blank cannot lead back to each of
        // them; the next test fixes its answer as 0x40.
        if (ch == ' ') continue;
        SCOPED_TRACE(code);
        EXPECT_EQ(convert(ch), code);
        ++characters;
    }
    EXPECT_EQ(characters, 90);  // every character the table defines besides the blank
}

// A character the table lacks has no code and keeps its value: none becomes
// 00h, which nobody typed.
TEST_F(ToEbcdic, CharactersWithoutACode) {
    const struct {
        uint8_t ascii;
        bool has_code;
        uint8_t ebcdic;
    } cases[] = {
        {' ', true, 0x40},   {'A', true, 0xC1},   {'a', true, 0x81},   {'0', true, 0xF0},
        {'{', true, 0xC0},   {'\\', true, 0xE0},  {'[', false, '['},   {']', false, ']'},
        {'^', false, '^'},   {'~', false, '~'},   {0x00, false, 0x00}, {0x7F, false, 0x7F},
        {0x80, false, 0x80}, {0xC1, false, 0xC1}, {0xFF, false, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ascii));
        uint8_t code = 0x77;
        EXPECT_EQ(ebcdic_code(c.ascii, &code), c.has_code);
        if (c.has_code) {
            EXPECT_EQ(code, c.ebcdic);
        }
        EXPECT_EQ(convert(c.ascii), c.ebcdic);
    }
}

TEST_F(ToEbcdic, ConvertsExactlyCountBytesInPlace) {
    uint8_t bytes[] = {'H', 'I', ' ', '1', 'x'};
    to_ebcdic(bytes, 4);
    // The x lies just past the count of 4 and stays ASCII.
    const uint8_t expected[] = {0xC8, 0xC9, 0x40, 0xF1, 'x'};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
    to_ebcdic(bytes, 0);
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
}

}  // namespace
