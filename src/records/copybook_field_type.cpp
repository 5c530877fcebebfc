// What a picture and a usage make of an elementary field's bytes.
#include "records/copybook_field_type.h"

#include <cstdio>

#include "records/copybook_picture.h"

// Turns an entry's picture, usage and sign clause into the kind, length, digits, scale and sign
// place of its bytes. entry_field_type settles floating usages first, since they need no picture;
// it then has parse_picture read the string and hands numeric pictures to numeric_type, while text
// and edited ones take their length from the positions shown. Failures leave through
// picture_error, which fills the error and gives false.
int binary_length(int digits) {
    if (digits <= 4) return 2;
    if (digits <= 9) return 4;
    if (digits <= 18) return 8;
    // Bits for 10^digits - 1 (10^n is no power of two), and one for the sign.
    constexpr double kBitsPerDigit = 3.3219280948873623;
    // Truncation plus one rounds the bits up: 19 digits give 63.1, so 64 and one for the sign make
    // 65 bits, or 9 bytes; 38 digits give 126.2, so 128 bits or 16 bytes.
    const int bits = static_cast<int>(digits * kBitsPerDigit) + 1 + 1;
    return (bits + 7) / 8;
}

namespace {

bool picture_error(const CopybookEntry& e, int at, const char* words, CopybookError& error) {
    // Without a picture there is no place to point into, so the error falls on the entry's name
    // and at is ignored.
    error.line = e.picture_line != 0 ? e.picture_line : e.name.line;
    error.column = e.picture_line != 0 ? e.picture_column + at : e.name.column;
    std::snprintf(error.message, sizeof error.message, "expected %s", words);
    return false;
}

SignPlace sign_place(SignWord sign, bool separate) {
    if (sign == SignWord::Leading)
        return separate ? SignPlace::LeadingSeparate : SignPlace::LeadingOverpunch;
    if (sign == SignWord::Trailing && separate) return SignPlace::TrailingSeparate;
    return SignPlace::TrailingOverpunch;
}

bool numeric_type(const Picture& pic, UsageWord usage, SignWord sign, bool separate, FieldType& t) {
    t.digits = pic.digits;
    t.scale = pic.scale;
    // A SIGN clause makes the number signed even where the picture has no S.
    const bool signed_number = pic.sign || sign != SignWord::None;
    switch (usage) {
        case UsageWord::Binary:
        case UsageWord::NativeBinary:
            t.usage = FieldUsage::Binary;
            t.native_binary = usage == UsageWord::NativeBinary;
            t.length = binary_length(pic.digits);
            t.sign = pic.sign ? SignPlace::TrailingOverpunch : SignPlace::None;
            return true;
        case UsageWord::Packed:
            t.usage = FieldUsage::Packed;
            // Half a byte for each digit and one for the sign, rounded up to whole bytes: 4 digits
            // and 5 digits both take 3.
            t.length = pic.digits / 2 + 1;
            t.sign = pic.sign ? SignPlace::TrailingOverpunch : SignPlace::None;
            return true;
        default:
            t.usage = FieldUsage::Zoned;
            t.sign = signed_number ? sign_place(sign, separate) : SignPlace::None;
            t.length = pic.digits + (signed_number && separate ? 1 : 0);
            return true;
    }
}

}  // namespace

bool entry_field_type(const CopybookEntry& e, UsageWord usage, SignWord sign, bool separate,
                      FieldType& t, CopybookError& error) {
    t = FieldType{};
    if (usage == UsageWord::Float32 || usage == UsageWord::Float64) {
        t.usage = usage == UsageWord::Float32 ? FieldUsage::Float32 : FieldUsage::Float64;
        t.length = usage == UsageWord::Float32 ? 4 : 8;
        return true;
    }
    Picture pic;
    int where = 0;
    const char* why = nullptr;
    if (e.picture[0] == '\0') return picture_error(e, 0, "a PICTURE clause", error);
    if (!parse_picture(e.picture, pic, &where, &why)) return picture_error(e, where, why, error);
    const bool display = usage == UsageWord::None || usage == UsageWord::Display;
    if (pic.kind != PictureClass::Numeric && !display)
        return picture_error(e, 0, "a picture of 9s, S, V and P for a binary or packed number",
                             error);
    if (pic.kind == PictureClass::Numeric) return numeric_type(pic, usage, sign, separate, t);
    t.usage = pic.kind == PictureClass::Text ? FieldUsage::Text : FieldUsage::Edited;
    t.length = pic.positions;
    // A text picture can count 9s too: X(3)9(2) comes back with 2 digits, which are dropped here
    // while its 5 positions make the length.
    t.digits = pic.kind == PictureClass::Edited ? pic.digits : 0;
    t.scale = pic.kind == PictureClass::Edited ? pic.scale : 0;
    return true;
}
