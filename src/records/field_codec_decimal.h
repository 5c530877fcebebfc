// A number of a field as decimal digits, unscaled, with its sign: what the
// zoned, packed and binary codecs read into and write from, and its text.
#pragma once
#include "records/field_codec_sink.h"
#include "records/field_codec_terms.h"
#include "records/field_type.h"

struct DecimalValue {
    bool negative = false;
    int count = 0;  // digits, most significant first, leading zeros allowed
    char digits[FIELD_MAX_DIGITS + 2] = {};  // '0' to '9'; a 16-byte binary has 39
};

// The digits without the leading zeros (0 for zero).
int significant_digits(const DecimalValue& value);
// The value as text with `scale` implied decimals: digits times ten to the
// power -scale, every decimal place kept (19.00), zeros for P places, no
// sign on zero.
void put_decimal(TextSink& sink, const DecimalValue& value, int scale);
// The picture as a message names it: S9(3)V9(2), 9(3)P(2), VP(2)9(3).
void put_picture(TextSink& sink, const FieldType& type);
// PastDigits with "12345 is past S9(4)" when the value has more digits than
// the picture; None otherwise.
FieldFault check_picture_digits(const FieldType& type, const DecimalValue& value, TextSink& reason);
// A typed decimal ("-19.99") as the field's unscaled digits; false with the
// reason when it is no number or does not fit the picture's digits, decimals
// and sign. A COMP-5 field's digits are checked against its bytes instead.
bool parse_typed_decimal(const FieldType& type, const char* typed, DecimalValue& value,
                         TextSink& message);
