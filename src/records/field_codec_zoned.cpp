// Zoned decimal read and written, byte by byte.
#include "records/field_codec_zoned.h"

namespace {

// The bytes of one character set that a zoned field uses.
struct ZonedBytes {
    // Zones are high nibbles, 0 to F, compared with a byte shifted right by 4; blank, plus and
    // minus are whole bytes.
    uint8_t digit_zone, plus_zone, minus_zone, blank, plus, minus;
};

// EBCDIC writes a signed field's plus as zone C and reads F as plus too;
// GnuCOBOL's ASCII keeps a plus digit as it is and makes a minus zone 7.
constexpr ZonedBytes kEbcdic{0xF, 0xC, 0xD, 0x40, 0x4E, 0x60};
// The plus zone equals the digit zone, so writing a positive overpunch leaves the digit byte
// unchanged: 35h is +5, 75h is -5.
constexpr ZonedBytes kAscii{0x3, 0x3, 0x7, 0x20, 0x2B, 0x2D};

const ZonedBytes& zoned_bytes(DisplayDigits set) {
    return set == DisplayDigits::Ascii ? kAscii : kEbcdic;
}

bool separate_sign(SignPlace sign) {
    return sign == SignPlace::LeadingSeparate || sign == SignPlace::TrailingSeparate;
}

FieldFault blank_fault(TextSink& reason) {
    reason.put("blank in a number");
    return FieldFault::Blank;
}

// byte_index counts from 0 in the field, a leading sign byte included; the reason shows it from 1.
FieldFault nibble_fault(int nibble, int byte_index, TextSink& reason) {
    reason.put("nibble ");
    reason.put_hex_digit(nibble);
    reason.put(" above 9 at byte ");
    reason.put_count(byte_index + 1);
    return FieldFault::NibbleAbove9;
}

// Sets the sign and leaves the digits alone, so the caller may run it before any digit is read,
// even for a trailing sign.
FieldFault read_separate_sign(uint8_t byte, const ZonedBytes& set, DecimalValue& value,
                              TextSink& reason) {
    if (byte == set.blank) return blank_fault(reason);
    if (byte == set.plus || byte == set.minus) {
        value.negative = byte == set.minus;
        return FieldFault::None;
    }
    reason.put("sign byte ");
    reason.put_hex_byte(byte);
    reason.put(" is no + or -");
    return FieldFault::NoSign;
}

// One digit byte; `sign` when its zone is the overpunched sign.
FieldFault read_digit(uint8_t byte, int index, bool sign, const ZonedBytes& set,
                      DecimalValue& value, TextSink& reason) {
    // Comes before the zone test, which would otherwise report a blank as a bad zone or sign
    // nibble.
    if (byte == set.blank) return blank_fault(reason);
    const int zone = byte >> 4, digit = byte & 0xF;
    if (sign) {
        // The digit zone also counts as plus, so in EBCDIC both C5h and F5h read as +5 at the sign
        // position. Elsewhere C5h is a zone fault.
        const bool plus = zone == set.plus_zone || zone == set.digit_zone;
        if (!plus && zone != set.minus_zone) {
            reason.put("sign nibble ");
            reason.put_hex_digit(zone);
            reason.put(" is no sign");
            return FieldFault::NoSign;
        }
        value.negative = zone == set.minus_zone;
    } else if (zone != set.digit_zone) {
        reason.put("byte ");
        reason.put_count(index + 1);
        reason.put(" zone ");
        reason.put_hex_digit(zone);
        reason.put(" is no digit zone");
        return FieldFault::NoDigitZone;
    }
    if (digit > 9) return nibble_fault(digit, index, reason);
    // Appends at count, so digits must arrive from left to right and count must start at 0.
    value.digits[value.count++] = static_cast<char>('0' + digit);
    return FieldFault::None;
}

}  // namespace

// Reads a separate sign first, then the digits in one pass that also picks up an overpunched sign.
// It stops at the first fault, when value may hold part of the number. For example, EBCDIC F1 F2
// D3 with a trailing overpunch gives digits 123 and a minus.
FieldFault decode_zoned_field(const FieldType& type, const uint8_t* bytes, DisplayDigits digit_set,
                              DecimalValue& value, TextSink& reason) {
    const ZonedBytes& set = zoned_bytes(digit_set);
    const bool separate = separate_sign(type.sign);
    const int first = type.sign == SignPlace::LeadingSeparate ? 1 : 0;
    const int count = type.length - (separate ? 1 : 0);
    // The limit is on digits, so a field with a separate sign may take 39 bytes.
    if (count < 1 || count > FIELD_MAX_DIGITS) {
        reason.put("a zoned field of ");
        reason.put_count(type.length);
        reason.put(" bytes");
        return FieldFault::BadType;
    }
    // Must precede both readers: read_digit appends to the digits, and either of them may set the
    // sign.
    value = DecimalValue{};
    if (separate) {
        const int at = first == 1 ? 0 : type.length - 1;
        const FieldFault fault = read_separate_sign(bytes[at], set, value, reason);
        if (fault != FieldFault::None) return fault;
    }
    // Index of the byte whose zone is the sign. It stays -1 for unsigned and separately signed
    // fields, which no index matches, so each of their digits must have the plain digit zone.
    const int sign_at = type.sign == SignPlace::LeadingOverpunch    ? first
                        : type.sign == SignPlace::TrailingOverpunch ? first + count - 1
                                                                    : -1;
    for (int i = first; i < first + count; ++i) {
        const FieldFault fault = read_digit(bytes[i], i, i == sign_at, set, value, reason);
        if (fault != FieldFault::None) return fault;
    }
    return FieldFault::None;
}

// Writes all digits with the plain digit zone first, then puts the sign over a zone or into its
// own byte. An unsigned field keeps the plain zones, and a negative value's sign is not stored
// there.
void encode_zoned_field(const FieldType& type, const DecimalValue& value, DisplayDigits digit_set,
                        uint8_t* out) {
    const ZonedBytes& set = zoned_bytes(digit_set);
    const bool separate = separate_sign(type.sign);
    const int first = type.sign == SignPlace::LeadingSeparate ? 1 : 0;
    const int count = type.length - (separate ? 1 : 0);
    const int significant = significant_digits(value);
    // Skips leading zeros, so a value held with more digits than the field has still lines up on
    // its last digit.
    const char* digits = value.digits + value.count - significant;
    for (int i = 0; i < count; ++i) {
        // Counts from the first significant digit and is negative in the zero fill: 45 in three
        // digits gives from = -1, 0, 1, so EBCDIC F0 F4 F5.
        const int from = i - (count - significant);
        const int digit = from >= 0 ? digits[from] - '0' : 0;
        out[first + i] = static_cast<uint8_t>(set.digit_zone << 4 | digit);
    }
    // Used by the two overpunch cases, which replace the high nibble and keep the digit: -45 turns
    // F0 F4 F5 into F0 F4 D5 with a trailing overpunch, or D0 F4 F5 with a leading one.
    const uint8_t zone = value.negative ? set.minus_zone : set.plus_zone;
    if (type.sign == SignPlace::LeadingOverpunch)
        out[first] = static_cast<uint8_t>(zone << 4 | (out[first] & 0xF));
    else if (type.sign == SignPlace::TrailingOverpunch)
        out[first + count - 1] = static_cast<uint8_t>(zone << 4 | (out[first + count - 1] & 0xF));
    else if (type.sign == SignPlace::LeadingSeparate)
        out[0] = value.negative ? set.minus : set.plus;
    else if (type.sign == SignPlace::TrailingSeparate)
        out[type.length - 1] = value.negative ? set.minus : set.plus;
}
