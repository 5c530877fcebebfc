// Packed decimal read and written, nibble by nibble.
#include "records/field_codec_packed.h"

// Converts between packed bytes and a DecimalValue's digit characters, with no regard to the
// scale. Decoding settles the length and the sign nibble first, then unpacks the digits from the
// left, so a bad sign is reported ahead of a bad digit. Encoding right-aligns the significant
// digits in the field's nibbles and adds the sign last. Both take the field's size from its length
// in bytes, not from the picture's digit count.
FieldFault decode_packed_field(const FieldType& type, const uint8_t* bytes, uint8_t blank,
                               DecimalValue& value, TextSink& reason) {
    const int nibbles = 2 * type.length - 1;
    // An even digit count leaves a spare high nibble: 38 digits take 20 bytes, which have 39 digit
    // nibbles, hence the one extra allowed here.
    if (type.length < 1 || nibbles > FIELD_MAX_DIGITS + 1) {
        reason.put("a packed field of ");
        reason.put_count(type.length);
        reason.put(" bytes");
        return FieldFault::BadType;
    }
    const uint8_t last = bytes[type.length - 1];
    const int sign = last & 0xF;
    if (sign <= 9) {
        // Both EBCDIC 40h and ASCII 20h end in nibble 0, so a blank lands among the non-signs and
        // gets its own reason.
        if (last == blank) {
            reason.put("blank in a number");
            return FieldFault::Blank;
        }
        reason.put("sign nibble ");
        reason.put_hex_digit(sign);
        reason.put(" is no sign");
        return FieldFault::NoSign;
    }
    const bool minus = sign == 0xB || sign == 0xD;
    if (minus && type.sign == SignPlace::None) {
        // A minus where the picture has no S: the data and its layout disagree.
        reason.put("sign nibble ");
        reason.put_hex_digit(sign);
        reason.put(" in an unsigned field");
        return FieldFault::NoSign;
    }
    value.negative = false;
    value.count = nibbles;
    char* digits = value.digits;
    for (int i = 0; i < type.length; ++i) {
        const int high = bytes[i] >> 4, low = bytes[i] & 0xF;
        const bool sign_byte = i == type.length - 1;
        if (high > 9 || (!sign_byte && low > 9)) {
            reason.put("nibble ");
            reason.put_hex_digit(high > 9 ? high : low);
            reason.put(" above 9 at byte ");
            reason.put_count(i + 1);
            return FieldFault::NibbleAbove9;
        }
        *digits++ = static_cast<char>('0' + high);
        if (!sign_byte) *digits++ = static_cast<char>('0' + low);
    }
    // Needs the digits and count in place. A zero with a minus nibble, such as 00 0D, comes out as
    // plain zero.
    value.negative = minus && significant_digits(value) > 0;
    return FieldFault::None;
}

bool encode_packed_field(const FieldType& type, const DecimalValue& value, uint8_t* out) {
    const int nibbles = 2 * type.length - 1;
    const int significant = significant_digits(value);
    if (type.length < 1 || significant > nibbles) return false;
    const char* digits = value.digits + value.count - significant;
    const int sign = type.sign == SignPlace::None ? 0xF : value.negative ? 0xD : 0xC;
    // The loop below ORs two nibbles into each byte, so old contents must go first.
    for (int i = 0; i < type.length; ++i) out[i] = 0;
    for (int i = 0; i < nibbles; ++i) {
        // Negative while in the zero fill: 45 in 2 bytes has from = -1, 0, 1, giving 04 50, then
        // 04 5C with the sign.
        const int from = i - (nibbles - significant);
        const int digit = from >= 0 ? digits[from] - '0' : 0;
        out[i / 2] = static_cast<uint8_t>(out[i / 2] | (i % 2 == 0 ? digit << 4 : digit));
    }
    out[type.length - 1] = static_cast<uint8_t>(out[type.length - 1] | sign);
    return true;
}
