/*
 * Turns typed hexadecimal text into bytes and numbers. The conversions and the check go through
 * digit_value, which refuses a to f, so text has to pass upcase_text first; hex_digit_value takes
 * either case.
 */
#include "model/hex_text.h"

#include "screen/char_class.h"

int hex_digit_value(char ch) {
    const uint8_t c = static_cast<uint8_t>(ch);
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int digit_value(char ch) {
    return ch >= 'a' && ch <= 'f' ? -1 : hex_digit_value(ch);
}

int16_t hex_to_bytes(const char* text, uint8_t* dest, int count) {
    while (count > 0) {
        int high = digit_value(text[0]);
        if (high < 0) return 0;
        *dest = static_cast<uint8_t>(high * 16);
        // The high half is already stored by now, so a bad low digit leaves a changed byte behind:
        // "4G" returns 0 with 40h in dest.
        int low = digit_value(text[1]);
        if (low < 0) return 0;
        *dest = static_cast<uint8_t>(*dest + low);
        text += 2;
        ++dest;
        count -= 2;
    }
    return -1;
}

void swap_bytes(uint16_t* word) {
    *word = static_cast<uint16_t>(*word << 8 | *word >> 8);
}

// Intended: see docs/quirks.md, "12G4 is sector 1200".
int64_t parse_sector_text(const char* text, int digits) {
    int64_t value = 0;
    bool stopped = false;
    for (int i = 0; i < digits; ++i) {
        const int d = stopped ? -1 : digit_value(text[i]);
        // Once set, stopped stays set, since d is then -1; the loop still shifts for each
        // position, so "1G34" gives 1000h.
        stopped = d < 0;
        value = value * 16 + (stopped ? 0 : d);
    }
    return value;
}

bool is_hex_text(const char* text, int count) {
    for (int i = 0; i < count; ++i)
        if (digit_value(text[i]) < 0) return false;
    return true;
}

void upcase_text(char* text, int count) {
    for (int i = 0; i < count; ++i) {
        uint8_t c = static_cast<uint8_t>(text[i]);
        if (is_lower(c)) text[i] = static_cast<char>(c - 0x20);
    }
}
