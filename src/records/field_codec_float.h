// Floating point fields (COMP-1, COMP-2): IBM hexadecimal floating point as
// System/360 stores it, or IEEE 754 binary, as the type's float_format says.
#pragma once
#include "records/field_codec_sink.h"
#include "records/field_codec_terms.h"
#include "records/field_type.h"

// The shortest decimal that reads back to the same binary32 (COMP-1) or
// binary64 (COMP-2) value; an IBM long value is taken to its nearest double.
FieldFault decode_float_field(const FieldType& type, const uint8_t* bytes, TextSink& value);
// A typed decimal ("-1.5e3" too) rounded to the nearest value of the field's
// format; false with the reason when it is no number or past its range.
bool encode_float_field(const FieldType& type, const char* typed, uint8_t* out, TextSink& message);
