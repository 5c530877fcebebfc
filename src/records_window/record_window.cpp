// The record window: the screen under it saved whole, and on every key the
// screen put back, the dump of the selected field's sector drawn with the
// field's bytes in reverse video, and the window drawn where it leaves that
// field's first line of the dump in sight.
#include "records_window/record_window.h"

#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "model/dump.h"
#include "model/file_state.h"
#include "records/field_codec.h"
#include "records/record_layout.h"
#include "records_window/line_text.h"
#include "records_window/record_lines.h"
#include "records_window/record_locate.h"
#include "records_window/record_selection.h"
#include "records_window/value_field.h"
#include "records_window/viewed_records.h"
#include "screen/keyboard.h"
#include "screen/prompts.h"
#include "screen/rect.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/text_chars.h"

namespace {

constexpr RecordWindowLayout kWindow = RECORD_WINDOW;
constexpr int kMessageRoom = 160;
constexpr int16_t kValueFieldLength = 60;  // the characters a typed value may have
constexpr int16_t kFindFieldLength = 30;   // a field's name, as COBOL allows it
constexpr const char* kValuePrompt = "Value: ";
constexpr const char* kFindPrompt = "Find field: ";
constexpr const char* kKeysText =
    " \x18\x19 field  PgUp PgDn record  Home End  Enter value  / find  Tab type  Esc ";
// With a second file, the keys that take its bytes across in place of two others.
constexpr const char* kCompareKeysText =
    " \x18\x19 field  PgUp PgDn record  Enter value  F5 F6 take field record  Esc ";

// What one opening of the window works on; large, so it lives here.
struct WindowState {
    // Keeps the fault of a broken lookup until take_found words it.
    RecordWalk walk;
    RecordLines lines;
    uint8_t record[kMaxRecordLength] = {};
    Sector sector;  // the sector of the selected field, read anew as it moves
    // Scratch for the list: draw_window overwrites it for each row.
    RecordLineText text;
    // The selected line's texts as last drawn; change_value takes its starting value from here, so
    // a draw has to come before it.
    RecordLineText detail;
    uint8_t other[kMaxRecordLength] = {};  // the second file's bytes of the record
    RecordLineText other_detail;
};
// Initialised at compile time, and a single instance: what one opening leaves here is still there
// at the next.
constinit WindowState state;

struct View {
    explicit View(RecordWindowSetup& s) : setup(s) {}
    // A reference, so the record type that Tab chooses stays in the caller's setup after the
    // window closes.
    RecordWindowSetup& setup;
    RecordFormat format;
    int64_t size = 0;
    RecordSpan span;
    int length = 0;         // the record's bytes read
    int other_length = -1;  // the second file's bytes of it; -1: no second file
    RecordSelection selection;
    char32_t chars[256] = {};
    DecodeContext decode;
    // When not empty it takes the place of the selected value on the detail line, until the key
    // after the next draw.
    char message[kMessageRoom] = {};
    bool message_is_fault = true;
};

// The record's bytes into state.record and its lines built.
void load_record(View& v) {
    // An empty span is not read, and a failed read (a negative count) becomes length 0 below, so
    // the lines are built over no bytes instead of over those of the record before.
    const int32_t got = v.span.length > 0
                            ? dos_read_at(files.file_handle, state.record,
                                          static_cast<uint32_t>(v.span.length), v.span.offset)
                            : 0;
    v.length = got > 0 ? got : 0;
    v.other_length = -1;
    if (v.setup.other != nullptr) {
        const int other =
            v.span.length > 0 ? v.setup.other(v.span.offset, state.other, v.span.length) : 0;
        // 0 and -1 differ: 0 means that there is a second file but it has none of this record, so
        // the comparison stays on and the fields that this file does have show as different.
        v.other_length = other > 0 ? other : 0;
    }
    build_record_lines(*v.setup.layout, v.setup.record, state.record, v.length, v.decode,
                       state.lines);
    // The selection is kept by its line index, and clamped again because the new record may have
    // fewer lines, as when an OCCURS DEPENDING ON counter is smaller.
    select_line(v.selection, state.lines.count, v.selection.selected, kWindow.field_rows);
}

// The place a record lookup found, or its message.
bool take_found(View& v, RecordFound found, const RecordSpan& span) {
    // The span in the view changes only here, on success; after a failed lookup the window goes on
    // showing the record it had.
    if (found == RecordFound::Found) {
        v.span = span;
        return true;
    }
    if (found == RecordFound::None) {
        format_line(v.message, sizeof v.message, "The file holds no record of this format");
        return false;
    }
    // The fault is read from the shared walk, so this has to run before another lookup begins the
    // walk again.
    format_line(v.message, sizeof v.message, "The records' chain breaks at offset %lld: %s",
                static_cast<long long>(state.walk.fault_offset()),
                chain_fault_words(state.walk.fault(), v.format));
    return false;
}

// A record without lines has no selected field to index; its own start stands in for one.
int64_t field_start(const View& v) {
    if (state.lines.count == 0) return v.span.offset;
    return v.span.offset + state.lines.lines[v.selection.selected].offset;
}

// Chooses between two places by the dump row of the field's first byte: a row above low_top leaves
// room for the low window, and for the others the window goes to the high place.
int16_t window_top(const View& v) {
    const int64_t at = field_start(v);
    const int row = DumpLayout::row(static_cast<int>(at % SECTOR_SIZE) / DUMP_BYTES_PER_LINE);
    return row < kWindow.low_top ? kWindow.low_top : kWindow.high_top;
}

ScreenBox window_box(int16_t top) {
    // The bottom row belongs to the box, hence the - 1: 10 rows from top 5 end at row 14.
    return {top, kWindow.left, static_cast<int16_t>(top + kWindow.rows - 1), kWindow.right};
}

// The selected field's sector in the dump, its bytes there in reverse video.
void show_field_in_dump(const View& v, const Sector& shown) {
    // Works on the screen just restored. If the field starts in the sector shown there, its dump
    // is already in place and just the field's bytes are redrawn; otherwise that other sector is
    // dumped first.
    const int64_t at = field_start(v);
    const int64_t number = at / SECTOR_SIZE;
    const Sector* sector = &shown;
    if (number != shown.number) {
        // Moving among fields of one sector reads it once. A sector held with no bytes is read
        // again.
        if (state.sector.number != number || state.sector.len == 0)
            read_sector(number, state.sector);
        sector = &state.sector;
        dump_sector(sector->bytes, sector->number, DUMP_TO_SCREEN);
    }
    if (state.lines.count == 0) return;
    const RecordLine& line = state.lines.lines[v.selection.selected];
    const int first = static_cast<int>(at - number * SECTOR_SIZE);
    int last = first + line.length;
    // A field that runs on into the next sector is marked up to the end of this one. With 512-byte
    // sectors, a field of 4 bytes at 510 would end at 514 and is cut to 512, so two bytes are
    // marked.
    if (last > SECTOR_SIZE) last = SECTOR_SIZE;
    const DumpLayout layout = dump_layout(number);
    char text[DUMP_LINE_SIZE];
    set_rendition(rendition_for(SELECTED_FIELD));
    for (int b = first; b < last; ++b) {
        // The text holds one dump line, so it is made anew at the field's first byte and wherever
        // the field goes on to another line; the bytes between share it.
        if (b == first || b % DUMP_BYTES_PER_LINE == 0)
            format_dump_line(sector->bytes, number, b / DUMP_BYTES_PER_LINE, text);
        redraw_dump_byte(layout, b, text, sector->bytes);
    }
    set_rendition(RENDITION_NORMAL);
}

// The column end is not written to: the text gets end - col columns, and the padding wipes what
// stood there.
void put_cell_text(int16_t row, int16_t col, int16_t end, const char* text) {
    set_cursor({row, col});
    put_utf8_padded(text, end - col);
}

// A column's text from col up to the blank before next_col.
void put_column(int16_t row, int16_t col, int16_t next_col, const char* text) {
    put_cell_text(row, col, static_cast<int16_t>(next_col - 1), text);
    put_char(' ');
}

// The bytes' hex in the columns from col to the blank before next_col: whole
// bytes, and ">" where more follow.
void put_hex_column(int16_t row, int16_t col, int16_t next_col, const char* hex) {
    const int room = next_col - 1 - col;
    char cut[kLineHex];
    const int n = static_cast<int>(std::strlen(hex));
    if (n <= room) {
        put_column(row, col, next_col, hex);
        return;
    }
    // One column is kept for the ">" and the rest rounded down to whole bytes of two digits. A
    // room of 10 gives 9 / 2 * 2 = 8 digits, four bytes and the ">"; a room of 9 gives the same
    // and is full.
    const int digits = (room - 1) / 2 * 2;
    std::memcpy(cut, hex, static_cast<size_t>(digits));
    cut[digits] = '>';
    cut[digits + 1] = '\0';
    put_column(row, col, next_col, cut);
}

// True when an elementary field's bytes differ from the second file's (or
// only one of the two has them).
bool line_differs(const View& v, const RecordLine& line) {
    // A group is never marked itself; its elementary fields have lines of their own that show the
    // difference.
    if (v.other_length < 0 || v.setup.layout->fields[line.field].group) return false;
    for (int b = line.offset; b < line.offset + line.length; ++b) {
        // A byte that both files lack is no difference. For a field at 8 of length 4, with 10
        // bytes here and 12 there, bytes 8 and 9 are compared and byte 10 alone settles it as
        // different.
        const bool in_file = b < v.length, in_other = b < v.other_length;
        if (in_file != in_other || (in_file && state.record[b] != state.other[b])) return true;
    }
    return false;
}

// The order of the tests sets which colour wins: the selection first, then a fault, then a
// difference. A selected line therefore doesn't show in the list that it differs; the detail line
// tells it with both values.
void draw_line(int16_t row, const RecordLineText& t, const RecordLine& line, bool selected,
               bool differs) {
    // Selected: in reverse video, a bad field's in the error colour on it.
    if (selected && t.fault)
        set_rendition_pair(rendition_for(SELECTED_FIELD), rendition_for(BAD_FIELD));
    else if (selected)
        set_rendition_pair(RENDITION_NORMAL, rendition_for(SELECTED_FIELD));
    else if (differs && !t.fault)
        set_rendition_pair(RENDITION_NORMAL, rendition_for(COMPARE_DIFFERENCE));
    else
        set_rendition_pair(RENDITION_NORMAL, rendition_for(t.fault ? BAD_FIELD : DIALOG_TEXT));
    const int16_t right = static_cast<int16_t>(kWindow.right - 1);
    set_cursor({row, static_cast<int16_t>(kWindow.left + 1)});
    put_char(' ');
    put_column(row, kWindow.name_col, kWindow.offset_col, t.name);
    char number[16];
    format_line(number, sizeof number, "%5d", line.offset);
    put_column(row, kWindow.offset_col, kWindow.length_col, number);
    format_line(number, sizeof number, "%5d", line.length);
    put_column(row, kWindow.length_col, kWindow.type_col, number);
    put_column(row, kWindow.type_col, kWindow.hex_col, t.type);
    put_hex_column(row, kWindow.hex_col, kWindow.value_col, t.hex);
    // Room for the longest value, a blank and an 88 name after it.
    char value[kLineValue + kCopybookMaxName + 2];
    if (t.label != nullptr)
        format_line(value, sizeof value, "%s %s", t.value, t.label);
    else
        format_line(value, sizeof value, "%s", t.value);
    // The last column has no neighbour to keep a blank from, so it runs up to the frame.
    put_cell_text(row, kWindow.value_col, static_cast<int16_t>(right + 1), value);
}

// Line i's value (or reason) over the second file's bytes of the record.
const char* other_value(const View& v, int i) {
    const RecordLine& line = state.lines.lines[i];
    // The line's place comes from this file's record, and the second file may have fewer bytes of
    // it, so the end is tested before they are described.
    if (line.offset + line.length > v.other_length) return "past its end";
    // Goes into a text of its own: draw_detail prints state.detail's value in the same call, and
    // sharing one would overwrite it. The pointer returned holds good until the next call.
    describe_record_line(state.lines, i, state.other, v.other_length, v.decode, state.other_detail);
    return state.other_detail.value;
}

// The selected field's whole value (or reason) on the detail line, or the message.
void draw_detail(int16_t row, const View& v) {
    const int16_t end = kWindow.right;
    if (v.message[0] != '\0') {
        set_rendition_pair(RENDITION_NORMAL,
                           rendition_for(v.message_is_fault ? ERROR_MESSAGE : DIALOG_TEXT));
        put_cell_text(row, kWindow.text_col, end, v.message);
        return;
    }
    if (state.lines.count == 0) return;
    const RecordLine& line = state.lines.lines[v.selection.selected];
    const RecordLineText& t = state.detail;
    const LayoutField& f = v.setup.layout->fields[line.field];
    char text[kLineValue + 128];
    // The first case that fits is printed: where the files differ, the second value takes the room
    // and the 88 name is left out.
    if (t.group)
        format_line(text, sizeof text, "%s: group at %d, %d bytes", f.name, line.offset,
                    line.length);
    else if (line_differs(v, line))
        format_line(text, sizeof text, "%s: %s, OTHER: %s", f.name, t.value,
                    other_value(v, v.selection.selected));
    else if (t.label != nullptr)
        format_line(text, sizeof text, "%s: %s (%s)", f.name, t.value, t.label);
    else
        format_line(text, sizeof text, "%s: %s", f.name, t.value);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(t.fault ? BAD_FIELD : DIALOG_TEXT));
    put_cell_text(row, kWindow.text_col, end, text);
}

