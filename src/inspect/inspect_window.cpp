// The inspector's window: ten lines of values in a frame of twelve rows and
// eighty columns (each pair of integers named as --inspect names them), at rows 13 to 24 while the
// inspected byte's line is on rows 3 to 12, else at rows 1 to 12. Row 25 stays free, so a terminal
// of 24 rows shows the whole window.
#include "inspect/inspect_window.h"

#include <cstdio>

#include "dos/dos.h"
#include "inspect/inspect_bytes.h"
#include "inspect/inspect_panel.h"
#include "inspect/inspect_values.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/file_state.h"
#include "model/following_sectors.h"
#include "model/sector.h"
#include "screen/field.h"
#include "screen/keyboard.h"
#include "screen/prompts.h"
#include "screen/rect.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"

namespace {

constexpr InspectWindowLayout kWindow = INSPECT_WINDOW;
constexpr int16_t kRows = kWindow.rows, kRight = kWindow.right;
constexpr int16_t kTextCol = kWindow.text_col, kRightCol = kWindow.right_col;

int16_t window_top(int index) {
    const int row = DumpLayout::row(index / DUMP_BYTES_PER_LINE);
    return row < kWindow.low_top ? kWindow.low_top : kWindow.high_top;
}

// The window's box from its top row.
ScreenBox window_box(int16_t top) {
    return {top, kWindow.left, static_cast<int16_t>(top + kRows - 1), kRight};
}

// snprintf that cuts a text too long for out, as every line here may be cut
// at the frame.
template <typename... T>
void format(char* out, size_t size, const char* form, T... args) {
    if (std::snprintf(out, size, form, args...) < 0) out[0] = '\0';
}

const char* v(const InspectReport& r, InspectField f) {
    return r.entries[f].value;
}

// A signed value and its unsigned reading, each after its name as --inspect
// names them (the byte order written once, before the signed one's name when
// given), or the one word that stands for both.
void pair(char* out, int size, const InspectReport& r, const char* label,
          InspectField signed_field) {
    const char* unsigned_name = r.entries[signed_field + 1].name;
    char unsigned_label[8] = {};
    // "uint16_be" without its byte order: "uint16".
    for (int i = 0; i < 7 && unsigned_name[i] != '\0' && unsigned_name[i] != '_'; ++i)
        unsigned_label[i] = unsigned_name[i];
    if (r.entries[signed_field].missing) {
        format(out, static_cast<size_t>(size), "%s %s", label, v(r, signed_field));
        return;
    }
    format(out, static_cast<size_t>(size), "%s %s %s %s", label, v(r, signed_field), unsigned_label,
           v(r, static_cast<InspectField>(signed_field + 1)));
}

// "+12345 (3 bytes)", or the word for a field that is none.
void decimal(char* out, int size, const InspectReport& r, InspectField field) {
    const InspectField length = static_cast<InspectField>(field + 1);
    if (r.entries[length].missing) {
        format(out, static_cast<size_t>(size), "%s", v(r, field));
        return;
    }
    format(out, static_cast<size_t>(size), "%s (%s byte%s)", v(r, field), v(r, length),
           v(r, length)[0] == '1' && v(r, length)[1] == '\0' ? "" : "s");
}

// Writes text at row and col, cut where it would reach the frame.
void put_at(int16_t row, int16_t col, const char* text) {
    char cut[kRight];
    format(cut, static_cast<size_t>(kRight - col + 1), "%s", text);
    set_cursor({row, col});
    put_string(cut);
}

// A pair of integers at row and col.
void put_pair(int16_t row, int16_t col, const InspectReport& r, const char* label,
              InspectField signed_field) {
    char line[64];
    pair(line, sizeof line, r, label, signed_field);
    put_at(row, col, line);
}

// "text  " and the bytes' characters as the dump's EBCDIC column shows them, a
// code page's own letters included; the text line's own word where there are
// none.
void put_text_line(int16_t row, int16_t col, const InspectReport& r, const uint8_t* bytes, int n) {
    char line[48];
    format(line, sizeof line, "text  %s", n > 0 ? "" : v(r, FIELD_TEXT));
    put_at(row, col, line);
    for (int i = 0; i < n; ++i) put_dump_char(bytes[i], CharMode::Ebcdic);
}

// The columns of the values (INSPECT_WINDOW): every line fits inside the frame
// also at the widest values ("-32640 uint16 32896").
constexpr int16_t kInt16Col = kWindow.int16_col, kInt16LeCol = kWindow.int16_le_col;
constexpr int16_t kInt32LeCol = kWindow.int32_le_col, kTimeHeadingCol = kWindow.time_heading_col;
constexpr int16_t kAsciiCol = kWindow.ascii_col, kHfp32Col = kWindow.hfp32_col;

void draw_values(int16_t top, const InspectReport& r, const uint8_t* bytes, int n) {
    clear_window(window_box(top));
    set_rendition_pair(RENDITION_NORMAL, rendition_for(FRAME));
    draw_box(window_box(top));
    set_cursor({top, kTextCol});
    screen_printf(" Offset %sh (%s), sector %s byte %sh (%s) ", v(r, FIELD_OFFSET_HEX),
                  v(r, FIELD_OFFSET), v(r, FIELD_SECTOR), v(r, FIELD_SECTOR_BYTE_HEX),
                  v(r, FIELD_SECTOR_BYTE));

    set_rendition_pair(RENDITION_NORMAL, rendition_for(DIALOG_TEXT));
    char a[48], line[96];
    int16_t row = static_cast<int16_t>(top + 1);
    put_pair(row, kTextCol, r, "int8", FIELD_INT8);
    put_pair(row, kInt16Col, r, "int16 BE", FIELD_INT16_BE);
    put_pair(row++, kInt16LeCol, r, "LE", FIELD_INT16_LE);
    put_pair(row, kTextCol, r, "int32 BE", FIELD_INT32_BE);
    put_pair(row++, kInt32LeCol, r, "LE", FIELD_INT32_LE);
    put_pair(row++, kTextCol, r, "int64 BE", FIELD_INT64_BE);
    put_pair(row, kTextCol, r, "int64 LE", FIELD_INT64_LE);
    put_at(row++, kTimeHeadingCol, "Unix time, UTC");
    decimal(a, sizeof a, r, FIELD_PACKED);
    format(line, sizeof line, "packed %s", a);
    put_at(row, kTextCol, line);
    format(line, sizeof line, "32 BE %s", v(r, FIELD_UNIX_TIME32_BE));
    put_at(row++, kRightCol, line);
    decimal(a, sizeof a, r, FIELD_ZONED);
    format(line, sizeof line, "zoned  %s", a);
    put_at(row, kTextCol, line);
    format(line, sizeof line, "32 LE %s", v(r, FIELD_UNIX_TIME32_LE));
    put_at(row++, kRightCol, line);
    format(line, sizeof line, "IBM HFP 64 %s", v(r, FIELD_IBM_HFP64));
    put_at(row, kTextCol, line);
    format(line, sizeof line, "64 BE %s", v(r, FIELD_UNIX_TIME64_BE));
    put_at(row++, kRightCol, line);
    format(line, sizeof line, "binary32 BE %-16s LE %s", v(r, FIELD_BINARY32_BE),
           v(r, FIELD_BINARY32_LE));
    put_at(row, kTextCol, line);
    format(line, sizeof line, "64 LE %s", v(r, FIELD_UNIX_TIME64_LE));
    put_at(row++, kRightCol, line);
    format(line, sizeof line, "binary64 BE %-25s LE %s", v(r, FIELD_BINARY64_BE),
           v(r, FIELD_BINARY64_LE));
    put_at(row++, kTextCol, line);
    format(line, sizeof line, "IBM HFP 32 %s", v(r, FIELD_IBM_HFP32));
    put_at(row, kHfp32Col, line);
    format(line, sizeof line, "ASCII %s", v(r, FIELD_ASCII));
    put_at(row, kAsciiCol, line);
    put_text_line(row, kTextCol, r, bytes, n);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
}

void show_values(InspectWindow& window, const uint8_t* buffer, int file_bytes,
                 int64_t sector_offset, int index) {
    uint8_t bytes[INSPECT_BYTES] = {};
    const int n = gather_inspect_bytes(buffer, file_bytes, sector_offset, index, bytes);
    InspectReport report;
    inspect_bytes({bytes, n, sector_offset + index, charset.ebcdic_to_ascii}, report);
    const int16_t top = window_top(index);
    if (window.open && window.top != top) close_inspect_window(window);
    if (!window.open) {
        save_rect(window_box(top));
        window.open = true;
        window.top = top;
    }
    draw_values(top, report, bytes, n);
}

// The sector drawn anew, and byte `index` of it in reverse video.
void show_dump_with_byte(const Sector& sector, int index) {
    dump_sector(sector.bytes, sector.number, DUMP_TO_SCREEN);
    char line[82];
    format_dump_line(sector.bytes, sector.number, index / DUMP_BYTES_PER_LINE, line);
    set_rendition(rendition_for(INSPECTED_BYTE));
    redraw_dump_byte(dump_layout(sector.number), index, line, sector.bytes);
    set_rendition(RENDITION_NORMAL);
}

}  // namespace

