// The record window's fields of any characters (a value, a field's name),
// apart from the records' headers: the screen's FieldType and the records'
// are two types of one name.
#pragma once
#include <cstdint>

#include "screen/key_codes.h"
#include "screen/screen_layout.h"

// Runs a field of length characters at `at` (buffer and chars as FieldSpec
// takes them, filled by the caller); message is where it tells of an
// improper key. Returns the key that ended it.
KeyCode ask_any_text(ScreenPos at, char* buffer, char32_t* chars, int16_t length,
                     ScreenPos message);
