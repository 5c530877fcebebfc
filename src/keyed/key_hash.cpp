// The hash from a key (typed as hex text) to its home sector in a keyed file.
#include <cstring>

#include "keyed/keyed_lookup.h"

void pack_hex_right(const char* source, uint8_t* dest, int chars, int bytes) {
    for (int i = 0; i < bytes; ++i) dest[i] = 0;  // bytes in front of the packed ones are zero
    // From the last character backwards, so that the number stands at the right:
    // the last pair gives the last byte, and with an odd count the first character
    // stands alone in the low half of its byte. Characters that do not fit are the
    // leading ones.
    int c = chars - 1;
    for (int d = bytes - 1; d >= 0 && c >= 0; --d, c -= 2) {
        uint8_t low = static_cast<uint8_t>(source[c]) & 0x0F;
        uint8_t high = c >= 1 ? static_cast<uint8_t>(source[c - 1]) & 0x0F : 0;
        dest[d] = static_cast<uint8_t>(high << 4 | low);
    }
}

int16_t key_hash(int16_t bucket_count, const char* key_text) {
    constexpr int kMaxChars = 40;
    int len = 0;
    while (len < kMaxChars && key_text[len] != '\0') ++len;
    if (len % 2 != 0) return -1;
    int n = len / 2;

    char copy[kMaxChars];
    for (int i = 0; i < len; ++i) {
        uint8_t c = static_cast<uint8_t>(key_text[i]);
        copy[i] = static_cast<char>(c >= 'A' ? c - 0x37 : c);
    }
    uint8_t key[kMaxChars / 2];
    pack_hex_right(copy, key, len, n);

    // Fold from the last byte backwards: alternate bytes into the low and the high
    // byte, so an even-length key is the XOR of its big-endian 16-bit words.
    uint16_t fold = 0;
    for (int k = 0; k < n; ++k) {
        uint8_t b = key[n - 1 - k];
        fold ^= (k % 2 == 0) ? b : static_cast<uint16_t>(b << 8);
    }

    int32_t m = bucket_count;
    // Intended: see docs/quirks.md, "Negative bucket count".
    if (m < 0) m = -m;
    if (m == 0) return 1;
    return static_cast<int16_t>(static_cast<int32_t>(fold) % m + 1);
}