void show_inspect_window(InspectWindow& window, const uint8_t* buffer, int file_bytes,
                         int64_t sector_offset, int index) {
    show_values(window, buffer, file_bytes, sector_offset, index);
}

void close_inspect_window(InspectWindow& window) {
    if (!window.open) return;
    restore_rect(RECT_SAVED_PLACE);
    window.open = false;
}

FeatureOutcome inspect_from_main_screen(const Sector& shown, int64_t offset) {
    FeatureOutcome done;
    const int64_t size = dos_lseek(files.file_handle, 0, DOS_SEEK_END);
    if (size <= 0 || shown.len == 0) {
        beep(1);
        return done;
    }
    if (offset >= size) offset = size - 1;
    const uint16_t shape = cursor_control(CURSOR_READ_SHAPE);
    cursor_control(CURSOR_OFF);
    InspectWindow window;
    // The inspector's own copy: the sector it shows, read anew as it moves.
    Sector inspected = shown;
    for (;;) {
        const int64_t sector = offset / SECTOR_SIZE;
        const int index = static_cast<int>(offset % SECTOR_SIZE);
        // The dump under the window is drawn with the window away.
        close_inspect_window(window);
        if (sector * SECTOR_SIZE != inspected.offset) {
            done.sector = sector;
            read_sector(sector, inspected);
        }
        show_dump_with_byte(inspected, index);
        draw_following_sectors(inspected.number, FollowingMark{});
        show_values(window, inspected.bytes, inspected.len, inspected.offset, index);
        show_inspect_panel(inspected.bytes, inspected.len, inspected.offset, index);

        int64_t next = offset;
        const KeyCode key = read_key_code();
        if (key == KEY_ESC) break;
        if (key == KEY_LEFT) next = offset - 1;
        if (key == KEY_RIGHT) next = offset + 1;
        if (key == KEY_UP) next = offset - DUMP_BYTES_PER_LINE;
        if (key == KEY_DOWN) next = offset + DUMP_BYTES_PER_LINE;
        if (next == offset || next < 0 || next >= size) {
            beep(1);
            continue;
        }
        offset = next;
    }
    close_inspect_window(window);
    dump_sector(inspected.bytes, inspected.number, DUMP_TO_SCREEN);
    set_rendition(RENDITION_NORMAL);
    cursor_control(CURSOR_SET_SHAPE, shape);
    return done;
}
