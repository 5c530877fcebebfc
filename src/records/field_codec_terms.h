// What the field codecs and their callers share: the character set of
// DISPLAY digits, the faults a field's bytes can have, and the limits.
#pragma once
#include <cstdint>

// The DISPLAY data's character set, for numbers: EBCDIC digits F0-F9 with the
// overpunch zones C and F (plus) and D (minus), or ASCII digits 30-39 as
// GnuCOBOL writes them, a negative overpunch being zone 7 (70-79, 'p' to 'y').
enum class DisplayDigits : uint8_t { Ebcdic, Ascii };

// Why a field's bytes are no value of its type; None for a value.
enum class FieldFault : uint8_t {
    None,
    NoSign,        // a sign nibble or a separate sign byte that is no sign
    NoDigitZone,   // a DISPLAY digit byte whose zone is no digit zone
    Blank,         // a blank in a number
    NibbleAbove9,  // a digit nibble A to F
    PastDigits,    // more digits than the picture has
    BadType,       // a type the codecs cannot read (its length, more than 38 digits)
    NoRoom,        // the output buffer is too short for the value
};

// The most digits of a number, and the output room that any number or
// reason needs; a text needs 4 bytes a character and its end.
constexpr int FIELD_MAX_DIGITS = 38;
constexpr int FIELD_NUMBER_TEXT = 96;
