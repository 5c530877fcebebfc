// The scan dialog of F4 (report to the printer) and Alt-F4 (report file): the
// range, the argument and the offset, the paper wait for the printer, the scan.
#include "scan/scan_dialog.h"

#include <cstring>

#include "model/browser_state.h"
#include "model/file_state.h"
#include "model/hex_text.h"
#include "model/sector_width.h"
#include "scan/scan_engine.h"
#include "screen/field.h"
#include "screen/keyboard.h"
#include "screen/prompts.h"
#include "screen/screen.h"
#include "screen/settings.h"

namespace {

constexpr int16_t kTop = 12, kLeft = 22, kBottom = 17;
constexpr int16_t kPromptCol = 23, kFieldCol = 51;

// The window ends at column 60, or one column after a wider sector field.
int16_t window_right() {
    const int16_t right = static_cast<int16_t>(kFieldCol + sector_field_width() + 1);
    return right < 60 ? 60 : right;
}

enum class FieldEnd { Accept, Escape, Other };

// One hex field with the dialog's settings; the result goes into last_key.
FieldEnd run_field(char* text, int16_t row, int16_t length, bool extended_exit) {
    settings.field_exit_when_full = 1;
    if (extended_exit) settings.field_extended_exit = 1;
    KeyCode key = field_input(text, row, kFieldCol, length, 1, FIELD_HEX, "");
    browser.last_key = key;
    if (key == KEY_ESC) return FieldEnd::Escape;
    if (key == KEY_ENTER || key == KEY_FIELD_FULL) return FieldEnd::Accept;
    return FieldEnd::Other;
}

void write_prompt(int16_t row, const char* text) {
    set_cursor(row, kPromptCol);
    put_string(text);
}

// Runs a sector field until it gives a number that check accepts (it may
// change the number); false after Esc.
template <class Check>
bool sector_field(char* text, int16_t row, int64_t& value, Check check) {
    const int16_t width = static_cast<int16_t>(sector_field_width());
    for (;;) {
        FieldEnd end = run_field(text, row, width, false);
        upcase_text(text, width);
        if (end == FieldEnd::Escape) return false;
        if (end == FieldEnd::Accept) {
            value = parse_sector_text(text, width);
            if (check(value)) return true;
        }
        beep(1);
    }
}

// The four fields; false after Esc in any of them.
bool ask_values(char* text, int64_t& first, int64_t& last, char* argument, int16_t& offset) {
    const int64_t last_sector = files.last_sector;
    const int width = sector_field_width();

    write_prompt(13, "Enter first sector to scan:");
    sector_to_text(1, width, text);
    if (!sector_field(text, 13, first, [&](int64_t& v) { return v <= last_sector; })) return false;

    set_rendition(settings.prompt_rendition);
    write_prompt(14, "Enter last sector to scan :");
    sector_to_text(last_sector, width, text);
    if (!sector_field(text, 14, last, [&](int64_t& v) {
            if (v > last_sector) v = last_sector;
            return v >= first;
        }))
        return false;

    set_rendition(settings.prompt_rendition);
    write_prompt(15, "Enter hex data to scan for:");
    write_prompt(16, "FF in a byte means all data");
    std::memcpy(text, "FFFFFFFF", 9);
    for (;;) {
        FieldEnd end = run_field(text, 15, 8, true);
        if (end == FieldEnd::Escape) return false;
        if (end == FieldEnd::Accept) break;
        beep(1);
    }
    std::memcpy(argument, text, 8);
    argument[8] = '\0';

    set_rendition(settings.prompt_rendition);
    write_prompt(16, "Enter offset in record    :");
    std::memcpy(text, "00", 2);
    for (;;) {
        FieldEnd end = run_field(text, 16, 2, false);
        upcase_text(text, 2);
        if (end == FieldEnd::Escape) return false;
        if (end == FieldEnd::Accept) break;
        beep(1);
    }
    uint8_t byte = 0;
    hex_to_bytes(text, &byte, 2);
    offset = byte;
    return true;
}

}  // namespace

int16_t scan_dialog() {
    char text[SECTOR_DIGITS_MAX + 1] = {};
    char argument[9] = {};
    int64_t first = 0, last = 0;
    int16_t offset = 0;

    const int16_t right = window_right();
    clear_window(kTop, kLeft, kBottom, right);
    set_rendition(settings.frame_rendition);
    draw_box(kTop, kLeft, kBottom, right);
    set_rendition(settings.prompt_rendition);
    if (!ask_values(text, first, last, argument, offset)) {
        files.report_dest = 0;
        return 0;
    }

    cursor_control(0);
    clear_window(kTop, kLeft, kBottom, right);
    draw_box(kTop, kLeft, kBottom, right);
    set_cursor(14, 28);
    put_string("Position the Paper");
    set_cursor(16, kPromptCol);
    put_string("Press a key to continue");

    if (files.report_dest == 0) {
        browser.last_key = read_key_code();
        if (browser.last_key == KEY_ESC) {
            files.report_dest = 0;
            return 0;
        }
    }
    // Keys typed ahead must not cancel the report.
    discard_pending_keys();

    set_rendition_pair(0, 5);
    set_cursor(14, 28);
    put_string("Print in Progress ");
    set_rendition(0);
    set_cursor(16, kPromptCol);
    put_string("Esc to Cancel Printing ");
    cursor_control(0);
    run_scan(first, last, argument, offset);
    return 0;
}
