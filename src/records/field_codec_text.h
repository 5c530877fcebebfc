// Text fields (PIC X, A and edited pictures): each byte a character of the
// code page the caller gives as 256 char32_t, read and typed as UTF-8.
#pragma once
#include "records/field_codec_sink.h"
#include "records/field_codec_terms.h"
#include "records/field_type.h"

FieldFault decode_text_field(const FieldType& type, const uint8_t* bytes, const char32_t* code_page,
                             bool trim_blanks, TextSink& value);
// Each typed character as its byte of the code page, then blanks to the
// field's end; false with the reason for a character the code page lacks, a
// text longer than the field or one that is no UTF-8.
bool encode_text_field(const FieldType& type, const char* typed, const char32_t* code_page,
                       uint8_t* out, TextSink& message);