// The frame is drawn before the title and the keys, which are written over its top and bottom
// lines. The saved screen must already be back, since the window may have changed places since the
// last draw.
void draw_window(const View& v, int16_t top) {
    const ScreenBox box = window_box(top);
    clear_window(box);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(FRAME));
    draw_box(box);
    const char* name = layout_record_name(*v.setup.layout, v.setup.record);
    set_cursor({top, kWindow.text_col});
    // Records are counted from 0 inside and from 1 on the screen, so the file's first is shown as
    // Record 1; its offset stands in decimal and hex, as 4096 (1000h).
    screen_printf(" Record %lld%s%s at %lld (%llXh), %d bytes ",
                  static_cast<long long>(v.span.number + 1), name[0] != '\0' ? " " : "", name,
                  static_cast<long long>(v.span.offset),
                  static_cast<unsigned long long>(v.span.offset), v.span.length);
    if (state.lines.cut) screen_printf("(its first %d lines) ", kRecordLinesMax);
    set_cursor({box.bottom, kWindow.text_col});
    put_string(v.other_length >= 0 ? kCompareKeysText : kKeysText);
    const RecordSelection& s = v.selection;
    for (int k = 0; k < kWindow.field_rows && s.first + k < state.lines.count; ++k) {
        const int i = s.first + k;
        describe_record_line(state.lines, i, state.record, v.length, v.decode, state.text);
        draw_line(static_cast<int16_t>(top + 1 + k), state.text, state.lines.lines[i],
                  i == s.selected, line_differs(v, state.lines.lines[i]));
    }
    // Described from this file's bytes after the list is done, ready for draw_detail and for the
    // next Enter.
    if (state.lines.count > 0)
        describe_record_line(state.lines, s.selected, state.record, v.length, v.decode,
                             state.detail);
    draw_detail(static_cast<int16_t>(top + kWindow.detail_down), v);
    set_rendition(RENDITION_NORMAL);
}

