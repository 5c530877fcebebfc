// Hexadecimal text to bytes and numbers, and upper-casing of typed text.
#pragma once
#include <cstdint>

// Value of a hex digit character in either case (0-9, A-F, a-f), or -1: typed
// offsets and find patterns.
int hex_digit_value(char ch);
// Value of an upper-case hex digit character, or -1: the conversions below,
// whose callers upper-case their text first.
int digit_value(char ch);
// Returns -1 when every pair converted, 0 at the first character that is no
// upper-case hex digit. Writes count / 2 bytes at most.
int16_t hex_to_bytes(const char* text, uint8_t* dest, int count);
// Exchanges the two bytes of a 16-bit word in place. Part of the toolkit of
// conversions the screens build on; no screen uses it yet.
void swap_bytes(uint16_t* word);
// `digits` hex digit characters to a sector number, most significant first; the
// digits from the first character that is no upper-case hex digit on count as 0.
int64_t parse_sector_text(const char* text, int digits = 4);
// True when the first count characters are all upper-case hex digits.
bool is_hex_text(const char* text, int count);
void upcase_text(char* text, int count);

// The two upper-case hex digits of every byte value, as they stand in text:
// the fast path of the dump and the report, where printf would cost too much.
struct HexPairTable {
    char pair[256][2];
    constexpr HexPairTable() : pair() {
        constexpr char digits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            pair[b][0] = digits[b >> 4];
            pair[b][1] = digits[b & 15];
        }
    }
};
inline constexpr HexPairTable kHexPairs;
