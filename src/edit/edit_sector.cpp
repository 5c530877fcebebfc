// The sector editor: the user types hex digits over the dump's digits or
// characters over its character column; the bytes change in the buffer only,
// until F3 writes the sector back.
#include <cstdio>
#include <cstring>

#include "edit/edit_cursor.h"
#include "edit/editor.h"
#include "edit/take_across.h"
#include "inspect/inspect_panel.h"
#include "inspect/inspect_window.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/file_state.h"
#include "model/hex_text.h"
#include "model/no_code_hint.h"
#include "model/sector.h"
#include "model/sector_width.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "screen/char_class.h"
#include "screen/field.h"
#include "screen/keyboard.h"
#include "screen/outer_line.h"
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
    const ScreenBox& menu = EDITOR.menu;
    clear_window(menu);
    mark_rows_overdrawn(menu.top, menu.bottom);
    set_rendition(rendition_for(FRAME));
    draw_box(menu);
    for (const int16_t col : EDITOR.menu_lines) draw_line({menu.top, col, menu.bottom, col});
    set_rendition(rendition_for(MENU_TEXT));
    // A left-pointing triangle, two lines and a corner: the Enter key.
    set_cursor(EDITOR.next_row_key);
    put_string("\x11\xC4\xC4\xD9 next row");
    set_cursor(below(EDITOR.next_row_key, 1));
    put_string("\x18 \x19  move cursor");
    set_cursor(below(EDITOR.next_row_key, 2));
    put_string("F10 hex/char switch");
    set_cursor(EDITOR.save_key);
    put_string("F3 SAVE changes");
    set_cursor(EDITOR.esc_key);
    put_string("Esc no changes");
}

// The cursor byte's place and the mode on the program's own line, and its
// values on the live panel, as the bytes stand edited.
void show_place(const EditCursor& c, const uint8_t* buffer, const EditTarget& target) {
    const int index = edit_byte_index(c);
    const int64_t offset = target.offset + index;
    const int64_t size = files.file_size;
    char line[160];
    std::snprintf(
        line, sizeof line,
        "Offset %06llXh = %lld  sector %0*llX byte %02Xh  %s  size %lld bytes  %lld%%",
        static_cast<unsigned long long>(offset), static_cast<long long>(offset),
        sector_field_width(), static_cast<unsigned long long>(target.offset / SECTOR_SIZE),
        static_cast<unsigned>(index), c.char_mode ? "CHAR" : "HEX", static_cast<long long>(size),
        static_cast<long long>(size > 0 ? offset * 100 / size : 0));
    set_outer_line_keys(line);
    show_inspect_panel(buffer, target.file_bytes, target.offset, index);
}

void place_cursor(const EditCursor& c) {
    const int16_t col =
        c.char_mode ? edit_char_col(c.nibble, c.col_shift) : edit_digit_col(c.nibble, c.col_shift);
    set_cursor({edit_screen_row(c.row), col});
}

// The bytes a typed key stores at the cursor (at most room of them), or 0 when
// it is refused. Only a 7-bit hex digit changes a half-byte; a key of 80h or
// more is refused like any other non-digit, so no byte changes in a way that
// was not typed. A character counts in EBCDIC mode when the table (the built-in
// one or the code page's) has a code for it, and only then; in ASCII mode when
// the character set of the ASCII reading has, in as many bytes as it takes
// there. A typed character beyond ASCII (typed) counts by itself, so that every
// letter of a code page or character set is taken, those the PC set lacks too.
int typed_bytes(const EditCursor& c, const uint8_t* buffer, uint8_t key, char32_t typed,
                uint8_t* out, int room) {
    if (room <= 0) return 0;
    if (!c.char_mode) {
        if (key >= 0x80 || !is_hex_digit(key)) return 0;
        const uint8_t upper = is_lower(key) ? static_cast<uint8_t>(key - 0x20) : key;
        const uint8_t digit = static_cast<uint8_t>(digit_value(static_cast<char>(upper)));
        const uint8_t byte = buffer[edit_byte_index(c)];
        out[0] = c.nibble % 2 == 0 ? static_cast<uint8_t>(digit << 4 | (byte & 0x0F))
                                   : static_cast<uint8_t>((byte & 0xF0) | digit);
        return 1;
    }
    if (charset.char_mode == CharMode::Ebcdic)
        return (typed != 0 ? ebcdic_code_of(typed, out) : ebcdic_code(key, out)) ? 1 : 0;
    const char32_t ch = typed != 0 ? typed : is_printable(key) ? platform::cp437_glyph(key) : 0;
    return ch != 0 ? ascii_code_of(ch, out, room) : 0;
}

// A character the built-in EBCDIC table has no code for, named on the line
// below a classic screen with the way to a national code page.
void tell_no_code(const EditCursor& c, uint8_t key, char32_t typed) {
    if (!c.char_mode || charset.char_mode != CharMode::Ebcdic || charset.code_page[0] != '\0')
        return;
    const char32_t ch = typed != 0 ? typed : platform::cp437_glyph(key);
    if (ch == 0 || built_in_lacking(&ch, 1) == 0) return;
    char hint[128];
    built_in_no_code_text(ch, hint, sizeof hint);
    show_outer_line_message(hint);
}