void draw(const View& v, const Sector& shown) {
    // Wipes the window and the marked bytes of the draw before, so that nothing is left of them
    // when either moves.
    restore_rect(RECT_SAVED_PLACE);
    show_field_in_dump(v, shown);
    draw_window(v, window_top(v));
}

// A field on the detail line after its prompt; the key that ended it.
KeyCode ask_on_detail(const View& v, const char* prompt, char* buffer, char32_t* chars,
                      int16_t length) {
    // Worked out as draw does it, from the same selection, so the prompt lands on the detail line
    // of the window now on the screen.
    const int16_t row = static_cast<int16_t>(window_top(v) + kWindow.detail_down);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(DIALOG_PROMPT));
    put_cell_text(row, kWindow.text_col, kWindow.right, prompt);
    // The length in bytes serves as a count of columns because both prompts are plain ASCII.
    const ScreenPos at{row, static_cast<int16_t>(kWindow.text_col + std::strlen(prompt))};
    const KeyCode key = ask_any_text(at, buffer, chars, length, {row, kWindow.value_col});
    set_rendition(RENDITION_NORMAL);
    // The key loop runs with the cursor hidden, so it is hidden again once the field is done.
    cursor_control(CURSOR_OFF);
    return key;
}

// The field's characters as UTF-8 without the blanks around them.
void field_text(const char32_t* chars, int length, char* out, int cap) {
    // Blanks inside the text stay: "  AB CD  " gives "AB CD". A field of blanks alone ends with
    // from equal to to, and so with an empty text.
    int from = 0, to = length;
    while (from < to && chars[from] == ' ') ++from;
    while (to > from && chars[to - 1] == ' ') --to;
    if (encode_utf8(chars + from, to - from, out, cap) < 0) out[0] = '\0';
}

