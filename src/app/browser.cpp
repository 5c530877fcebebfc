// The sector browser: Read, Field and Check in a loop, and the key table.
#include "app/browser.h"

#include <cstring>

#include "app/outer_view.h"
#include "app/record_panel.h"
#include "app/status_marks.h"
#include "app/undo_keys.h"
#include "compare/compare_keys.h"
#include "compare/compare_state.h"
#include "compare/compare_view.h"
#include "edit/editor.h"
#include "find/find_keys.h"
#include "help/keys_help.h"
#include "inspect/inspect_panel.h"
#include "inspect/inspect_window.h"
#include "keyed/keyed_lookup.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/feature_outcome.h"
#include "model/file_state.h"
#include "model/hex_text.h"
#include "model/names.h"
#include "model/sector.h"
#include "print/print_dialog.h"
#include "records_window/record_window.h"
#include "scan/scan_dialog.h"
#include "screen/field.h"
#include "screen/keyboard.h"
#include "screen/overdrawn.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"
#include "screen/text_chars.h"

namespace {

// The keys of the main screen that are characters but no hex digits; r, o and
// q stand in for Alt-F4, F1 and Esc, which desktops and terminals often take;
// i inspects; l opens the record window; u undoes a write-back, Ctrl-R redoes it.
constexpr char kLetterKeys[] = "/nNg?roqilu\x12";
// With a compare, its keys too: the next and previous difference, OTHER shown.
constexpr char kCompareLetterKeys[] = "/nNg?roqilu\x12xXv";

// The menu's texts, column by column, each column's three rows from the top.
constexpr const char* kMenuTexts[4][3] = {
    {"Enter Sector Number or", "\x19     Next Sector", "\x18     Previous Sector"},
    {"F1 Different File", "F2 Change Data", "F9 Change ASC/EBC"},
    {"Home top/file", "End  bot/file", "F7 Print"},
    {"Esc to Exit", "F8 Hash", "F4 Rcd Prnt"},
};

void draw_menu() {
    const ScreenBox& menu = MAIN_SCREEN.menu;
    clear_window({MAIN_SCREEN.owned_first_row, menu.left, menu.bottom, menu.right});
    set_cursor(MAIN_SCREEN.status_text);
    write_status_line();
    set_rendition(rendition_for(FRAME));
    draw_box(menu);
    for (const int16_t col : MAIN_SCREEN.menu_lines) draw_line({menu.top, col, menu.bottom, col});
    set_rendition(rendition_for(MENU_TEXT));
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) {
            set_cursor({static_cast<int16_t>(MAIN_SCREEN.menu_text_row + r),
                        MAIN_SCREEN.menu_text_cols[c]});
            put_string(kMenuTexts[c][r]);
        }
    }
    browser.menu_drawn = 1;
}

void read_step() {
    if (read_sector(browser.cur_sector, browser.sector) != SectorRead::Done &&
        !compare_past_file_end(browser.sector)) {
        // Intended: see docs/quirks.md, "A failed read is out of range".
        show_sector_out_of_range();
        return;
    }
    dump_sector(browser.sector.bytes, browser.sector.number, DUMP_TO_SCREEN);
    show_compare(browser.sector);
    // The status line and the menu are the browser's rows 19 to 24; whoever
    // drew over them (the editor, the printer's fault dialog, the file prompt)
    // has marked them.
    if (take_overdrawn_rows(MAIN_SCREEN.owned_first_row, MAIN_SCREEN.owned_last_row))
        browser.menu_drawn = 0;
    if (browser.menu_drawn == 0) {
        draw_menu();
    } else if (compare_on()) {
        // The compare's mark counts the bytes of the sector just read.
        set_cursor(MAIN_SCREEN.status_text);
        clear_to_eol();
        set_cursor(MAIN_SCREEN.status_text);
        write_status_line();
    }
    set_rendition(RENDITION_NORMAL);
}

KeyCode field_step() {
    // The field holds the whole sector number: four digits, or as many as the
    // file's last sector needs.
    const int16_t width = static_cast<int16_t>(sector_field_width());
    sector_to_text(browser.cur_sector, width, browser.sector_text);
    FieldSpec field;
    field.buffer = browser.sector_text;
    field.at = MAIN_SCREEN.sector_field;
    field.message = MAIN_SCREEN.message;
    field.length = width;
    field.type = FIELD_HEX;
    field.exit_when_full = true;
    field.extended_exit = true;
    field.exit_chars = compare_on() ? kCompareLetterKeys : kLetterKeys;
    // Intended: see docs/quirks.md, "Typed numbers fill from the left".
    const KeyCode key = field_input(field);
    upcase_text(browser.sector_text, width);
    browser.cur_sector = parse_sector_text(browser.sector_text, width);
    return key;
}