// Shows byte b of the buffer as typed: its digits and its character bright
// (the rendition set by the caller).
void show_typed_byte(const uint8_t* buffer, int b, const DumpLayout& layout) {
    const int16_t row = edit_screen_row(b / DUMP_BYTES_PER_LINE);
    set_cursor({row, layout.char_col(b)});
    put_dump_cell(buffer, b);
    set_cursor({row, layout.hex_col(b)});
    screen_printf("%02X", static_cast<unsigned>(buffer[b]));
}

// Puts bytes given as typed into the buffer and shows them so.
void put_typed_bytes(uint8_t* buffer, int file_bytes, const TypedBytes& typed, int shift) {
    const int end = file_bytes < SECTOR_SIZE ? file_bytes : SECTOR_SIZE;
    const DumpLayout layout{shift};
    set_rendition_pair(RENDITION_NORMAL, rendition_for(EDITED_BYTE));
    for (int k = 0; k < typed.count && typed.index + k < end; ++k) {
        buffer[typed.index + k] = typed.bytes[k];
        show_typed_byte(buffer, typed.index + k, layout);
    }
    if (charset.char_mode == CharMode::Ascii && charset.ascii_utf8)
        refresh_dump_chars(layout, buffer, typed.index - 3, typed.index + typed.count + 3);
    set_rendition(RENDITION_NORMAL);
}

// Stores a typed key's bytes at the cursor and shows them bright, their digits
// and their characters, then steps on. A key that stores nothing, or that would
// change a byte past the end of the file (in its short last sector), beeps.
void type_key(uint8_t* buffer, int file_bytes, EditCursor& c, uint8_t key, char32_t typed) {
    const int index = edit_byte_index(c);
    const int end = file_bytes < SECTOR_SIZE ? file_bytes : SECTOR_SIZE;
    uint8_t coded[4];
    const int n = typed_bytes(c, buffer, key, typed, coded, end - index);
    if (n == 0) {
        beep(1);
        tell_no_code(c, key, typed);
        return;
    }
    set_rendition_pair(RENDITION_NORMAL, rendition_for(EDITED_BYTE));
    const DumpLayout layout{c.col_shift};
    for (int k = 0; k < n; ++k) {
        const int b = index + k;
        const int16_t row = edit_screen_row(b / DUMP_BYTES_PER_LINE);
        buffer[b] = coded[k];
        if (c.char_mode) {
            show_typed_byte(buffer, b, layout);
        } else {
            set_cursor({row, layout.char_col(b)});
            put_dump_cell(buffer, b);
            // Only the digit typed, in upper case.
            set_cursor({row, edit_digit_col(c.nibble, c.col_shift)});
            put_char(is_lower(key) ? static_cast<uint8_t>(key - 0x20) : key);
        }
    }
    // The UTF-8 characters around the change may read differently now.
    if (charset.char_mode == CharMode::Ascii && charset.ascii_utf8)
        refresh_dump_chars(layout, buffer, index - 3, index + n + 3);
    cursor_control(CURSOR_OFF);
    c.nibble += c.char_mode ? 2 * n : 1;
}

}  // namespace

int edit_sector(uint8_t* buffer, const EditTarget& target, int first_byte,
                const TypedBytes* typed) {
    draw_editor_menu();
    set_rendition(RENDITION_NORMAL);
    uint8_t as_read[SECTOR_SIZE];
    std::memcpy(as_read, buffer, SECTOR_SIZE);
    EditCursor cursor = edit_cursor_at(first_byte);
    cursor.col_shift = dump_layout(target.offset / SECTOR_SIZE).shift;
    if (typed != nullptr) put_typed_bytes(buffer, target.file_bytes, *typed, cursor.col_shift);
    place_cursor(cursor);
    show_place(cursor, buffer, target);
    InspectWindow inspector;
    bool inspecting = false;
    for (;;) {
        cursor_control(CURSOR_FULL_BLOCK);
        const platform::Key pressed = wait_key_press(false);
        const KeyCode key = key_code(pressed);
        if (key == KEY_F3) {
            close_inspect_window(inspector);
            if (write_sector(as_read, buffer, target) != WriteOutcome::Kept)
                return edit_byte_index(cursor);
            set_rendition(RENDITION_NORMAL);
            place_cursor(cursor);
            continue;
        }
        if (key == KEY_ESC && !inspecting) return edit_byte_index(cursor);
        if ((key == KEY_F5 || key == KEY_F6) && target.other_bytes > 0) {
            if (!take_across(buffer, target, edit_byte_index(cursor), key == KEY_F6,
                             cursor.col_shift))
                beep(1);
        } else if (key == KEY_ESC || key == kInspectKey) {
            // Esc closes the window first; the inspector's key opens and closes it.
            inspecting = key == kInspectKey && !inspecting;
        } else if (!move_edit_cursor(cursor, key)) {
            if (key >= 1000) {
                beep(1);  // an extended key without a meaning here
            } else {
                type_key(buffer, target.file_bytes, cursor, pressed.byte, pressed.typed);
            }
        }
        normalise_edit_cursor(cursor);
        if (inspecting) {
            show_inspect_window(inspector, buffer, target.file_bytes, target.offset,
                                edit_byte_index(cursor));
        } else {
            close_inspect_window(inspector);
        }
        show_place(cursor, buffer, target);
        place_cursor(cursor);
    }
}