// A null text gives a blank field. The length may be kValueFieldLength at most, the size of
// decoded. No terminator is written: the callers' buffers are zeroed and one byte longer.
void fill_field(const char* utf8, char* buffer, char32_t* chars, int length) {
    char32_t decoded[kValueFieldLength] = {};
    const int n = utf8 != nullptr ? decode_utf8(utf8, std::strlen(utf8), decoded, length) : 0;
    for (int i = 0; i < length; ++i) {
        chars[i] = i < n ? decoded[i] : U' ';
        buffer[i] = static_cast<char>(i < n ? stand_in_byte(decoded[i]) : ' ');
    }
}

// True when count bytes from at lie in one sector; else the message says so.
// One write-back is one sector: bytes across two are never written by halves.
bool in_one_sector(View& v, const char* name, int64_t at, int count) {
    // The last byte counts, not the one after it. With 512-byte sectors, 2 bytes at 510 end at 511
    // and pass; 3 bytes end at 512, in the next sector, and are refused.
    const int64_t first = at / SECTOR_SIZE, last = (at + count - 1) / SECTOR_SIZE;
    if (first == last) return true;
    format_line(v.message, sizeof v.message,
                "%s spans sectors %llX and %llX: change its bytes with F2 in each", name,
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(last));
    return false;
}