void check_step() {
    if (browser.cur_sector < 0) browser.cur_sector = 0;
    // With a compare, OTHER's sectors past FILE's end too.
    const int64_t last = compare_last_sector(files.last_sector);
    if (browser.cur_sector > last) {
        show_sector_out_of_range();
        discard_pending_keys();
        press_any_letter();
        browser.cur_sector = last;
    }
    set_cursor(MAIN_SCREEN.status_text);
    clear_to_eol();
    set_cursor(MAIN_SCREEN.status_text);
    write_status_line();
}

// The byte the editor starts on: the first marked one (marked, its offset in the
// file) while a find or go-to mark stood on the screen at the key, otherwise
// byte 0.
int editor_first_byte(int64_t marked) {
    const Sector& shown = browser.sector;
    if (marked < shown.offset || marked >= shown.offset + shown.len) return 0;
    return static_cast<int>(marked - shown.offset);
}

// The record window's first byte: the marked one, else the one the editor's
// cursor was left on in this sector (editor_byte, -1 for none), else the
// compare's run gone to, else the sector's first.
int64_t record_window_byte(int64_t marked, int64_t editor_byte) {
    if (marked >= 0) return marked;
    const Sector& shown = browser.sector;
    if (editor_byte >= shown.offset && editor_byte < shown.offset + shown.len) return editor_byte;
    // With a compare, the run of differences gone to.
    if (const int64_t run = compare_run_in_view(shown); run >= 0) return run;
    return shown.offset;
}

// The record window, and the editor on the bytes of the value typed there.
// False, after the one line that says why, when it could not open (no layout,
// no record).
bool record_window_step(RecordWindowSetup& setup, int64_t first) {
    if (setup.layout == nullptr) {
        show_error_message(MAIN_SCREEN.message, kNoLayoutMessage, RENDITION_BLINK);
        return false;
    }
    const RecordChange change = record_window_from_main_screen(browser.sector, first, setup);
    if (!change.opened) return false;
    if (!change.made) return true;
    browser.cur_sector = change.offset / SECTOR_SIZE;
    check_step();
    read_step();
    const int index = static_cast<int>(change.offset % SECTOR_SIZE);
    const TypedBytes typed{index, change.count, change.bytes};
    edit_sector(browser.sector.bytes,
                EditTarget{.handle = files.file_handle,
                           .path = files.file_path,
                           .offset = browser.sector.offset,
                           .file_bytes = browser.sector.len},
                index, &typed);
    return true;
}

// F2: the editor on the sector shown; the offset of the byte its cursor was
// left on.
int64_t edit_shown_sector(int64_t marked) {
    // With a compare, FILE's bytes stand in the dump, and OTHER's go with the
    // editor for F5 and F6; it starts on the run gone to.
    const uint8_t* other = nullptr;
    const int other_bytes = compare_before_edit(browser.sector, &other);
    const int64_t start = marked >= 0 ? marked : compare_run_in_view(browser.sector);
    // Intended: see docs/quirks.md, "The editor works on the sector on the screen".
    return browser.sector.offset + edit_sector(browser.sector.bytes,
                                               EditTarget{.handle = files.file_handle,
                                                          .path = files.file_path,
                                                          .offset = browser.sector.offset,
                                                          .file_bytes = browser.sector.len,
                                                          .other = other,
                                                          .other_bytes = other_bytes},
                                               editor_first_byte(start));
}

// The compare's keys, which end the sector field only with a compare; any
// other key that ends it beeps. False when the key did nothing.
bool compare_step(KeyCode key, FeatureOutcome& done) {
    if (key != kCompareNextKey && key != kComparePreviousKey && key != kCompareSwapKey) {
        beep(1);
        return false;
    }
    done = compare_key(key, browser.sector);
    return true;
}

void switch_char_mode() {
    set_cursor(MAIN_SCREEN.status_text);
    set_rendition(rendition_for(STATUS_LINE));
    put_status_name();
    if (charset.char_mode == CharMode::Ebcdic) {
        charset.char_mode = CharMode::Ascii;
        put_string("ASCII ");
    } else {
        charset.char_mode = CharMode::Ebcdic;
        put_string("EBCDIC");
    }
}

// The keys the program's own line gives while the key's window is open; the
// main screen's for a key that opens none (the editor gives its own place).
const char* line_keys_for(KeyCode key) {
    switch (key) {
        case KEY_F4:
        case KEY_ALT_F4:
        case 'r':
            return SCAN_LINE_KEYS;
        case KEY_F7:
            return PRINT_LINE_KEYS;
        case KEY_F8:
            return KEYED_LINE_KEYS;
        case KEY_F5:
        case '/':
            return FIND_LINE_KEYS;
        case KEY_F10:
        case 'g':
            return GOTO_LINE_KEYS;
        case '?':
            return HELP_LINE_KEYS;
        case 'i':
            return INSPECT_LINE_KEYS;
        case KEY_UNDO:
        case KEY_REDO:
            return UNDO_LINE_KEYS;
        case 'l':
            return RECORD_LINE_KEYS;
        default:
            return MAIN_LINE_KEYS;
    }
}

}  // namespace

