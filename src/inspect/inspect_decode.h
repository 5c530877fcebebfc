// The decoders of the inspector: the bytes from one place in a buffer read as
// integers, packed and zoned decimal, IBM hexadecimal and IEEE binary floating
// point, and Unix time. Pure functions of the bytes they are given; nothing
// here reads the file or the screen.
#pragma once
#include <cstdint>

enum class ByteOrder { Big, Little };

// The first `size` bytes (1 to 8) as an unsigned number in the given order;
// false when fewer than `size` bytes are available.
bool load_unsigned(const uint8_t* bytes, int available, int size, ByteOrder order, uint64_t& value);
// The same bytes as a two's complement signed number.
bool load_signed(const uint8_t* bytes, int available, int size, ByteOrder order, int64_t& value);

enum class DecimalStatus { Ok, Invalid, PastEnd };

// The most bytes of a packed field, and the most digits of a zoned field.
constexpr int PACKED_MAX_BYTES = 16;
constexpr int ZONED_MAX_DIGITS = 18;

// A decimal field: its digits as characters '0'-'9' (leading zeros kept), its
// sign and its length in bytes.
struct DecimalField {
    DecimalStatus status = DecimalStatus::Invalid;
    bool negative = false;
    bool has_sign = true;  // false for a zoned field that ends in an Fx byte
    int length = 0;        // bytes
    int digit_count = 0;
    char digits[2 * PACKED_MAX_BYTES] = {};
};

// Packed decimal (COMP-3): two digits a byte up to the first sign nibble (A to
// F), which must be the low nibble of a byte; C, A, E and F are plus, B and D
// minus. Invalid when a nibble before the sign is no digit or no sign comes
// within PACKED_MAX_BYTES; PastEnd when the bytes end before the sign.
DecimalField decode_packed(const uint8_t* bytes, int available);
// Zoned decimal: digit bytes (zone `digit_zone`, F in EBCDIC, low nibble 0-9)
// ended by a byte whose zone is the sign: C plus, D minus, or the digit zone
// for an unsigned field, which then ends at the last digit byte. At most
// ZONED_MAX_DIGITS digits. Invalid when the first byte is no zoned digit.
DecimalField decode_zoned(const uint8_t* bytes, int available, uint8_t digit_zone = 0xF);

// IBM hexadecimal floating point as System/360 stores it: a sign bit, a 7-bit
// exponent of 16 biased by 64 and a 24-bit (short) or 56-bit (long) fraction.
// The long form's fraction is rounded to the nearest double.
bool ibm_hfp32(const uint8_t* bytes, int available, double& value);
bool ibm_hfp64(const uint8_t* bytes, int available, double& value);
// IEEE 754 binary32 (widened exactly to double) and binary64.
bool ieee_binary32(const uint8_t* bytes, int available, ByteOrder order, double& value);
bool ieee_binary64(const uint8_t* bytes, int available, ByteOrder order, double& value);

// A moment of Unix time as a civil date and time in UTC.
struct CivilTime {
    int64_t year = 1970;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// Seconds since 1970-01-01 00:00:00 UTC, leap seconds not counted, on the
// proleptic Gregorian calendar; any int64_t works.
CivilTime civil_from_unix(int64_t seconds);
// "YYYY-MM-DD hh:mm:ss" into text (at least 20 bytes); false, with nothing
// written, when the year is outside 1 to 9999.
bool format_utc(int64_t seconds, char* text);
