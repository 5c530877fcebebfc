// What the bytes of one elementary field of a record hold, as its picture and
// usage say: the copybook reader fills it, the field codecs read and write by
// it. Nothing here knows the screen or a file.
#pragma once
#include <cstdint>

enum class FieldUsage : uint8_t {
    Text,     // PIC X or A, DISPLAY: characters of the code page
    Edited,   // an edited numeric picture (Z, +, -, CR, DB, B, ., ,, /, *): text of its length
    Zoned,    // PIC 9 DISPLAY: a digit a byte, the sign overpunched or separate
    Binary,   // COMP, BINARY, COMP-4, COMP-5: two's complement or unsigned
    Packed,   // COMP-3, PACKED-DECIMAL: two digits a byte, the sign in the last nibble
    Float32,  // COMP-1
    Float64,  // COMP-2
};

enum class SignPlace : uint8_t {
    None,               // no S in the picture
    TrailingOverpunch,  // the sign is the zone of the last byte (the default)
    LeadingOverpunch,   // SIGN LEADING
    TrailingSeparate,   // SIGN TRAILING SEPARATE: a '+' or '-' byte after the digits
    LeadingSeparate,    // SIGN LEADING SEPARATE: a '+' or '-' byte before them
};

enum class FieldByteOrder : uint8_t { Big, Little };
enum class FloatFormat : uint8_t { IbmHex, Ieee };

struct FieldType {
    FieldUsage usage = FieldUsage::Text;
    int length = 0;  // bytes the field takes in the record
    int digits = 0;  // the picture's digit positions (9s), for numbers
    // The value is the digits times ten to the power -scale: V9(2) gives 2;
    // P positions after the digits give a negative scale (9(3)PP: -2), before
    // them (VPP9(3)) add to it (5).
    int scale = 0;
    // Binary and Packed numbers with an S take TrailingOverpunch: any place
    // but None means signed there. A SIGN clause makes a zoned number signed
    // even without an S, as the copybooks written for it mean.
    SignPlace sign = SignPlace::None;
    // COMP-5: the whole range of its bytes, not only the picture's digits.
    bool native_binary = false;
    FieldByteOrder order = FieldByteOrder::Big;
    FloatFormat float_format = FloatFormat::IbmHex;
};