// "FILE: name  MODE: " in green; the name's bytes all show as characters, so a
// control byte in a name can never act on the screen. Where names are read as
// UTF-8, the name shows as the characters it spells, laid out by the columns
// they take, so that the mode always starts in the same column.
void put_status_name() {
    put_string("FILE: ");
    if (compare_on()) {
        char field[NAME_FIELD_LEN + 1];
        compare_name_field(files.file_path, field);
        for (const char* p = field; *p; ++p) put_char(static_cast<uint8_t>(*p));
    } else if (charset.utf8) {
        char32_t shown[NAME_FIELD_LEN];
        int columns = put_chars(shown, name_in_columns(files.file_path, shown));
        if (files.file_name_filled)
            for (; columns < NAME_FIELD_LEN; ++columns) put_char(' ');
    } else {
        for (const char* p = files.file_name; *p; ++p) put_char(static_cast<uint8_t>(*p));
    }
    put_string("  MODE: ");
}

void write_status_line() {
    set_rendition(rendition_for(STATUS_LINE));
    put_status_name();
    put_string(charset.char_mode == CharMode::Ebcdic ? "EBCDIC" : "ASCII ");
    write_status_marks();
}

namespace {

// What the record window reads: the layout chosen, its records, and with a
// compare OTHER's bytes beside FILE's.
RecordWindowSetup record_window_setup(const RecordFormat* records, const LayoutChoice* layout) {
    if (layout == nullptr) return {};
    return {layout->layout, layout->record, records, compare_on() ? read_other_bytes : nullptr};
}

}  // namespace

KeyCode browse_sectors(const RecordFormat* records, const LayoutChoice* layout) {
    RecordWindowSetup record_window = record_window_setup(records, layout);
    const RecordsInPanel panel_records(record_window);
    // The byte the editor's cursor was left on, until the next key.
    int64_t editor_byte = -1;
    read_step();
    start_outer_view(browser.sector);
    for (;;) {
        // Bytes marked by a find or a go-to stay until the next key.
        if (find_mark_shown()) wait_until_key_waiting();
        const int64_t marked = clear_find_mark(browser.sector);
        const int64_t shown_sector = browser.cur_sector;
        KeyCode key = field_step();
        const LineKeys line_keys = line_keys_after(line_keys_for(key));
        const int64_t edited_at = editor_byte;
        editor_byte = -1;
        // What the key's feature did: the sector to show next, the bytes to mark.
        FeatureOutcome done = note_key_after_mark(key, browser.cur_sector == shown_sector, marked);
        switch (key) {
            case KEY_FIELD_FULL:
            case KEY_ENTER:
                break;
            case KEY_UP:
            case KEY_PGUP:
                --browser.cur_sector;
                break;
            case KEY_DOWN:
            case KEY_PGDN:
                ++browser.cur_sector;
                break;
            case KEY_HOME:
                browser.cur_sector = 0;
                break;
            case KEY_END_KEY:
                browser.cur_sector = files.last_sector;
                break;
            case KEY_F9:
                switch_char_mode();
                break;
            case KEY_F2:
                editor_byte = edit_shown_sector(marked);
                break;
            case KEY_F4:
                scan_dialog(ReportDest::Printer, nullptr, records);
                break;
            case KEY_ALT_F4:
            case 'r':
                scan_dialog(ReportDest::File, kScreenReportName, records);
                break;
            case KEY_F7:
                print_dialog(browser.cur_sector, browser.sector_text);
                break;
            case KEY_F8:
                // Intended: see docs/quirks.md, "Cancelled hash lookup shows sector 0".
                done.sector = keyed_lookup();
                break;
            case KEY_F5:
            case '/':
                done = find_dialog(browser.sector);
                break;
            case KEY_F6:
            case 'n':
                done = find_again(browser.sector, FindDirection::Forward);
                break;
            case KEY_SHIFT_F6:
            case 'N':
                done = find_again(browser.sector, FindDirection::Backward);
                break;
            case KEY_F10:
            case 'g':
                done = goto_offset_dialog();
                break;
            case '?':
                show_keys_help();
                continue;
            case 'i':
                done = inspect_from_main_screen(browser.sector,
                                                marked >= 0 ? marked : browser.sector.offset);
                break;
            case 'l':
                if (!record_window_step(record_window, record_window_byte(marked, edited_at)))
                    continue;
                break;
            case KEY_UNDO:
                done = undo_write_back(false);
                break;
            case KEY_REDO:
                done = undo_write_back(true);
                break;
            case KEY_TAB:  // to the live panel while it shows fields that take keys
                if (!panel_takes_keys()) beep(1);
                continue;
            case KEY_ESC:
            case KEY_F1:
                return key;
            case 'q':
                return KEY_ESC;
            case 'o':
                return KEY_F1;
            default:
                if (!compare_step(key, done)) continue;
        }
        if (done.sector) browser.cur_sector = *done.sector;
        check_step();
        read_step();
        show_find_mark(browser.sector, done);
        show_outer_step(browser.sector, done);
    }
}
