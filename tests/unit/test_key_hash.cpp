// The key hash from a key typed in hex to its home sector, and the packing of
// hex characters into bytes from the right.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "keyed/keyed_lookup.h"

namespace {

struct HashCase {
    const char* name;
    int16_t buckets;
    const char* key;
    int16_t sector;
};

TEST(KeyHash, GivesTheHomeSector) {
    const HashCase cases[] = {
        {"four bytes: fold 444Ch = 17484, 84 + 1", 100, "12345678", 85},
        {"three bytes, the first alone: fold CD44h = 52548, 48 + 1", 100, "ABCDEF", 49},
        {"lower case hashes like upper case", 100, "abcdef", 49},
        {"mixed case", 100, "aBcDeF", 49},
        {"one byte stands in the low half: 00FFh = 255", 100, "FF", 56},
        {"an empty key folds to 0", 100, "", 1},
        {"one bucket sends every key to sector 1", 1, "12345678", 1},
        {"no buckets gives sector 1", 0, "12345678", 1},
        {"FFFFh acts as one bucket", -1, "ABCDEF", 1},
        {"a negative count uses its magnitude", -100, "12345678", 85},
        {"8000h is 32768 buckets", INT16_MIN, "12345678", 17485},
        // XOR of the words 0102h, 0304h ... 1314h is 0216h = 534.
        {"twenty bytes fill the hash's arrays", 1000, "0102030405060708090A0B0C0D0E0F1011121314",
         535},
    };
    for (const HashCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key_hash(c.buckets, c.key), c.sector);
    }
}

TEST(KeyHash, AnOddNumberOfCharactersGivesMinusOne) {
    for (const char* key : {"1", "123", "ABCDE", "0123456789ABCDEF012"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(key_hash(100, key), -1);
    }
}

TEST(KeyHash, StaysWithinTheBuckets) {
    // Every two-byte key against a small and a large bucket count.
    char text[5];
    for (int16_t m : {int16_t{7}, int16_t{40}, int16_t{32767}}) {
        for (unsigned v = 0; v <= 0xFFFF; v += 97) {
            std::snprintf(text, sizeof text, "%04X", v);
            const int16_t sector = key_hash(m, text);
            ASSERT_EQ(sector, static_cast<int16_t>(v % static_cast<unsigned>(m) + 1)) << text;
        }
    }
}

TEST(PackHexRight, PacksPairsIntoTheLastBytes) {
    struct Case {
        const char* name;
        const char* source;
        int chars;
        int bytes;
        std::vector<uint8_t> expected;
    };
    // Characters already lowered to their digit values, as the hash passes them.
    const Case cases[] = {
        {"pairs fill the bytes", "\x01\x02\x03\x04", 4, 2, {0x12, 0x34}},
        {"bytes in front are zero", "\x0A\x0B", 2, 3, {0x00, 0x00, 0xAB}},
        {"only the low four bits count", "1234", 4, 2, {0x12, 0x34}},
        {"an odd count stands at the right", "\x0A\x0B\x0C", 3, 2, {0x0A, 0xBC}},
        {"leading characters that do not fit are dropped", "123456", 6, 2, {0x34, 0x56}},
        {"no characters: all zero", "", 0, 3, {0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> dest(c.expected.size() + 1, 0xEE);  // a guard byte after
        pack_hex_right(c.source, dest.data(), c.chars, c.bytes);
        EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.end() - 1), c.expected);
        EXPECT_EQ(dest.back(), 0xEE) << "wrote past the destination";
    }
}

}  // namespace
