// The scan dialog of F4 (report to the printer) and Alt-F4 (report file): the
// range, the argument and the offset, the paper wait for the printer, the scan.
#include "scan/scan_dialog.h"

#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "model/dialog_fields.h"
#include "model/file_state.h"
#include "model/hex_text.h"
#include "model/paper_prompt.h"
#include "model/sector_width.h"
#include "platform/backend.h"
#include "print/printer_output.h"
#include "scan/scan_engine.h"
#include "screen/field.h"
#include "screen/outer_line.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"

namespace {

constexpr RangeDialogLayout kDialog = SCAN_DIALOG;

// The window ends at its column, or one column after a wider sector field.
ScreenBox window_box() {
    const int16_t right = static_cast<int16_t>(kDialog.field_col + sector_field_width() + 1);
    return {kDialog.box.top, kDialog.box.left, kDialog.box.bottom,
            right < kDialog.box.right ? kDialog.box.right : right};
}

// Writes text at the prompt of the dialog's row-th row (0 to 3).
void write_prompt(int row, const char* text) {
    set_cursor(kDialog.prompt(row));
    put_string(text);
}

// A hex field of the given length, run until Enter or a full field accepts it;
// false after Esc. Any other end beeps and runs it again.
bool ask_hex(char* text, int row, int16_t length, bool extended_exit, bool upcase) {
    for (;;) {
        const KeyCode key = hex_field(text, kDialog.field(row), length, extended_exit);
        if (upcase) upcase_text(text, length);
        if (key == KEY_ESC) return false;
        if (field_accepted(key)) return true;
        beep(1);
    }
}

// The four fields; false after Esc in any of them.
// first_default: the first sector offered.
bool ask_values(char* text, int64_t first_default, int64_t& first, int64_t& last, char* argument,
                int16_t& offset) {
    const int width = sector_field_width();

    write_prompt(0, "Enter first sector to scan:");
    // Intended: see docs/quirks.md, "Scans start at sector 1".
    sector_to_text(first_default, width, text);
    if (sector_field(text, kDialog.field(0), {}, first) == SectorFieldEnd::Escape) return false;

    set_rendition(rendition_for(DIALOG_PROMPT));
    write_prompt(1, "Enter last sector to scan :");
    sector_to_text(files.last_sector, width, text);
    if (sector_field(text, kDialog.field(1), {first, true}, last) == SectorFieldEnd::Escape)
        return false;

    set_rendition(rendition_for(DIALOG_PROMPT));
    write_prompt(2, "Enter hex data to scan for:");
    write_prompt(3, "FF in a byte means all data");
    std::memcpy(text, "FFFFFFFF", 9);
    if (!ask_hex(text, 2, 8, true, false)) return false;
    std::memcpy(argument, text, 8);
    argument[8] = '\0';

    set_rendition(rendition_for(DIALOG_PROMPT));
    write_prompt(3, "Enter offset in record    :");
    std::memcpy(text, "00", 2);
    if (!ask_hex(text, 3, 2, false, true)) return false;
    uint8_t byte = 0;
    hex_to_bytes(text, &byte, 2);
    offset = byte;
    return true;
}

// Hundredths of a second since midnight, as the clock gives them.
int64_t hundredths_now() {
    const platform::DosTime t = platform::backend().time();
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 100LL + t.hundredths;
}

// A size in the unit that keeps it short: bytes, KB, MB or GB (of 1024).
void size_words(int64_t bytes, char* out, size_t size) {
    const char* units[] = {"bytes", "KB", "MB", "GB"};
    int unit = 0;
    int64_t shown = bytes;
    while (shown >= 10240 && unit < 3) {
        shown /= 1024;
        ++unit;
    }
    std::snprintf(out, size, "%lld %s", static_cast<long long>(shown), units[unit]);
}

// A report no larger than this has its records counted (one line each).
constexpr int64_t kCountedReportBytes = 16LL << 20;

// The report's lines (its records), or -1 where it is larger than
// kCountedReportBytes or cannot be read; bytes gets its size either way.
int64_t report_lines(const char* path, int64_t& bytes) {
    bytes = 0;
    const int16_t handle = dos_open(path, DOS_OPEN_READ);
    if (handle < 0) return -1;
    bytes = dos_lseek(handle, 0, DOS_SEEK_END);
    int64_t lines = bytes >= 0 && bytes <= kCountedReportBytes ? 0 : -1;
    constinit static char block[65536] = {};
    for (int64_t at = 0; lines >= 0 && at < bytes;) {
        const int32_t got = dos_read_at(handle, block, sizeof block, at);
        if (got <= 0) {
            lines = -1;
            break;
        }
        for (int32_t i = 0; i < got; ++i) lines += block[i] == '\n';
        at += got;
    }
    dos_close(handle);
    return lines;
}

// Where the listing went, on the program's own line of a larger terminal: the
// report file's name, size and the time it took, or the printer.
void tell_listing(const ScanRequest& request, int64_t started) {
    char told[320];
    if (request.dest == ReportDest::Printer) {
        std::snprintf(told, sizeof told, "Records listed to %.200s", print_destination_name());
        show_outer_line_message(told);
        return;
    }
    int64_t took = hundredths_now() - started;
    if (took < 0) took += 24LL * 60 * 60 * 100;  // past midnight
    const long long whole = took / 100, tenths = took % 100 / 10;
    int64_t bytes = 0;
    const int64_t lines = report_lines(request.report_path, bytes);
    if (lines >= 0) {
        std::snprintf(told, sizeof told, "%lld record%s to %.200s in %lld.%lld s",
                      static_cast<long long>(lines), lines == 1 ? "" : "s", request.report_path,
                      whole, tenths);
    } else if (bytes < 0) {  // no size to give: a pipe or a device
        std::snprintf(told, sizeof told, "Report written to %.200s in %lld.%lld s",
                      request.report_path, whole, tenths);
    } else {
        char size[32];
        size_words(bytes, size, sizeof size);
        std::snprintf(told, sizeof told, "Report written to %.200s: %s in %lld.%lld s",
                      request.report_path, size, whole, tenths);
    }
    show_outer_line_message(told);
}

}  // namespace

void scan_dialog(ReportDest dest, const char* report_path, const RecordFormat* records) {
    char text[SECTOR_DIGITS_MAX + 1] = {};
    char argument[9] = {};
    int64_t first = 0, last = 0;
    int16_t offset = 0;

    const ScreenBox box = window_box();
    clear_window(box);
    set_rendition(rendition_for(FRAME));
    draw_box(box);
    set_rendition(rendition_for(DIALOG_PROMPT));
    // A chosen format's records start in sector 0 (a header is skipped by the
    // format's start); the records packed into sectors from sector 1.
    const int64_t first_default = records != nullptr ? 0 : 1;
    if (!ask_values(text, first_default, first, last, argument, offset)) return;

    clear_window(box);
    draw_box(box);
    if (!paper_prompt(dest == ReportDest::Printer, RENDITION_NORMAL)) return;
    ScanRequest request;
    request.dest = dest;
    request.report_path = report_path;
    request.first = first;
    request.last = last;
    request.argument = argument;
    request.offset = offset;
    request.records = records;
    const int64_t started = hundredths_now();
    if (run_scan(request)) tell_listing(request, started);
}
