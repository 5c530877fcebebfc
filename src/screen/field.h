// Field input: a fixed-length caller-owned buffer edited in place, ended by
// Enter, Esc, being filled, or (when the caller allows it) a function or cursor key.
#pragma once
#include <cstdint>

#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/rendition.h"
#include "screen/screen.h"

// The program's fields are FIELD_ANY, FIELD_PRINTABLE and FIELD_HEX. The others
// (FIELD_ALPHA to FIELD_ALNUM, FIELD_YESNO, FIELD_DECIMAL with its alignment on
// the point) are part of the screen toolkit; no screen uses them yet.
enum FieldType : int16_t {
    FIELD_ANY = 0,
    FIELD_ALPHA = 1,
    FIELD_UPPER = 2,
    FIELD_LOWER = 3,
    FIELD_DIGITS = 4,
    FIELD_ALNUM = 5,
    FIELD_PRINTABLE = 6,
    FIELD_HEX = 7,
    FIELD_YESNO = 8,
    FIELD_DECIMAL = 9,
};

enum KeyOutcome : int16_t {
    KEY_ACCEPT = 0,
    KEY_IMPROPER = 1,
    KEY_END = 2,
    KEY_END_EXTENDED = 3,
    KEY_MOVED = 4,
    KEY_DELETE = 5,        // Del in a field of any characters: pull the rest left
    KEY_CLEAR_TO_END = 6,  // Ctrl-K in a field of any characters: blanks to the end
};

// One field: where it stands, what it takes, and how it may end. Every option
// describes this one call.
struct FieldSpec {
    char* buffer = nullptr;  // length bytes, edited in place
    ScreenPos at = {WHOLE_SCREEN.top, WHOLE_SCREEN.left};
    int16_t length = 0;
    FieldType type = FIELD_ANY;
    const char* field_template = "";  // non-blank positions are fixed
    Rendition highlight = RENDITION_BRIGHT;
    // The field also ends when it is full (KEY_FIELD_FULL).
    bool exit_when_full = false;
    // Tab and the extended keys other than the cursor keys end the field.
    bool extended_exit = false;
    // Characters that the field's type refuses and that end the field instead,
    // reported like Enter (the main screen's letter keys). Null for none.
    const char* exit_chars = nullptr;
    CursorSelector cursor_shape = CURSOR_UNDERLINE;  // the cursor while waiting
    // For a field of any characters: its characters one per position, beside
    // the buffer. A typed character beyond ASCII is then taken as itself and
    // kept here, the buffer holding its CP437 byte or '?' as the stand-in; ASCII
    // stands in both. Null: the buffer alone.
    char32_t* chars = nullptr;
    // Where the field tells of an improper key: the message place of its screen.
    ScreenPos message = TOP_MESSAGE;
};

// Runs the field and returns the key that ended it.
KeyCode field_input(const FieldSpec& field);

// Classifies one key just read, given as its KeyCode (an extended key 1000 plus
// its scan code). Takes the field's type, template, exits and (clamped) length
// from field.
void field_key(int16_t& key, int16_t& position, int16_t& state, const FieldSpec& field);
