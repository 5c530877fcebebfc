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

TEST_F(ToEbcdic, CharactersWithoutACode) {
    const struct {
        uint8_t ascii, ebcdic;
    } cases[] = {
        {' ', 0x40},  {'A', 0xC1},  {'a', 0x81},  {'0', 0xF0},  {'{', 0xC0},
        {'\\', 0xE0}, {'[', 0x00},  {']', 0x00},  {'^', 0x00},  {'~', 0x00},
        {0x00, 0x00}, {0x7F, 0x00}, {0x80, 0x00}, {0xC1, 0x00}, {0xFF, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ascii));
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
