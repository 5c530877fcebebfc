// Floating point fields: IBM hexadecimal floating point converted through
// IEEE doubles, shortest text by std::to_chars.
#include "records/field_codec_float.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Converts 4- and 8-byte floating point fields, IEEE or IBM hexadecimal, to text and back. The
// bytes pass through a 64-bit integer that hides their order; IEEE bits are then copied to or from
// a float or double, while IBM bits go by arithmetic through a double. Decoding prints a short
// text that reads back to the same value, and encoding stores its bytes last, so a refused text
// leaves the output as it was.
bool is_single(const FieldType& type) {
    return type.usage == FieldUsage::Float32;
}
int float_bytes(const FieldType& type) {
    return is_single(type) ? 4 : 8;
}

uint64_t load(const uint8_t* bytes, int length, FieldByteOrder order) {
    uint64_t u = 0;
    for (int i = 0; i < length; ++i)
        u = u << 8 | (order == FieldByteOrder::Big ? bytes[i] : bytes[length - 1 - i]);
    return u;
}

// The reverse of load: only the low length bytes of u are written.
void store(uint64_t u, int length, FieldByteOrder order, uint8_t* out) {
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(u >> (8 * (length - 1 - i)));
        out[order == FieldByteOrder::Big ? i : length - 1 - i] = byte;
    }
}

// sign, a 7-bit exponent of 16 biased by 64, and a 24- or 56-bit fraction.
double ibm_value(uint64_t u, int length) {
    const int fraction_bits = 8 * length - 8;
    const bool negative = (u >> (8 * length - 1)) & 1;
    const int exponent = static_cast<int>(u >> fraction_bits & 0x7F);
    const uint64_t fraction = u & ((uint64_t{1} << fraction_bits) - 1);
    const double magnitude =
        std::ldexp(static_cast<double>(fraction), 4 * (exponent - 64) - fraction_bits);
    return negative ? -magnitude : magnitude;
}

// The nearest IBM value, or false when the magnitude is past its exponent.
bool ibm_bits(double value, int length, uint64_t& u) {
    const int fraction_bits = 8 * length - 8;
    const uint64_t sign = std::signbit(value) ? uint64_t{1} << (8 * length - 1) : 0;
    const double magnitude = std::fabs(value);
    // Zero is stored as all zero bits, also for -0; the exponent steps below need a magnitude
    // above zero.
    if (magnitude == 0) {
        u = 0;
        return true;
    }
    int binary_exponent = 0;
    std::frexp(magnitude, &binary_exponent);
    // The binary exponent divided by 4 and rounded up, so that the fraction lies from 1/16 to
    // below 1 and its first hexadecimal digit is not zero. For 1.0 frexp gives 1, the exponent
    // becomes 1 and the short fraction 0x100000.
    int exponent = binary_exponent >= 0 ? (binary_exponent + 3) / 4 : -((-binary_exponent) / 4);
    double scaled = std::nearbyint(std::ldexp(magnitude, fraction_bits - 4 * exponent));
    // Rounding can carry to 2 to the power fraction_bits, which would spill into the exponent; one
    // hexadecimal place is moved there instead.
    if (scaled >= std::ldexp(1.0, fraction_bits)) {
        scaled = std::nearbyint(scaled / 16);
        ++exponent;
    }
    // Tested after the carry, which may have raised the exponent. A magnitude too small is refused
    // like one too large, not turned into zero.
    if (exponent + 64 < 0 || exponent + 64 > 127) return false;
    u = sign | uint64_t(exponent + 64) << fraction_bits | static_cast<uint64_t>(scaled);
    return true;
}

// Real selects the to_chars overload: the float nearest 0.1 prints as 0.1, but widened to double
// it would print many more digits.
template <typename Real>
void put_shortest(TextSink& sink, Real value) {
    char text[48];
    // to_chars writes no NUL, so one place is kept for it.
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    sink.put(text);
}

bool refuse(const char* begin, const char* end, const char* why, TextSink& message) {
    for (const char* p = begin; p < end; ++p) message.put(*p);
    message.put(why);
    return false;
}

constexpr const char* kPastRange = " is past the range of the field";

