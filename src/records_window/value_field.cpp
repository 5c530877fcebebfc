/*
 * Packs the caller's buffers, length and positions into one FIELD_ANY field, runs it and hands
 * back the ending key.
 */
#include "records_window/value_field.h"

#include "screen/field.h"

KeyCode ask_any_text(ScreenPos at, char* buffer, char32_t* chars, int16_t length,
                     ScreenPos message) {
    FieldSpec field;
    field.buffer = buffer;
    field.chars = chars;
    field.at = at;
    field.length = length;
    field.type = FIELD_ANY;
    field.message = message;
    return field_input(field);
}
