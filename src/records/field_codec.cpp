// Decoding and encoding of one field, by its usage, to the codec of its kind.
#include "records/field_codec.h"

#include "records/field_codec_binary.h"
#include "records/field_codec_decimal.h"
#include "records/field_codec_float.h"
#include "records/field_codec_packed.h"
#include "records/field_codec_text.h"
#include "records/field_codec_zoned.h"

namespace {

// Routes a field by its usage to the text, floating point or decimal codec and gathers the value,
// or the reason it was refused, in one TextSink over the caller's buffer. The decimal usages share
// DecimalValue as their middle form: decoding turns bytes into digits, checks them and prints them
// with the scale, while encoding parses the typed text into digits before a byte codec sees them.
bool is_text(FieldUsage usage) {
    return usage == FieldUsage::Text || usage == FieldUsage::Edited;
}
bool is_float(FieldUsage usage) {
    return usage == FieldUsage::Float32 || usage == FieldUsage::Float64;
}

// The space in the field's own character set, which decode_packed_field is given to work with.
uint8_t blank_byte(DisplayDigits digits) {
    return digits == DisplayDigits::Ascii ? 0x20 : 0x40;
}

FieldFault decode_decimal(const FieldType& type, const uint8_t* bytes, const DecodeContext& context,
                          TextSink& sink) {
    DecimalValue value;
    FieldFault fault = FieldFault::BadType;
    // Tested before a codec runs, because DecimalValue has room for only FIELD_MAX_DIGITS + 2
    // digits; fault keeps its initial BadType.
    if (type.digits > FIELD_MAX_DIGITS) {
        sink.put("a number of more than 38 digits");
    } else if (type.usage == FieldUsage::Zoned) {
        fault = decode_zoned_field(type, bytes, context.digits, value, sink);
        if (fault == FieldFault::None) fault = check_picture_digits(type, value, sink);
    } else if (type.usage == FieldUsage::Packed) {
        fault = decode_packed_field(type, bytes, blank_byte(context.digits), value, sink);
        if (fault == FieldFault::None) fault = check_picture_digits(type, value, sink);
    } else {
        // No picture check follows here: decode_binary_field makes its own, and leaves it out for
        // native_binary.
        fault = decode_binary_field(type, bytes, value, sink);
    }
    // On a fault the sink already holds the reason, so printing the value as well would run on
    // after it.
    if (fault != FieldFault::None) return fault;
    put_decimal(sink, value, type.scale);
    return FieldFault::None;
}

// The zoned digits that a field's bytes hold, beside its separate sign.
int zoned_places(const FieldType& type) {
    // A separate sign takes one byte of the field: 5 bytes then hold 4 digits, otherwise 5.
    const bool separate =
        type.sign == SignPlace::LeadingSeparate || type.sign == SignPlace::TrailingSeparate;
    return type.length - (separate ? 1 : 0);
}

bool encode_decimal(const FieldType& type, const char* typed, const EncodeContext& context,
                    uint8_t* out, TextSink& message) {
    DecimalValue value;
    if (!parse_typed_decimal(type, typed, value, message)) return false;
    // Binary has no count of places to compare; its codec tests the value against the range of the
    // bytes and writes its own message.
    if (type.usage == FieldUsage::Binary) return encode_binary_field(type, value, out, message);
    // A zoned value is only measured here and written further down, while the packed call both
    // tests and writes. With 5 zoned bytes and a separate sign, 12345 has 5 digits for 4 places
    // and is refused.
    const bool fits = type.usage == FieldUsage::Zoned
                          ? significant_digits(value) <= zoned_places(type)
                          : encode_packed_field(type, value, out);
    if (!fits) {
        put_decimal(message, value, type.scale);
        message.put(" is longer than the field's bytes");
        return false;
    }
    if (type.usage == FieldUsage::Zoned) encode_zoned_field(type, value, context.digits, out);
    return true;
}

}  // namespace

// One byte of text becomes one character, at most 4 bytes in UTF-8, and the end needs a NUL: 100
// bytes of text ask for 401. The result never falls below FIELD_NUMBER_TEXT.
int field_value_capacity(const FieldType& type) {
    return is_text(type.usage) && 4 * type.length + 1 > FIELD_NUMBER_TEXT ? 4 * type.length + 1
                                                                          : FIELD_NUMBER_TEXT;
}

FieldFault decode_field(const FieldType& type, const uint8_t* bytes, const DecodeContext& context,
                        char* out, int cap, int* length) {
    TextSink sink(out, cap);
    FieldFault fault = FieldFault::None;
    if (is_text(type.usage))
        fault = decode_text_field(type, bytes, context.code_page, context.trim_blanks, sink);
    else if (is_float(type.usage))
        fault = decode_float_field(type, bytes, sink);
    else
        fault = decode_decimal(type, bytes, context, sink);
    if (length != nullptr) *length = sink.length;
    // NoRoom takes precedence over a codec's fault, since the text may be cut short; length has
    // been set by then in either case.
    if (sink.full) return FieldFault::NoRoom;
    return fault;
}

bool encode_field(const FieldType& type, const char* typed, const EncodeContext& context,
                  uint8_t* out, char* message, int cap) {
    TextSink sink(message, cap);
    if (is_text(type.usage)) return encode_text_field(type, typed, context.code_page, out, sink);
    if (is_float(type.usage)) return encode_float_field(type, typed, out, sink);
    return encode_decimal(type, typed, context, out, sink);
}
