// Bytes as upper-case hex digits, sixteen bytes at a time: the report file's
// hot path. SSE2 where the compiler has it, else eight bytes in two 64-bit words.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "model/hex_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Four bytes (the first in the low byte) as eight hex digits in memory order:
// each byte's high nibble, then its low nibble.
inline uint64_t hex_digits(uint32_t v) {
    if constexpr (std::endian::native != std::endian::little) {
        v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    }
    uint64_t t = v;
    t = (t | (t << 16)) & 0x0000FFFF0000FFFFull;
    t = (t | (t << 8)) & 0x00FF00FF00FF00FFull;  // byte i in 16-bit lane i
    const uint64_t nibbles =
        ((t >> 4) & 0x000F000F000F000Full) | ((t & 0x000F000F000F000Full) << 8);
    // Per byte: '0' + n, and 7 more from 10 on ('A' - '9' - 1).
    const uint64_t letters = ((nibbles + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
    uint64_t digits = nibbles + 0x3030303030303030ull + letters * 7;
    if constexpr (std::endian::native != std::endian::little) {
        digits = __builtin_bswap64(digits);
    }
    return digits;
}

// Four bytes as eight hex digits.
inline void hex4(const uint8_t* in, char* out) {
    uint32_t v;
    std::memcpy(&v, in, 4);
    const uint64_t digits = hex_digits(v);
    std::memcpy(out, &digits, 8);
}

#if defined(__SSE2__)
// Bytes in a register as nibbles in memory order, high nibble first, made
// digits: '0' + n, and 7 more from 10 on. Gives the first eight bytes' digits
// and, in second, the last eight's.
inline __m128i sse_digits(__m128i v, __m128i* second) {
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), low4);
    const __m128i low = _mm_and_si128(v, low4);
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i seven = _mm_set1_epi8(7);
    __m128i first = _mm_unpacklo_epi8(high, low);
    first =
        _mm_add_epi8(_mm_add_epi8(first, zero), _mm_and_si128(_mm_cmpgt_epi8(first, nine), seven));
    if (second != nullptr) {
        __m128i rest = _mm_unpackhi_epi8(high, low);
        *second = _mm_add_epi8(_mm_add_epi8(rest, zero),
                               _mm_and_si128(_mm_cmpgt_epi8(rest, nine), seven));
    }
    return first;
}
#endif

// Eight bytes as sixteen hex digits.
inline void hex8(const uint8_t* in, char* out) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sse_digits(v, nullptr));
#else
    hex4(in, out);
    hex4(in + 4, out + 8);
#endif
}

// Sixteen bytes as 32 hex digits.
inline void hex16(const uint8_t* in, char* out) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    __m128i second;
    const __m128i first = sse_digits(v, &second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), second);
#else
    hex8(in, out);
    hex8(in + 8, out + 16);
#endif
}

// n bytes as 2n hex digits: up to four from the table, longer runs in steps of
// 16, 8 or 4 bytes, so that the end of a run is written with one small store.
// Up to 7 bytes past the n bytes are read and up to 14 digits past the 2n
// written, never beyond 2n rounded up to 32.
inline void hex_run(const uint8_t* in, int n, char* out) {
    if (n <= 4) {
        for (int k = 0; k < n; ++k) std::memcpy(out + 2 * k, kHexPairs.pair[in[k]], 2);
        return;
    }
    int k = 0;
    for (; n - k > 8; k += 16) hex16(in + k, out + 2 * k);
    if (n - k > 4) {
        hex8(in + k, out + 2 * k);
    } else if (n - k > 0) {
        hex4(in + k, out + 2 * k);
    }
}
