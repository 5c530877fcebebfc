// One elementary field's bytes read as its value and a typed value written as
// its bytes, by the field's FieldType. The value is exact text: a number's
// digits with its implied decimals, never through binary floating point; a
// text through the code page the caller gives, as UTF-8. Pure functions with
// no heap, so that an export of a whole file can call them for every field.
#pragma once
#include <cstdint>

#include "records/field_codec_terms.h"
#include "records/field_type.h"

struct DecodeContext {
    const char32_t* code_page = nullptr;  // 256 entries: each byte's character, for text
    DisplayDigits digits = DisplayDigits::Ebcdic;
    bool trim_blanks = false;  // a text without its trailing blanks
};

struct EncodeContext {
    const char32_t* code_page = nullptr;  // the same table, searched backwards for text
    DisplayDigits digits = DisplayDigits::Ebcdic;
};

// The room decode_field needs for any value or reason of this type.
int field_value_capacity(const FieldType& type);

// The value of the field at `bytes` (type.length of them) as NUL-ended text
// in `out`; on a fault `out` holds its reason instead ("sign nibble 7 is no
// sign", "nibble A above 9 at byte 2"), bytes counted from 1; NoRoom when
// `cap` is too small (`out` then holds what fit, perhaps nothing). length,
// when given, takes the text's length, so that a caller need not count it.
FieldFault decode_field(const FieldType& type, const uint8_t* bytes, const DecodeContext& context,
                        char* out, int cap, int* length = nullptr);

// `typed` (NUL-ended UTF-8: characters for a text, a decimal such as "-19.99"
// for a number) as the field's type.length bytes in `out`. False, with `out`
// as it was and the reason in `message` ("19.999 has 3 decimals, the field
// has 2", "12345 is longer than S9(3)"), when it does not fit.
bool encode_field(const FieldType& type, const char* typed, const EncodeContext& context,
                  uint8_t* out, char* message, int cap);
