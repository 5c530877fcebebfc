// Random bytes through the inspector's decoders and its entries.
//
// Input: the bytes themselves; every offset in them is inspected with the
// bytes from there to the end (at most 16), in a copy of exactly that size so
// that a read past them is caught.
// Checked: every entry is a terminated text that fits its buffer; a packed
// field is what a nibble-by-nibble model reads; a zoned field's digits are the
// low nibbles of its bytes; the byte orders are each other's reverse; HFP and
// IEEE values are formed exactly when their bytes are there.
#include "inspect/inspect_values.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inspect/inspect_decode.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "inspect_values: %s\n", what);
        std::abort();
    }
}

void check_packed(const uint8_t* b, int n) {
    const DecimalField f = decode_packed(b, n);
    int digits = 0;
    for (int i = 0; i < PACKED_MAX_BYTES; ++i) {
        if (i >= n) return check(f.status == DecimalStatus::PastEnd, "packed: end not seen");
        if ((b[i] >> 4) > 9) return check(f.status == DecimalStatus::Invalid, "packed: high sign");
        check(f.digits[digits++] == '0' + (b[i] >> 4), "packed: high digit");
        if ((b[i] & 0xF) > 9) {
            check(f.status == DecimalStatus::Ok && f.length == i + 1, "packed: sign");
            check(f.digit_count == digits, "packed: digit count");
            const int s = b[i] & 0xF;
            return check(f.negative == (s == 0xB || s == 0xD), "packed: sign value");
        }
        check(f.digits[digits++] == '0' + (b[i] & 0xF), "packed: low digit");
    }
    check(f.status == DecimalStatus::Invalid, "packed: longer than 16 bytes");
}

void check_zoned(const uint8_t* b, int n) {
    const DecimalField f = decode_zoned(b, n);
    if (f.status != DecimalStatus::Ok) return;
    check(f.length >= 1 && f.length <= n && f.length <= ZONED_MAX_DIGITS, "zoned: length");
    check(f.digit_count == f.length, "zoned: one digit a byte");
    for (int i = 0; i < f.length; ++i) {
        check(f.digits[i] == '0' + (b[i] & 0xF), "zoned: digit");
        const int zone = b[i] >> 4;
        check(zone == 0xF || (i == f.length - 1 && (zone == 0xC || zone == 0xD)), "zoned: zone");
    }
}

void check_orders(const uint8_t* b, int n) {
    uint8_t reversed[8];
    for (int size = 1; size <= 8; ++size) {
        uint64_t big = 0, little = 0;
        const bool formed = load_unsigned(b, n, size, ByteOrder::Big, big);
        check(formed == (n >= size), "integer formed");
        if (!formed) continue;
        for (int i = 0; i < size; ++i) reversed[i] = b[size - 1 - i];
        check(load_unsigned(reversed, size, size, ByteOrder::Little, little) && little == big,
              "byte orders");
    }
    double v = 0;
    check(ibm_hfp32(b, n, v) == (n >= 4), "hfp32 formed");
    check(ibm_hfp64(b, n, v) == (n >= 8), "hfp64 formed");
    check(ieee_binary64(b, n, ByteOrder::Little, v) == (n >= 8), "binary64 formed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    for (size_t at = 0; at <= size; ++at) {
        const int n = static_cast<int>(size - at < INSPECT_BYTES ? size - at : INSPECT_BYTES);
        uint8_t* copy = static_cast<uint8_t*>(std::malloc(n ? n : 1));
        if (n) std::memcpy(copy, data + at, static_cast<size_t>(n));
        check_packed(copy, n);
        check_zoned(copy, n);
        check_orders(copy, n);
        InspectReport r;
        inspect_bytes({copy, n, static_cast<int64_t>(at), table}, r);
        for (const InspectEntry& e : r.entries)
            check(std::memchr(e.value, 0, sizeof e.value) != nullptr, "entry not terminated");
        std::free(copy);
    }
    return 0;
}
