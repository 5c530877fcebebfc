// F10 and g: go to a byte offset typed in hex, as many digits as the file's
// last offset has. The sector holding it is shown with the byte marked; an
// offset past the end gives the browser's "Sector out of range".
#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "find/find_keys.h"
#include "find/find_state.h"
#include "model/file_state.h"
#include "model/hex_text.h"
#include "model/sector.h"
#include "screen/dialog_box.h"
#include "screen/field.h"
#include "screen/prompts.h"
#include "screen/rect.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"

namespace {

int hex_digits(uint64_t value) {
    int n = 1;
    while (value >>= 4) ++n;
    return n;
}

// The digits typed from the field's start, up to its first blank. False when
// there are none, or something else than a hex digit stands among them. The
// field is at most 16 digits wide, so the value never loses a digit.
bool parse_offset(const char* text, int length, uint64_t& offset) {
    uint64_t value = 0;
    int digits = 0;
    for (; digits < length && text[digits] != ' '; ++digits) {
        const int v = hex_digit_value(text[digits]);
        if (v < 0) return false;
        value = value << 4 | static_cast<uint64_t>(v);
    }
    for (int i = digits; i < length; ++i)
        if (text[i] != ' ') return false;
    if (digits == 0) return false;
    offset = value;
    return true;
}

}  // namespace

FeatureOutcome goto_offset_dialog() {
    const int64_t size = dos_lseek(files.file_handle, 0, DOS_SEEK_END);
    const int length = hex_digits(size > 1 ? static_cast<uint64_t>(size - 1) : 0);
    char text[GOTO_FIELD_MAX + 1];
    std::memset(text, ' ', sizeof text - 1);
    text[GOTO_FIELD_MAX] = '\0';

    open_dialog_box(GOTO_DIALOG.box);
    set_rendition(rendition_for(DIALOG_PROMPT));
    set_cursor(GOTO_DIALOG.prompt);
    put_string("Go to offset (hex) :");

    uint64_t offset = 0;
    KeyCode key = KEY_ESC;
    for (;;) {
        FieldSpec field;
        field.buffer = text;
        field.at = {GOTO_DIALOG.prompt.row, GOTO_DIALOG.field_col};
        field.message = MAIN_SCREEN.message;
        field.length = static_cast<int16_t>(length);
        field.type = FIELD_HEX;
        field.exit_when_full = true;
        key = field_input(field);
        if (key == KEY_ESC) {
            restore_rect(RECT_SAVED_PLACE);
            return {};
        }
        if ((key == KEY_ENTER || key == KEY_FIELD_FULL) && parse_offset(text, length, offset))
            break;
        beep(1);
    }
    restore_rect(RECT_SAVED_PLACE);
    FeatureOutcome done;
    // Compared unsigned: an offset of 8000000000000000h or more is past every end.
    if (size < 0 || offset >= static_cast<uint64_t>(size)) {
        // Past the end: the browser's check gives the message and the last sector.
        done.sector = files.last_sector + 1;
        return done;
    }
    done.sector = static_cast<int64_t>(offset / SECTOR_SIZE);
    done.mark_from = static_cast<int64_t>(offset);
    done.mark_count = 1;
    done.mark_ran_itself = key == KEY_FIELD_FULL;
    return done;
}
