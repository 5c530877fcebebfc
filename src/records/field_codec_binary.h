// Binary fields (COMP, BINARY, COMP-4, COMP-5): two's complement for a
// signed picture, unsigned otherwise, 1 to 16 bytes in the type's order.
#pragma once
#include "records/field_codec_decimal.h"

constexpr int BINARY_MAX_BYTES = 16;

// COMP keeps to its picture's digits ("12345 is past S9(4)"); COMP-5 takes
// the whole range of its bytes.
FieldFault decode_binary_field(const FieldType& type, const uint8_t* bytes, DecimalValue& value,
                               TextSink& reason);
// False with the reason when the value is past the range of the bytes.
bool encode_binary_field(const FieldType& type, const DecimalValue& value, uint8_t* out,
                         TextSink& message);
