// The inspector's entries: the words where a value cannot be formed, the
// decimal fields' text, the offset's parts and the text lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "inspect/inspect_values.h"

namespace {

// Gives the inspector short byte arrays and compares the text of the entries it fills in. Built
// supplies a small character table with the EBCDIC digits, A to I, a full stop and one letter
// beyond ASCII, and blanks elsewhere. The inspect helper joins bytes, available count, offset and
// table into one call, and value picks an entry's text from the report. The tests lower the
// available count to reach the words that stand in for a value.
struct Built {
    uint8_t table[256];
    Built() {
        for (int i = 0; i < 256; ++i) table[i] = ' ';
        for (int d = 0; d < 10; ++d) table[0xF0 + d] = static_cast<uint8_t>('0' + d);
        for (int l = 0; l < 9; ++l) table[0xC1 + l] = static_cast<uint8_t>('A' + l);
        table[0x4B] = '.';
        table[0x5B] = 0x9C;  // a code page letter beyond ASCII (CP437 pound sign)
    }
};

InspectReport inspect(const uint8_t* bytes, int available, int64_t offset) {
    // Built once and kept until the program ends, so no report can outlive the table.
    static const Built built;
    InspectReport r;
    inspect_bytes({bytes, available, offset, built.table}, r);
    return r;
}

std::string value(const InspectReport& r, InspectField f) {
    return r.entries[f].value;
}

TEST(InspectValues, OffsetSectorAndByteInIt) {
    const uint8_t b[1] = {0};
    // With sectors of 256 bytes, 0x12A3 is sector 0x12 and byte 0xA3: 18 * 256 + 163 = 4771.
    const InspectReport r = inspect(b, 1, 0x12A3);
    EXPECT_EQ(value(r, FIELD_OFFSET_HEX), "0012A3");
    EXPECT_EQ(value(r, FIELD_OFFSET), "4771");
    EXPECT_EQ(value(r, FIELD_SECTOR), "0012");
    EXPECT_EQ(value(r, FIELD_SECTOR_BYTE_HEX), "A3");
    EXPECT_EQ(value(r, FIELD_SECTOR_BYTE), "163");
    EXPECT_STREQ(r.entries[FIELD_UINT64_LE].name, "uint64_le");
    EXPECT_STREQ(r.entries[FIELD_UNIX_TIME64_LE].name, "unix_time64_le");
}

TEST(InspectValues, WordsWhereNoValueCanBeFormed) {
    // Three bytes before the end of the file: a 16-bit value, no 32-bit one.
    const uint8_t b[3] = {0x7F, 0xC0, 0x00};
    InspectReport r = inspect(b, 3, 0);
    // 0x7FC0 is 127 * 256 + 192 = 32704.
    EXPECT_EQ(value(r, FIELD_INT16_BE), "32704");
    EXPECT_EQ(value(r, FIELD_INT32_BE), "past end of file");
    EXPECT_EQ(value(r, FIELD_UINT64_LE), "past end of file");
    EXPECT_EQ(value(r, FIELD_BINARY32_BE), "past end of file");
    EXPECT_EQ(value(r, FIELD_UNIX_TIME32_LE), "past end of file");
    // The byte 7F alone is a whole packed field: the digit 7 and the sign F.
    EXPECT_EQ(value(r, FIELD_PACKED), "+7");
    EXPECT_EQ(value(r, FIELD_ZONED), "not zoned");
    // The first half-byte C is a sign where a digit is due, so the sign in the second byte does
    // not help.
    const uint8_t sign_first[2] = {0xC1, 0x2C};
    r = inspect(sign_first, 2, 0);
    EXPECT_EQ(value(r, FIELD_PACKED), "not packed");
    EXPECT_EQ(value(r, FIELD_PACKED_LENGTH), "not packed");
    // The flag marks that the text is words and not a value, while number stays set for the kind
    // of entry.
    EXPECT_TRUE(r.entries[FIELD_PACKED_LENGTH].missing);
    EXPECT_TRUE(r.entries[FIELD_PACKED_LENGTH].number);

    // One array serves both widths: its first four bytes, 7FF80000, are a NaN in binary32 too.
    const uint8_t nan[8] = {0x7F, 0xF8, 0, 0, 0, 0, 0, 0};
    r = inspect(nan, 8, 0);
    EXPECT_EQ(value(r, FIELD_BINARY32_BE), "not a number");
    EXPECT_EQ(value(r, FIELD_BINARY64_BE), "not a number");
    EXPECT_EQ(value(r, FIELD_IBM_HFP64), "7.010849153040629e+75");  // 0.96875 * 16^63
    const uint8_t inf[4] = {0xFF, 0x80, 0, 0};
    r = inspect(inf, 4, 0);
    EXPECT_EQ(value(r, FIELD_BINARY32_BE), "-infinity");

    const uint8_t none[1] = {0};
    r = inspect(none, 0, 0);
    EXPECT_EQ(value(r, FIELD_INT8), "past end of file");
    EXPECT_EQ(value(r, FIELD_TEXT), "past end of file");
    EXPECT_EQ(value(r, FIELD_ZONED), "past end of file");
}

TEST(InspectValues, DecimalFieldsWithoutLeadingZeros) {
    // The digits are 0, 0, 1 and the sign D is minus. The length counts the bytes, including the
    // leading zeros that the text drops.
    const uint8_t packed[2] = {0x00, 0x1D};
    InspectReport r = inspect(packed, 2, 0);
    EXPECT_EQ(value(r, FIELD_PACKED), "-1");
    EXPECT_EQ(value(r, FIELD_PACKED_LENGTH), "2");
    // The 0x40 ends the field after three bytes, and zeros alone still leave one 0 to show.
    const uint8_t zoned[4] = {0xF0, 0xF0, 0xF0, 0x40};
    r = inspect(zoned, 4, 0);
    EXPECT_EQ(value(r, FIELD_ZONED), "0");
    EXPECT_EQ(value(r, FIELD_ZONED_LENGTH), "3");
    // C2 holds the minus sign and the exponent 2, so the fraction 76A000 becomes hex 76.A, which
    // is 118.625.
    const uint8_t hfp[4] = {0xC2, 0x76, 0xA0, 0x00};
    r = inspect(hfp, 4, 0);
    EXPECT_EQ(value(r, FIELD_IBM_HFP32), "-118.625");
    EXPECT_EQ(value(r, FIELD_IBM_HFP64), "past end of file");
}

TEST(InspectValues, TextThroughTheTableAndAsAscii) {
    // The last byte, 0x41, is not in the table and reads as a blank, but is A in ASCII. C1 and F1
    // are not printable there and show as dots.
    const uint8_t b[5] = {0xC1, 0xF1, 0x4B, 0x5B, 0x41};
    const InspectReport r = inspect(b, 5, 0);
    EXPECT_EQ(value(r, FIELD_TEXT), "A1.\x9C ");
    EXPECT_EQ(value(r, FIELD_ASCII), "..K[A");
    EXPECT_EQ(value(r, FIELD_ZONED), "+1");  // C1 alone: a signed one-digit field
}

TEST(InspectValues, DigitZoneFromTheTable) {
    const Built built;
    EXPECT_EQ(digit_zone_of(built.table), 0xF);
    uint8_t ascii[256];
    // Each byte stands for itself, so the digits lie at 0x30 to 0x39 and the zone is 3.
    for (int i = 0; i < 256; ++i) ascii[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(digit_zone_of(ascii), 0x3);
}

}  // namespace
