// Zoned decimal (PIC 9 DISPLAY): one digit a byte, its sign overpunched in
// the zone of the first or last digit or a separate '+' or '-' byte, in
// EBCDIC or in ASCII as GnuCOBOL writes it.
#pragma once
#include "records/field_codec_decimal.h"

FieldFault decode_zoned_field(const FieldType& type, const uint8_t* bytes, DisplayDigits set,
                              DecimalValue& value, TextSink& reason);
// The value's digits, zero-filled to the field, with its sign as the type
// places it; `value` fits the field (parse_typed_decimal checked it).
void encode_zoned_field(const FieldType& type, const DecimalValue& value, DisplayDigits set,
                        uint8_t* out);
