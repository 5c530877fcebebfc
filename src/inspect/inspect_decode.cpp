// The inspector's decoders: integers, decimal fields, floating point and time.
#include "inspect/inspect_decode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Builds the number from its most significant byte down, shifting what it has 8 bits left before
// each new byte, so Little walks the bytes from the last to the first. Bytes 12 34 give 1234h as
// Big and 3412h as Little. The integer and floating-point decoders below all read through it and
// so share its check for too few bytes; on false, value is left as it was.
bool load_unsigned(const uint8_t* bytes, int available, int size, ByteOrder order,
                   uint64_t& value) {
    if (size < 1 || size > 8 || available < size) return false;
    value = 0;
    for (int i = 0; i < size; ++i) {
        const uint8_t b = order == ByteOrder::Big ? bytes[i] : bytes[size - 1 - i];
        value = value << 8 | b;
    }
    return true;
}

bool load_signed(const uint8_t* bytes, int available, int size, ByteOrder order, int64_t& value) {
    uint64_t u = 0;
    if (!load_unsigned(bytes, available, size, order, u)) return false;
    // Worked out after the load has accepted size: outside 1 to 8 the shifts below would be
    // undefined.
    const int unused = 64 - 8 * size;
    // Sign extension through the top bits, without shifting a negative number.
    const uint64_t sign = uint64_t{1} << (8 * size - 1);
    // The single byte FE has its sign bit 80h set, so all bits from bit 8 up are filled and the
    // result is -2. Eight bytes fill the word already, and a shift by 64 would be undefined, hence
    // the test of unused.
    if (unused > 0 && (u & sign)) u |= ~uint64_t{0} << (8 * size);
    std::memcpy(&value, &u, sizeof value);
    return true;
}

// Bytes 12 34 5C give the digits 12345, plus, length 3. The high nibble is tested before the low
// one, so a sign is accepted just where it ends a byte. On Invalid or PastEnd the digits gathered
// so far stay in the field, so callers must look at status first.
DecimalField decode_packed(const uint8_t* bytes, int available) {
    DecimalField f;
    for (int i = 0; i < PACKED_MAX_BYTES; ++i) {
        if (i >= available) {
            f.status = DecimalStatus::PastEnd;
            return f;
        }
        const int high = bytes[i] >> 4, low = bytes[i] & 0xF;
        if (high > 9) return f;  // Invalid: a sign or no digit before the sign
        f.digits[f.digit_count++] = static_cast<char>('0' + high);
        if (low > 9) {
            f.status = DecimalStatus::Ok;
            f.negative = low == 0xB || low == 0xD;
            f.length = i + 1;
            return f;
        }
        f.digits[f.digit_count++] = static_cast<char>('0' + low);
    }
    return f;  // no sign within the longest field
}

// F1 F2 D3 gives 123, minus, length 3; F1 F2 40 gives an unsigned 12, length 2. Unlike a packed
// field, one cut off by the end of the bytes is still Ok once it has a digit.
DecimalField decode_zoned(const uint8_t* bytes, int available, uint8_t digit_zone) {
    DecimalField f;
    if (available <= 0) {
        f.status = DecimalStatus::PastEnd;
        return f;
    }
    for (int i = 0; i < available && f.digit_count < ZONED_MAX_DIGITS; ++i) {
        const int zone = bytes[i] >> 4, digit = bytes[i] & 0xF;
        if (digit > 9) break;
        if (zone == 0xC || zone == 0xD) {
            if (zone == digit_zone) break;  // a code page without a sign zone of its own
            f.digits[f.digit_count++] = static_cast<char>('0' + digit);
            f.negative = zone == 0xD;
            f.length = i + 1;
            f.status = DecimalStatus::Ok;
            return f;
        }
        if (zone != digit_zone) break;
        f.digits[f.digit_count++] = static_cast<char>('0' + digit);
    }
    if (f.digit_count == 0) return f;  // Invalid
    // Reached without a sign byte: each digit took one byte, so the digit count is also the
    // length.
    f.has_sign = false;
    f.length = f.digit_count;
    f.status = DecimalStatus::Ok;
    return f;
}

namespace {

// 41 10 00 00 has exponent 65 and fraction 100000h, so 2^20 is scaled by 2^(4 - 24), which gives
// 1. The smallest and largest exponents stay well within a double's range.
double hfp_value(bool negative, int exponent, uint64_t fraction, int fraction_bits) {
    // fraction / 2^bits * 16^(exponent - 64)
    const double magnitude =
        std::ldexp(static_cast<double>(fraction), 4 * (exponent - 64) - fraction_bits);
    return negative ? -magnitude : magnitude;
}

}  // namespace

bool ibm_hfp32(const uint8_t* bytes, int available, double& value) {
    uint64_t u = 0;
    if (!load_unsigned(bytes, available, 4, ByteOrder::Big, u)) return false;
    value = hfp_value(u >> 31, static_cast<int>(u >> 24 & 0x7F), u & 0xFFFFFF, 24);
    return true;
}

bool ibm_hfp64(const uint8_t* bytes, int available, double& value) {
    uint64_t u = 0;
    if (!load_unsigned(bytes, available, 8, ByteOrder::Big, u)) return false;
    value = hfp_value(u >> 63, static_cast<int>(u >> 56 & 0x7F), u & 0xFFFFFFFFFFFFFF, 56);
    return true;
}

bool ieee_binary32(const uint8_t* bytes, int available, ByteOrder order, double& value) {
    uint64_t u = 0;
    if (!load_unsigned(bytes, available, 4, order, u)) return false;
    const uint32_t bits = static_cast<uint32_t>(u);
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    value = f;
    return true;
}

bool ieee_binary64(const uint8_t* bytes, int available, ByteOrder order, double& value) {
    uint64_t u = 0;
    if (!load_unsigned(bytes, available, 8, order, u)) return false;
    std::memcpy(&value, &u, sizeof value);
    return true;
}

CivilTime civil_from_unix(int64_t seconds) {
    constexpr int64_t kDay = 86400;
    int64_t days = seconds / kDay, rest = seconds % kDay;
    // Division truncates toward zero, so a moment before 1970 leaves a negative rest; -1 becomes
    // day -1 at 23:59:59.
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    CivilTime t;
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    // Days to a date in eras of 400 years (146097 days) that begin on 1 March,
    // so that the leap day is the last day of its year.
    const int64_t z = days + 719468;
    // Rounds down for negative z as well: -1 belongs to era -1, which keeps doe from going
    // negative.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;                                       // 0 to 146096
    // Takes the leap days out before dividing by 365. On the last day, 146096, the final term
    // matters: 145999 / 365 is 399, where 146000 would give year 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0 to 399
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // 0 to 365
    // Months from March on repeat in groups of five with 153 days. Day 0 of 1970 has doy 306, so
    // mp is 10 and the day is 306 - 306 + 1, 1 January.
    const int64_t mp = (5 * doy + 2) / 153;                                     // 0 is March
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a year that began the March before, so they count to the next
    // calendar year.
    t.year = yoe + era * 400 + (t.month <= 2 ? 1 : 0);
    return t;
}

bool format_utc(int64_t seconds, char* text) {
    const CivilTime t = civil_from_unix(seconds);
    // Also keeps the text at 19 characters and its terminator, and the year within an int.
    if (t.year < 1 || t.year > 9999) return false;
    std::snprintf(text, 20, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(t.year), t.month,
                  t.day, t.hour, t.minute, t.second);
    return true;
}