// F5 (the selected field) or F6 (the whole record) with a second file: its
// bytes there taken across; true with change filled when it has them all and
// they stand within one sector.
bool take_other(View& v, bool whole_record, RecordChange& change) {
    if (v.other_length < 0) return false;
    const RecordLine& line = state.lines.lines[v.selection.selected];
    const char* name = whole_record ? "The record" : v.setup.layout->fields[line.field].name;
    const int from = whole_record ? 0 : line.offset;
    // The whole record means the bytes that were read of it, which may be fewer than its span
    // says.
    const int count = whole_record ? v.length : line.length;
    // Both files must have all of the bytes. A field at 8 of length 4 ends at 12 and is refused if
    // the second file has 10 bytes of the record.
    if (count <= 0 || from + count > v.length || from + count > v.other_length) {
        format_line(v.message, sizeof v.message, "%s lies past the end of a file", name);
        return false;
    }
    if (!in_one_sector(v, name, v.span.offset + from, count)) return false;
    // The bytes go across as they are, without decoding, so a field with a fault can be taken too.
    // The sector test above also keeps count within SECTOR_SIZE.
    std::memcpy(change.bytes, state.other + from, static_cast<size_t>(count));
    // Set once nothing more can refuse. The file is not written here: the change goes back to the
    // caller of the window.
    change.made = true;
    change.offset = v.span.offset + from;
    change.count = count;
    return true;
}

