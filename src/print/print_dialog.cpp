// F7: the range of sectors to print, the paper prompt, and the print run that
// sends a heading and the dump of every sector of the range, three to a page.
#include "print/print_dialog.h"

#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "model/charset.h"
#include "model/dialog_fields.h"
#include "model/dump.h"
#include "model/file_state.h"
#include "model/heading.h"
#include "model/paper_prompt.h"
#include "model/sector.h"
#include "model/sector_width.h"
#include "platform/locale_charset.h"
#include "print/printer_output.h"
#include "screen/field.h"
#include "screen/outer_line.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

constexpr int kSectorsPerPage = 3;

struct Range {
    int64_t first = 0;
    int64_t last = 0;
};

// The browser's sector field as F7 found it: its number and its text.
struct FieldStart {
    int64_t sector;
    const char* text;
};

constexpr RangeDialogLayout kDialog = PRINT_DIALOG;

// The box ends at its column, or one column after a wider sector field.
ScreenBox dialog_box() {
    const int16_t right = static_cast<int16_t>(kDialog.field_col + sector_field_width());
    return {kDialog.box.top, kDialog.box.left, kDialog.box.bottom,
            right < kDialog.box.right ? kDialog.box.right : right};
}

void draw_dialog_box() {
    clear_window(dialog_box());
    set_rendition_pair(RENDITION_NORMAL, rendition_for(FRAME));
    draw_box(dialog_box());
}

// Writes text at the prompt of the dialog's row-th row (0 to 3).
void put_at(int row, const char* text) {
    set_cursor(kDialog.prompt(row));
    put_string(text);
}

void whole_file(Range* range) {
    range->first = 0;
    range->last = files.last_sector;
}

void current_sector(int64_t sector, Range* range) {
    range->first = sector;
    range->last = sector;
}

// F5 and F6 end either field with the range they stand for.
constexpr KeyCode kRangeKeys[] = {KEY_F5, KEY_F6};

// One of the two prompts, started from the browser's sector number. Returns
// false when the user left with Esc; settled tells whether F5 or F6 gave the
// whole range.
bool ask_sector(int row, const SectorFieldRules& rules, const FieldStart& start, int64_t& value,
                Range* range, bool& settled) {
    char field[SECTOR_DIGITS_MAX + 1] = {};
    std::snprintf(field, sizeof field, "%s", start.text);
    KeyCode exit_key = 0;
    const SectorFieldEnd end = sector_field(field, kDialog.field(row), rules, value, &exit_key);
    if (end == SectorFieldEnd::Escape) return false;
    settled = end == SectorFieldEnd::ExitKey;
    if (settled && exit_key == KEY_F5) whole_file(range);
    if (settled && exit_key == KEY_F6) current_sector(start.sector, range);
    return true;
}

// The two prompts. Returns false when the user left with Esc.
bool ask_range(const FieldStart& start, Range* range) {
    draw_dialog_box();
    set_rendition_pair(RENDITION_NORMAL, rendition_for(DIALOG_TEXT));
    put_at(2, "F5 Print Entire File");
    put_at(3, "F6 Print Current Sector");
    set_rendition(RENDITION_NORMAL);
    set_rendition(rendition_for(DIALOG_PROMPT));
    put_at(0, "Enter first sector to print:");

    bool settled = false;
    if (!ask_sector(0, {0, false, kRangeKeys}, start, range->first, range, settled)) return false;
    if (settled) return true;

    set_rendition(rendition_for(DIALOG_PROMPT));
    put_at(1, "Enter last sector to print :");
    return ask_sector(1, {range->first, true, kRangeKeys}, start, range->last, range, settled);
}

bool print_text(const char* text) {
    return print_line(text) == 0;
}

void read_error(const char* text, bool with_code, bool in_error_colour) {
    set_rendition(rendition_for(FILE_ERROR));
    if (in_error_colour) set_rendition(rendition_for(ERROR_MESSAGE));
    set_cursor(MAIN_SCREEN.message);
    if (with_code) {
        screen_printf("%s %04X", text,
                      static_cast<unsigned>(static_cast<uint16_t>(dos_state.dos_error)));
    } else {
        put_string(text);
    }
    set_rendition(RENDITION_NORMAL);
    beep(1);
    press_any_letter();
}

// Reads one sector into the run's buffer; false after the read message.
bool read_run_sector(int64_t number, Sector& sector) {
    switch (read_sector(number, sector)) {
        case SectorRead::Done:
            return true;
        case SectorRead::SeekFailed:
            read_error("Error Reading File", true, false);
            return false;
        case SectorRead::NothingRead:
            read_error("Error Reading File", false, true);
            return false;
    }
    return false;
}

// The print run's destination of the dump: each line to the printer, with the
// characters beyond the PC set of its character column (a code page's, an
// ASCII character set's) beside the column's bytes.
int16_t print_dump_line(const DumpLine& line) {
    if (line.header()) return print_line(line.text);
    char32_t chars[DUMP_LINE_SIZE] = {};
    const int first = DumpLayout::first_byte(line.index);
    const int column = dump_layout(line.sector).char_col(first) - 1;
    for (int k = 0; k < DUMP_BYTES_PER_LINE && column + k < DUMP_LINE_SIZE; ++k)
        chars[column + k] = shown_cell(line.bytes, first + k).c;
    return print_line(line.text, chars);
}

// Prints the range; returns how many sectors went out whole.
int64_t print_run(Range range) {
    char name[HEADING_NAME_MAX + 1];
    const bool utf8_names = platform::locale_is_utf8();
    char heading[sizeof name + 16];
    std::snprintf(heading, sizeof heading,
                  "FILE: %s  MODE: ", heading_name(name, sizeof name, utf8_names));
    if (print_heading_line(heading, utf8_names) != 0) return 0;
    char mode[sizeof charset.code_page + 16];
    char mode_line[sizeof mode + 2];
    std::snprintf(mode_line, sizeof mode_line, "%s\n\n",
                  heading_mode(mode, sizeof mode, charset.char_mode, charset.code_page));
    if (!print_text(mode_line)) return 0;
    Sector sector;
    int64_t count = 0;
    for (; range.first <= range.last; ++range.first, ++count) {
        if (count != 0 && count % kSectorsPerPage == 0 && !print_text("\f")) return count;
        if (!read_run_sector(range.first, sector)) return count;
        if (dump_sector(sector.bytes, range.first, print_dump_line) != 0) return count;
        if (!print_text("\n\n")) return count;
    }
    return count;
}

}  // namespace

void print_dialog(int64_t sector, const char* sector_text) {
    Range range;
    if (!ask_range({sector, sector_text}, &range)) return;
    draw_dialog_box();
    set_rendition_pair(RENDITION_BRIGHT, rendition_for(DIALOG_TEXT));
    if (!paper_prompt(true, rendition_for(DIALOG_TEXT))) return;
    // One print job from the first line of the run to its end, whichever way the
    // run ends (a spooler gets one job per run).
    const int64_t printed = print_run(range);
    end_print_job();
    // Where the listing went, on the program's own line of a larger terminal.
    const bool whole = printed == range.last - range.first + 1;
    char told[300];
    std::snprintf(told, sizeof told, "%s%lld sector%s printed to %.200s",
                  whole ? "" : "Printing stopped: ", static_cast<long long>(printed),
                  printed == 1 ? "" : "s", print_destination_name());
    show_outer_line_message(told);
}
