/*
 * Runs the hex text helpers over small tables of inputs and compares the results exactly. The
 * digit tests fix which characters count as digits, and both conversions rest on the
 * upper-case-only rule, so a lower-case letter ends them. What was stored before the bad character
 * stays, which is why the tables list partial results too. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/hex_text.h"

TEST(HexDigitValue, BothCasesForTypedTextUpperCaseOnlyForTheConversions) {
    const struct {
        char ch;
        int either_case, upper_only;
    } cases[] = {
        {'0', 0, 0},
        {'9', 9, 9},
        {'A', 10, 10},
        {'F', 15, 15},
        {'a', 10, -1},
        {'f', 15, -1},
        {'G', -1, -1},
        {'g', -1, -1},
        {'/', -1, -1},
        {':', -1, -1},
        {'@', -1, -1},
        {'`', -1, -1},
        {' ', -1, -1},
        {'\0', -1, -1},
        {static_cast<char>(0xC1), -1, -1},  // a hex digit by class, no digit here
    };
    for (const auto& c : cases) {
        // Going through unsigned char prints C1h as 193; where char is signed, a direct cast to
        // int would print -63.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.ch)));
        EXPECT_EQ(hex_digit_value(c.ch), c.either_case);
        EXPECT_EQ(digit_value(c.ch), c.upper_only);
    }
}

TEST(HexToBytes, ConvertsPairsInTextOrderAndStopsAtTheFirstBadCharacter) {
    struct Case {
        const char* text;
        int count;
        int16_t result;
        std::vector<uint8_t> bytes;  // the destination afterwards (started as AAh)
    };
    const Case cases[] = {
        {"00FF", 4, -1, {0x00, 0xFF, 0xAA}},
        {"1A2B", 4, -1, {0x1A, 0x2B, 0xAA}},
        {"FFFFFFFF", 8, -1, {0xFF, 0xFF, 0xFF, 0xFF, 0xAA}},
        {"1a", 2, 0, {0x10, 0xAA}},    // lower case is no digit; the high half stays
        {"12G4", 4, 0, {0x12, 0xAA}},  // stops at G; the second byte untouched
        {"G1", 2, 0, {0xAA, 0xAA}},    // a bad first character stores nothing
        {":0", 2, 0, {0xAA}},          // between 9 and A
        {"@0", 2, 0, {0xAA}},
        {"", 0, -1, {0xAA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t dest[8];
        // An AAh left over marks a byte that was not written. For "00FF" the three bytes compared
        // are 00, FF and AA, so a write past the second byte would show.
        std::memset(dest, 0xAA, sizeof dest);
        EXPECT_EQ(hex_to_bytes(c.text, dest, c.count), c.result);
        EXPECT_EQ(std::vector<uint8_t>(dest, dest + c.bytes.size()), c.bytes);
    }
}

TEST(ParseSectorText, ReadsFourDigitsMostSignificantFirst) {
    struct Case {
        const char* text;
        int64_t sector;
    };
    const Case cases[] = {
        {"00FF", 255},    {"1A2B", 0x1A2B}, {"FFFF", 0xFFFF}, {"0000", 0},
        {"12G4", 0x1200}, {"1a2b", 0x1000},  // not upper-cased first: stops after the high nibble
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_sector_text(c.text), c.sector);
    }
}

TEST(SwapBytes, ExchangesTheTwoBytes) {
    uint16_t w = 0x1234;
    swap_bytes(&w);
    EXPECT_EQ(w, 0x3412);
}

TEST(UpcaseText, LowersOnlyTheLowerCaseClassByTwentyHex) {
    // E1h and FAh drop to C1h and DAh while their neighbours E0h and FBh stay, which pins both
    // ends of the upper range; '{' does the same just after 'z'.
    char text[] = "abc.dat:\\Z09z\xE1\xFA\xE0\xFB{";
    upcase_text(text, static_cast<int>(std::strlen(text)));
    EXPECT_EQ(std::string(text), "ABC.DAT:\\Z09Z\xC1\xDA\xE0\xFB{");
}

TEST(UpcaseText, TouchesNothingBeyondTheCount) {
    char text[] = "abcd";
    upcase_text(text, 2);
    EXPECT_STREQ(text, "ABcd");
}