// Enter on the selected field: its value asked for and encoded; true with
// change filled when it fits and stands within one sector.
bool change_value(View& v, RecordChange& change) {
    const RecordLine& line = state.lines.lines[v.selection.selected];
    const LayoutField& f = v.setup.layout->fields[line.field];
    // A group has no single type to encode a value by.
    if (f.group) {
        format_line(v.message, sizeof v.message, "%s is a group: choose one of its fields", f.name);
        return false;
    }
    if (line.offset + line.length > v.length) {
        format_line(v.message, sizeof v.message, "%s lies past the record's end", f.name);
        return false;
    }
    const int64_t at = v.span.offset + line.offset;
    // Tested before the prompt, so that nobody types a value that could not be written.
    if (!in_one_sector(v, f.name, at, line.length)) return false;
    char buffer[kValueFieldLength + 1] = {};
    char32_t chars[kValueFieldLength] = {};
    // With a fault the text is the reason and not a value, so the field starts blank.
    fill_field(state.detail.fault ? nullptr : state.detail.value, buffer, chars, kValueFieldLength);
    // Another key gives up without a message, and the window stays open.
    if (ask_on_detail(v, kValuePrompt, buffer, chars, kValueFieldLength) != KEY_ENTER) return false;
    // A character takes up to 4 bytes in UTF-8: 60 of them and the terminator make 241.
    char typed[4 * kValueFieldLength + 1];
    field_text(chars, kValueFieldLength, typed, sizeof typed);
    EncodeContext encode;
    // The same characters and digits that the values are shown with, so a value typed as it is
    // displayed is encoded by the same rules.
    encode.code_page = v.chars;
    encode.digits = v.decode.digits;
    // The reason for a refusal goes straight into the window's message; change.made is still false
    // then, whatever change.bytes holds.
    if (!encode_field(f.type, typed, encode, change.bytes, v.message, sizeof v.message))
        return false;
    change.made = true;
    change.offset = at;
    change.count = line.length;
    return true;
}

void find_field(View& v) {
    char buffer[kFindFieldLength + 1] = {};
    char32_t chars[kFindFieldLength] = {};
    fill_field(nullptr, buffer, chars, kFindFieldLength);
    if (ask_on_detail(v, kFindPrompt, buffer, chars, kFindFieldLength) != KEY_ENTER) return;
    char name[4 * kFindFieldLength + 1];
    field_text(chars, kFindFieldLength, name, sizeof name);
    // Starts after the selected line, so the same name entered again goes on to its next match,
    // such as the next occurrence, and wraps round to the selected line last.
    const int found = find_record_line(state.lines, v.selection.selected + 1, name);
    if (found < 0) {
        format_line(v.message, sizeof v.message, "No field named %s in this record", name);
        return;
    }
    select_line(v.selection, state.lines.count, found, kWindow.field_rows);
}

// PgUp, PgDn, Home and End: the record of that number, the selection kept.
void go_to_record(View& v, int64_t number) {
    // A span of its own, so that a lookup that fails leaves the one in the view alone.
    RecordSpan span;
    const RecordFound found =
        record_numbered(state.walk, v.format, v.size, viewed_reader(), number, span);
    if (!take_found(v, found, span)) return;
    load_record(v);
}

void next_type(View& v) {
    const Layout& layout = *v.setup.layout;
    if (layout.record_count < 2) {
        format_line(v.message, sizeof v.message, "The layout has one record type");
        return;
    }
    // Wraps round: of 3 types, index 2 is followed by (2 + 1) % 3 = 0. The span and the format
    // stay as they are, so the same bytes are listed under another type.
    v.setup.record = (v.setup.record + 1) % layout.record_count;
    // The other type has other lines, so an index kept from this one would mean nothing.
    v.selection = {};
    load_record(v);
    format_line(v.message, sizeof v.message, "Record type %d of %d: %s", v.setup.record + 1,
                layout.record_count, layout_record_name(layout, v.setup.record));
    // A notice, not a refusal: it is drawn in the dialog's colour and makes no beep.
    v.message_is_fault = false;
}

}  // namespace

