// The sector editor: the user types hex digits over the dump's digits or
// characters over its character column; the bytes change in the buffer only,
// until F3 writes the sector back.
#include <cstring>

#include "edit/edit_cursor.h"
#include "edit/editor.h"
#include "inspect/inspect_window.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/hex_text.h"
#include "model/sector.h"
#include "platform/backend.h"
#include "screen/char_class.h"
#include "screen/field.h"
#include "screen/keyboard.h"
#include "screen/overdrawn.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/settings.h"

namespace {

// Opens and closes the inspector's window for the byte under the cursor.
constexpr KeyCode kInspectKey = KEY_CTRL_N;

// The editor's own menu in the rows of the browser's menu.
void draw_editor_menu() {
    clear_window(20, 1, 24, 80);
    mark_rows_overdrawn(20, 24);
    set_rendition(rendition_for(FRAME));
    draw_box(20, 1, 24, 80);
    draw_line(20, 30, 24, 30);
    draw_line(20, 50, 24, 50);
    set_rendition(rendition_for(MENU_TEXT));
    // A left-pointing triangle, two lines and a corner: the Enter key.
    set_cursor(21, 3);
    put_string("\x11\xC4\xC4\xD9 next row");
    set_cursor(22, 3);
    put_string("\x18 \x19  move cursor");
    set_cursor(23, 3);
    put_string("F10 hex/char switch");
    set_cursor(22, 32);
    put_string("F3 SAVE changes");
    set_cursor(21, 65);
    put_string("Esc no changes");
}

void place_cursor(const EditCursor& c) {
    const int16_t col =
        c.char_mode ? edit_char_col(c.nibble, c.col_shift) : edit_digit_col(c.nibble, c.col_shift);
    set_cursor(edit_screen_row(c.row), col);
}

// Only a 7-bit hex digit changes a half-byte; a key of 80h or more is refused
// like any other non-digit, so no byte changes in a way that was not typed. With
// a code page, a character counts in EBCDIC mode when the code page has a code
// for it (its national letters among them), and only then.
// A typed character beyond ASCII (typed) counts by itself there, so that every
// letter of the code page is taken, those the PC set lacks too.
bool accepted(const EditCursor& c, uint8_t key, char32_t typed) {
    if (!c.char_mode) return key < 0x80 && is_hex_digit(key);
    if (charset.char_mode == CharMode::Ebcdic && charset.code_page[0] != '\0') {
        uint8_t code = 0;
        return typed != 0 ? ebcdic_code_of(typed, &code) : ebcdic_code(key, &code);
    }
    return is_printable(key);
}

// Shows the typed key bright at the cursor, stores it and shows the byte's other
// form (its digits, or its character) bright too, then steps on.
void type_key(uint8_t* buffer, EditCursor& c, uint8_t key, char32_t typed) {
    if (!accepted(c, key, typed)) {
        beep(1);
        return;
    }
    if (!c.char_mode && is_lower(key)) key = static_cast<uint8_t>(key - 0x20);
    const bool own_code = c.char_mode && typed != 0 && charset.char_mode == CharMode::Ebcdic &&
                          charset.code_page[0] != '\0';
    uint8_t& byte = buffer[edit_byte_index(c)];
    set_rendition_pair(RENDITION_NORMAL, rendition_for(EDITED_BYTE));
    if (own_code) {
        ebcdic_code_of(typed, &byte);
        put_dump_char(byte, charset.char_mode);
    } else {
        screen_printf("%c", key);
    }
    cursor_control(CURSOR_OFF);

    if (c.char_mode) {
        if (!own_code) byte = key;
        if (!own_code && charset.char_mode == CharMode::Ebcdic) to_ebcdic(&byte, 1);
        set_cursor(edit_screen_row(c.row), edit_digit_col(c.nibble, c.col_shift));
        screen_printf("%02X", static_cast<unsigned>(byte));
        c.nibble += 2;
        return;
    }
    const uint8_t digit = static_cast<uint8_t>(digit_value(static_cast<char>(key)));
    byte = c.nibble % 2 == 0 ? static_cast<uint8_t>(digit << 4 | (byte & 0x0F))
                             : static_cast<uint8_t>((byte & 0xF0) | digit);
    set_cursor(edit_screen_row(c.row), edit_char_col(c.nibble, c.col_shift));
    put_dump_char(byte, charset.char_mode);
    c.nibble += 1;
}

}  // namespace

void edit_sector(uint8_t* buffer, int16_t handle, int64_t offset, int first_byte) {
    draw_editor_menu();
    set_rendition(RENDITION_NORMAL);
    uint8_t as_read[SECTOR_SIZE];
    std::memcpy(as_read, buffer, SECTOR_SIZE);
    EditCursor cursor = edit_cursor_at(first_byte);
    cursor.col_shift = dump_layout(offset / SECTOR_SIZE).shift;
    place_cursor(cursor);
    InspectWindow inspector;
    bool inspecting = false;
    for (;;) {
        cursor_control(CURSOR_FULL_BLOCK);
        const KeyCode key = read_key_code();
        if (key == KEY_F3) {
            close_inspect_window(inspector);
            if (write_sector(as_read, buffer, handle, offset) != WriteOutcome::Kept) return;
            set_rendition(RENDITION_NORMAL);
            place_cursor(cursor);
            continue;
        }
        if (key == KEY_ESC && !inspecting) return;
        if (key == KEY_ESC || key == kInspectKey) {
            // Esc closes the window first; the inspector's key opens and closes it.
            inspecting = key == kInspectKey && !inspecting;
        } else if (!move_edit_cursor(cursor, key)) {
            if (key >= 1000) {
                beep(1);  // an extended key without a meaning here
            } else {
                type_key(buffer, cursor, static_cast<uint8_t>(key),
                         platform::backend().typed_char());
            }
        }
        normalise_edit_cursor(cursor);
        if (inspecting) {
            show_inspect_window(inspector, buffer, offset, edit_byte_index(cursor));
        } else {
            close_inspect_window(inspector);
        }
        place_cursor(cursor);
    }
}
