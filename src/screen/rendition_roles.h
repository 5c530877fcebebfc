// What each piece of the screen is, as a role, and the one table that gives each
// role its rendition: a screen names the role, never the colour. Effects laid
// over a role's colour (bright, blink, reverse) and the return to normal stay
// rendition codes at the caller.
#pragma once
#include <cstdint>

#include "screen/rendition.h"

enum RenditionRole : uint8_t {
    BACKGROUND,          // after rendition 0, back to the normal colours
    FRAME,               // boxes and separator lines
    STATUS_LINE,         // the main screen's status line
    STATUS_WARNING,      // its marks READ-ONLY and NO UNDO
    MENU_TEXT,           // the key texts of the main screen's and the editor's menus
    DIALOG_PROMPT,       // the prompt texts of the file prompt and the dialogs
    DIALOG_TEXT,         // the other texts of the dialogs and windows
    FIELD,               // input fields
    ERROR_MESSAGE,       // error messages
    LETTER_PROMPT,       // "PRESS ANY LETTER TO CONTINUE"
    FILE_ERROR,          // a failed read or write, over the colours in force
    DONE_MESSAGE,        // a sector written, undone or redone
    QUESTION,            // the yes-or-no question of undo and redo
    DUMP_OFFSET,         // the dump's header, offsets and asterisks
    DUMP_BYTES,          // the dump's hex bytes and characters
    EDITED_BYTE,         // a byte typed in the editor
    UNDO_MARK,           // the bytes an undo or redo will change
    INSPECTED_BYTE,      // the byte the inspector shows
    FOUND_MARK,          // the bytes found, or gone to
    FOUND_MESSAGE,       // "Found at ..."
    SEARCH_PROGRESS,     // "Searching ..."
    PRINT_IN_PROGRESS,   // "Print in Progress"
    PRINTER_FAULT,       // the printer fault dialog
    SELECTED_FIELD,      // the record window's field: its line and its bytes in the dump
    BAD_FIELD,           // a field whose bytes do not fit its picture, with the reason
    COMPARE_DIFFERENCE,  // a byte that differs from OTHER's
    COMPARE_BEYOND,      // a byte that only one of the two files has
    COMPARE_RUN,         // the run of differing bytes gone to, over its colour
    COMPARE_INFO,        // the compare's line and its status mark
    RENDITION_ROLE_COUNT
};

// The role's rendition now: the display setting it follows, or its fixed code.
Rendition rendition_for(RenditionRole role);
