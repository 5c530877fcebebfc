// Binary fields read and written through a 128-bit integer, with a 64-bit
// path for the common sizes.
#include "records/field_codec_binary.h"

namespace {

// Carries a binary field between its bytes and a DecimalValue through an unsigned 128-bit integer.
// Decoding loads the bytes in the type's order, splits a negative value into sign and magnitude
// and writes out the digits; encoding gathers the digits, tests them against the range of the
// bytes and only then stores. Both directions refuse a length outside 1 to 16 first, because the
// shifts and masks depend on it.
__extension__ typedef unsigned __int128 Wide;

// Takes the most significant byte first in either order: 01 02 gives 0x0102 for Big and 0x0201
// otherwise.
Wide load(const uint8_t* bytes, int length, FieldByteOrder order) {
    Wide u = 0;
    for (int i = 0; i < length; ++i)
        u = u << 8 | (order == FieldByteOrder::Big ? bytes[i] : bytes[length - 1 - i]);
    return u;
}

// 2 to the power 8 * length, minus 1: all the field's bits.
Wide all_bits(int length) {
    // Shifting by the full 128 bits is undefined in C++, so 16 bytes take the complement of zero
    // instead.
    return length >= BINARY_MAX_BYTES ? ~Wide{0} : (Wide{1} << (8 * length)) - 1;
}

// Appends without leading zeros. The loop runs at least once, so zero gives one digit, and 20
// places hold the largest 64-bit number.
void put_digits(uint64_t magnitude, DecimalValue& value) {
    char reversed[20];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int i = n - 1; i >= 0; --i) value.digits[value.count++] = reversed[i];
}

// Keeps the zeros in front, as the piece follows higher digits: 5 must become eighteen zeros and a
// 5, or the digits before it would lose their place.
void put_19_digits(uint64_t piece, DecimalValue& value) {
    char* digits = value.digits + value.count;
    for (int i = 18; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + piece % 10);
        piece /= 10;
    }
    value.count += 19;
}

// In pieces of 19 digits, so that only a few divisions are 128-bit ones;
// leading zeros are allowed (at most 2 + 19 + 19 digits).
void put_wide_digits(Wide magnitude, DecimalValue& value) {
    constexpr uint64_t kPiece = 10000000000000000000u;
    const auto low = static_cast<uint64_t>(magnitude % kPiece);
    magnitude /= kPiece;
    put_digits(static_cast<uint64_t>(magnitude / kPiece), value);
    put_19_digits(static_cast<uint64_t>(magnitude % kPiece), value);
    put_19_digits(low, value);
}

}  // namespace

FieldFault decode_binary_field(const FieldType& type, const uint8_t* bytes, DecimalValue& value,
                               TextSink& reason) {
    const int length = type.length;
    if (length < 1 || length > BINARY_MAX_BYTES) {
        reason.put("a binary field of ");
        reason.put_count(length);
        reason.put(" bytes");
        return FieldFault::BadType;
    }
    Wide magnitude = load(bytes, length, type.order);
    // The digit writers append at count, so it has to start from zero.
    value = DecimalValue{};
    if (type.sign != SignPlace::None && (magnitude >> (8 * length - 1) & 1)) {
        value.negative = true;
        // The mask drops the ones that the complement sets above the field: FF FE in two bytes
        // becomes 2, read as -2. The lowest value, 80 00, gives 32768, which the unsigned
        // magnitude can hold.
        magnitude = (~magnitude + 1) & all_bits(length);
    }
    if (magnitude <= ~uint64_t{0})
        put_digits(static_cast<uint64_t>(magnitude), value);
    else
        put_wide_digits(magnitude, value);
    if (type.native_binary) return FieldFault::None;
    return check_picture_digits(type, value, reason);
}

bool encode_binary_field(const FieldType& type, const DecimalValue& value, uint8_t* out,
                         TextSink& message) {
    const int length = type.length;
    if (length < 1 || length > BINARY_MAX_BYTES) {
        message.put("a binary field of ");
        message.put_count(length);
        message.put(" bytes");
        return false;
    }
    Wide magnitude = 0;
    // Turns away values too long for 128 bits; leading zeros do not count.
    bool past = significant_digits(value) > FIELD_MAX_DIGITS + 1;
    const Wide limit = ~Wide{0} / 10;
    for (int i = 0; i < value.count && !past; ++i) {
        const auto digit = static_cast<unsigned>(value.digits[i] - '0');
        // The largest 128-bit number ends in 5, so at limit a digit above 5 would overflow. The
        // product may wrap in the round that sets past, but the loop then ends and magnitude is
        // not used again.
        past = magnitude > limit || (magnitude == limit && digit > 5);
        magnitude = magnitude * 10 + digit;
    }
    const Wide bits = all_bits(length);
    const Wide top = type.sign == SignPlace::None ? bits : bits >> 1;
    // Two's complement reaches one further below zero: with two signed bytes top is 32767, and
    // -32768 passes as 32767. A negative zero would wrap here, so the value must not carry a sign
    // on zero; place_digits sees to that.
    past = past || (value.negative ? magnitude - 1 > top : magnitude > top);
    if (past) {
        put_decimal(message, value, type.scale);
        message.put(" is past the ");
        message.put_count(length);
        message.put(" bytes of ");
        put_picture(message, type);
        return false;
    }
    // Negated over all 128 bits, of which the loop stores the low ones: -2 in two bytes is FF FE.
    const Wide u = value.negative ? ~magnitude + 1 : magnitude;
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(u >> (8 * (length - 1 - i)));
        out[type.order == FieldByteOrder::Big ? i : length - 1 - i] = byte;
    }
    return true;
}
