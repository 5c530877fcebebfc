// Field types as a copybook gives them, and hex text, for the field codecs'
// tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/field_codec.h"

// A separate sign takes a byte of its own: 5 digits give length 6 with LeadingSeparate, but 5 with
// an overpunched sign or none.
inline FieldType zoned_type(int digits, int scale = 0, SignPlace sign = SignPlace::None) {
    const bool separate = sign == SignPlace::LeadingSeparate || sign == SignPlace::TrailingSeparate;
    return FieldType{.usage = FieldUsage::Zoned,
                     .length = digits + (separate ? 1 : 0),
                     .digits = digits,
                     .scale = scale,
                     .sign = sign};
}

// Two digits share a byte and the sign takes the last half byte, signed or not: 5 digits fill 3
// bytes, and 4 digits also need 3, with a half byte to spare.
inline FieldType packed_type(int digits, int scale = 0, bool is_signed = false) {
    return FieldType{.usage = FieldUsage::Packed,
                     .length = digits / 2 + 1,
                     .digits = digits,
                     .scale = scale,
                     .sign = is_signed ? SignPlace::TrailingOverpunch : SignPlace::None};
}

// COMP: 2, 4 or 8 bytes for 1-4, 5-9, 10-18 digits, or the length given.
inline FieldType binary_type(int digits, int scale = 0, bool is_signed = false, int length = 0,
                             FieldByteOrder order = FieldByteOrder::Big) {
    // Length 0 means none was given, so 9 digits get 4 bytes and 10 digits get 8.
    const int bytes = length ? length : digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
    return FieldType{.usage = FieldUsage::Binary,
                     .length = bytes,
                     .digits = digits,
                     .scale = scale,
                     .sign = is_signed ? SignPlace::TrailingOverpunch : SignPlace::None,
                     .order = order};
}

// Works on a copy, so the caller's type is unchanged; length and byte order stay as they were.
inline FieldType native_type(FieldType type) {
    type.native_binary = true;
    return type;
}

inline FieldType text_type(int length) {
    return FieldType{.usage = FieldUsage::Text, .length = length};
}

// Every usage but Float32 gets 8 bytes, so pass only a floating-point usage.
inline FieldType float_type(FieldUsage usage, FloatFormat format,
                            FieldByteOrder order = FieldByteOrder::Big) {
    return FieldType{.usage = usage,
                     .length = usage == FieldUsage::Float32 ? 4 : 8,
                     .order = order,
                     .float_format = format};
}

inline std::vector<uint8_t> from_hex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    // Takes digits strictly in pairs, so the text must have no blanks between bytes. An odd last
    // digit is dropped: "C1F" gives the single byte C1. std::stoi throws when a pair does not
    // start with a number.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string to_hex(const uint8_t* bytes, int n) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int i = 0; i < n; ++i) {
        // High half first, in capitals: 0x5A gives "5A", so expected texts must use capitals too.
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0xF];
    }
    return hex;
}
