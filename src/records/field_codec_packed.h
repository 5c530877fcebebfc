// Packed decimal (COMP-3): two digits a byte, the sign in the last nibble.
#pragma once
#include "records/field_codec_decimal.h"

// Reads all 2 * length - 1 digit nibbles; the sign nibble A, C, E or F is
// plus, B or D minus (a fault in an unsigned field). `blank` is the data's
// blank byte, named as the reason when it stands where the sign should be.
FieldFault decode_packed_field(const FieldType& type, const uint8_t* bytes, uint8_t blank,
                               DecimalValue& value, TextSink& reason);
// The digits zero-filled, sign C or D, or F for an unsigned field; false
// when the field's nibbles cannot hold the value.
bool encode_packed_field(const FieldType& type, const DecimalValue& value, uint8_t* out);