RecordChange record_window_from_main_screen(const Sector& shown, int64_t offset,
                                            RecordWindowSetup& setup) {
    RecordChange change;
    View v(setup);
    // Seeking to the end gives the file's size, which the lookups need as their limit.
    v.size = dos_lseek(files.file_handle, 0, DOS_SEEK_END);
    v.format = viewed_record_format(*setup.layout, setup.record, setup.format);
    // Has to come before the lookup, which divides by the record length of a fixed format.
    if (!viewed_format_usable(v.format)) {
        show_error_message(MAIN_SCREEN.message, "The layout's records have no length",
                           RENDITION_BLINK);
        return change;
    }
    v.decode = shown_decode(v.chars);
    RecordSpan span;
    const RecordFound found =
        record_holding(state.walk, v.format, v.size, viewed_reader(), offset, span);
    if (!take_found(v, found, span)) {
        // The window isn't open yet, so the message goes to the main screen, and change.opened
        // stays false.
        show_error_message(MAIN_SCREEN.message_line, v.message, RENDITION_BLINK);
        return change;
    }
    change.opened = true;
    // No sector has this number, so a sector left by an earlier opening is not taken for a current
    // one.
    state.sector.number = -1;
    load_record(v);
    // The field that holds the byte selected.
    for (int i = 0; i < state.lines.count; ++i) {
        const RecordLine& line = state.lines.lines[i];
        const int64_t from = v.span.offset + line.offset;
        // Groups are passed over, as they would match before the fields inside them, and the first
        // match wins. In a record at 100, a field at 8 of length 4 holds offsets 108 to 111.
        // Without a match the first line stays selected.
        if (!v.setup.layout->fields[line.field].group && offset >= from &&
            offset < from + line.length) {
            select_line(v.selection, state.lines.count, i, kWindow.field_rows);
            break;
        }
    }
    // Read before the cursor is hidden, to be put back at the end.
    const uint16_t shape = cursor_control(CURSOR_READ_SHAPE);
    cursor_control(CURSOR_OFF);
    // Saved once, before the first draw: every draw and the exit start from this copy.
    save_rect(WHOLE_SCREEN);
    for (;;) {
        draw(v, shown);
        // Cleared after the draw, so a message is seen until the next key, and a message found
        // after that key's work comes from that key.
        v.message[0] = '\0';
        v.message_is_fault = true;
        const KeyCode key = read_key_code();
        const int count = state.lines.count;
        const int rows = kWindow.field_rows;
        bool refused = false;
        if (key == KEY_ESC) break;
        if (key == KEY_UP || key == KEY_DOWN) {
            refused = !move_selection(v.selection, count, key == KEY_UP ? -1 : 1, rows);
        } else if (key == KEY_PGUP) {
            // Stopped here because number -1 would mean the last record, and PgUp on the first
            // would jump to the end.
            refused = v.span.number == 0;
            if (!refused) go_to_record(v, v.span.number - 1);
        } else if (key == KEY_PGDN) {
            const int64_t before = v.span.number;
            go_to_record(v, before + 1);
            // Past the end the lookup gives the last record again, so an unchanged number means
            // there was no next one. A failed lookup has its own message and beeps for that.
            refused = v.message[0] == '\0' && v.span.number == before;
        } else if (key == KEY_HOME) {
            go_to_record(v, 0);
        } else if (key == KEY_END_KEY) {
            go_to_record(v, -1);
        } else if (key == KEY_TAB) {
            next_type(v);
        } else if (key == '/') {
            find_field(v);
        } else if (key == KEY_ENTER && count > 0) {
            // A change made closes the window; otherwise it stays open, with the reason if there
            // is one.
            if (change_value(v, change)) break;
        } else if ((key == KEY_F5 || key == KEY_F6) && count > 0 && v.other_length >= 0) {
            if (take_other(v, key == KEY_F6, change)) break;
        } else {
            // Also reached by Enter on a record without lines and by F5 or F6 without a second
            // file.
            refused = true;
        }
        if (refused || (v.message[0] != '\0' && v.message_is_fault)) beep(1);
    }
    // Esc and a change made both leave by here, so the screen and the cursor are as they were
    // before the window in either case.
    restore_rect(RECT_SAVED_PLACE);
    set_rendition(RENDITION_NORMAL);
    cursor_control(CURSOR_SET_SHAPE, shape);
    return change;
}