// The IBM short value as the double of its shortest decimal that reads back
// to the same bits: its fraction may have only 21 bits, fewer than a
// binary32's, so a float's shortest text can be longer than needed.
double shortest_ibm_single(double real, uint64_t bits) {
    // Tries 1 to 17 significant digits and takes the first that ibm_bits turns into the same bits.
    // 0x4019999A is slightly above 0.1, yet 1e-01 already gives those bits, so the result is 0.1.
    for (int precision = 0; precision < 17; ++precision) {
        char text[40];
        const auto printed =
            std::to_chars(text, text + sizeof text, real, std::chars_format::scientific, precision);
        double candidate = 0;
        uint64_t candidate_bits = 0;
        std::from_chars(text, printed.ptr, candidate);
        if (ibm_bits(candidate, 4, candidate_bits) && candidate_bits == bits) return candidate;
    }
    // Reached when no text gives the same bits, as for a fraction with leading zero digits:
    // 0x42010000 is 1, which ibm_bits writes as 0x41100000.
    return real;
}

}  // namespace

FieldFault decode_float_field(const FieldType& type, const uint8_t* bytes, TextSink& value) {
    const int length = float_bytes(type);
    // The usage fixes the length, and it is compared before load reads that many bytes.
    if (type.length != length) {
        value.put("a floating point field of ");
        value.put_count(type.length);
        value.put(" bytes");
        return FieldFault::BadType;
    }
    const uint64_t u = load(bytes, length, type.order);
    if (type.float_format == FloatFormat::IbmHex) {
        const double real = ibm_value(u, length);
        const auto single = static_cast<float>(real);
        // With the fraction's first bit set, the IBM short value has a
        // binary32's 24 bits, and the float's shortest text is its own.
        if (!is_single(type))
            put_shortest(value, real);
        else if ((u & 0x800000) && static_cast<double>(single) == real)
            put_shortest(value, single);
        else
            put_shortest(value, shortest_ibm_single(real, u));
    } else if (is_single(type)) {
        const auto bits = static_cast<uint32_t>(u);
        float real = 0;
        // memcpy takes over the bit pattern; a cast would convert the number instead.
        std::memcpy(&real, &bits, sizeof real);
        put_shortest(value, real);
    } else {
        double real = 0;
        std::memcpy(&real, &u, sizeof real);
        put_shortest(value, real);
    }
    return FieldFault::None;
}

bool encode_float_field(const FieldType& type, const char* typed, uint8_t* out, TextSink& message) {
    const char* begin = typed;
    while (*begin == ' ') ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && end[-1] == ' ') --end;
    // from_chars reads a minus but no plus, so the plus is stepped over.
    const char* digits = begin + (begin < end && *begin == '+' ? 1 : 0);
    double real = 0;
    const auto parsed = std::from_chars(digits, end, real);
    // The whole text must be used up, which refuses "1.5x". A number out of range, such as 1e999,
    // still counts as one and so gets the message about the range.
    const bool number = begin < end && parsed.ptr == end &&
                        (parsed.ec == std::errc{} || parsed.ec == std::errc::result_out_of_range);
    // from_chars also reads "inf" and "nan"; isfinite keeps them out of the field.
    if (!number || parsed.ec != std::errc{} || !std::isfinite(real)) {
        return refuse(begin, end, number ? kPastRange : " is not a number", message);
    }
    const int length = float_bytes(type);
    if (type.length != length)
        return refuse(begin, end, " does not fit the field's bytes", message);
    uint64_t u = 0;
    if (type.float_format == FloatFormat::IbmHex) {
        if (!ibm_bits(real, length, u)) {
            return refuse(begin, end, kPastRange, message);
        }
    } else if (is_single(type)) {
        float single = 0;
        // Parsed again from the text, because narrowing real would round twice and could end on a
        // neighbouring float. It also refuses 1e39, which a double holds and a binary32 does not.
        if (std::from_chars(digits, end, single).ec != std::errc{}) {
            return refuse(begin, end, kPastRange, message);
        }
        uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        u = bits;
    } else {
        std::memcpy(&u, &real, sizeof u);
    }
    store(u, length, type.order, out);
    return true;
}
