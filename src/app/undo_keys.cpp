// The undo and redo of a write-back on the main screen.
#include "app/undo_keys.h"

#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "journal/journal_fault_words.h"
#include "journal/journal_file.h"
#include "journal/journal_state.h"
#include "journal/journal_undo.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/file_state.h"
#include "model/sector.h"
#include "model/sector_width.h"
#include "screen/keyboard.h"
#include "screen/outer_line.h"
#include "screen/prompts.h"
#include "screen/rect.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/text_chars.h"

namespace {

// The text and the letter prompt; returns what was done before it.
FeatureOutcome tell(const char* text, const FeatureOutcome& done = {}) {
    show_error_message(MAIN_SCREEN.message, text, RENDITION_BLINK);
    press_any_letter();
    return done;
}

// Reads the sector that holds offset into sector and draws it; the outcome
// shows it next.
void show_sector(int64_t offset, Sector& sector, FeatureOutcome& done) {
    done.sector = offset / SECTOR_SIZE;
    if (read_sector(*done.sector, sector) == SectorRead::Done)
        dump_sector(sector.bytes, sector.number, DUMP_TO_SCREEN);
}

// The bytes that the step will change, in reverse video over the dump of sector.
void mark_changing_bytes(const JournalEntry& e, const Sector& sector) {
    const int first = static_cast<int>(e.offset % SECTOR_SIZE);
    const DumpLayout layout = dump_layout(sector.number);
    set_rendition(rendition_for(UNDO_MARK));
    char line[82];
    for (uint32_t i = 0; i < e.count; ++i) {
        if (e.before[i] == e.after[i]) continue;
        const int b = first + static_cast<int>(i);
        format_dump_line(sector.bytes, sector.number, b / DUMP_BYTES_PER_LINE, line);
        redraw_dump_byte(layout, b, line, sector.bytes);
    }
    set_rendition(RENDITION_NORMAL);
}

// A path in the columns of its row; one too long for them shows the cut mark
// '<' and the longest end of the path that fits beside it (a blank where a
// character two columns wide would stand across the cut).
constexpr int kPathColumns = UNDO_WINDOW.path_columns;

void put_path(const char* path) {
    char32_t chars[JOURNAL_PATH_MAX];
    const int n = decode_utf8(path, std::strlen(path), chars, JOURNAL_PATH_MAX);
    int columns = 0;
    for (int i = 0; i < n; ++i) columns += char_cells(chars[i]);
    if (columns <= kPathColumns) {
        put_chars(chars, n);
        return;
    }
    int first = n;
    columns = 0;
    while (first > 0 && columns + char_cells(chars[first - 1]) <= kPathColumns - 1)
        columns += char_cells(chars[--first]);
    put_char('<');
    for (; columns < kPathColumns - 1; ++columns) put_char(' ');
    put_chars(chars + first, n - first);
}

// Over the menu, while the question is asked: the file the write-back was
// journaled for, when nothing confirms that it is the viewed file (its birth
// time is not known, or it is a block device, whose disk may be another). The
// message row above is saved with it, as the question writes there.
void show_journaled_file(const JournalEntry& e) {
    save_rect(UNDO_WINDOW.saved);
    clear_window(UNDO_WINDOW.box);
    draw_box(UNDO_WINDOW.box);
    set_cursor(UNDO_WINDOW.text);
    put_string("The write-back was journaled for:");
    set_cursor(below(UNDO_WINDOW.text, 1));
    put_path(e.path);
    set_cursor(below(UNDO_WINDOW.text, 2));
    put_string("Nothing confirms that it is the file shown here.");
}

bool user_says_yes(bool redo) {
    set_rendition_pair(rendition_for(QUESTION), RENDITION_BRIGHT);
    set_cursor(UNDO_WINDOW.question);
    put_string(redo ? "Redo this write? (Y/N)     " : "Undo this write? (Y/N)     ");
    set_rendition(RENDITION_NORMAL);
    const KeyCode key = read_key_code();
    set_cursor(UNDO_WINDOW.question);
    clear_to_eol();
    return key == 'Y' || key == 'y';
}

void show_write_failure() {
    beep(1);
    set_rendition(rendition_for(FILE_ERROR));
    set_cursor(UNDO_WINDOW.question);
    screen_printf("Error on write %04X",
                  static_cast<unsigned>(static_cast<uint16_t>(dos_state.dos_error)));
    set_rendition(RENDITION_NORMAL);
    press_any_letter();
}

// What the step did, on the program's own line of a larger terminal.
void tell_step_on_line(const JournalEntry& e, bool redo) {
    int changed = 0;
    for (uint32_t i = 0; i < e.count; ++i) changed += e.before[i] != e.after[i];
    char told[128];
    std::snprintf(told, sizeof told, "%s: %d byte%s of sector %0*llX %s",
                  redo ? "Redone" : "Undone", changed, changed == 1 ? "" : "s",
                  sector_field_width(), static_cast<unsigned long long>(e.offset / SECTOR_SIZE),
                  redo ? "written again" : "written back as they were");
    show_outer_line_message(told);
}

}  // namespace

FeatureOutcome undo_write_back(bool redo) {
    if (!journal_on()) return tell("Journal off - no undo");
    const char* journal = journal_path();
    if (journal == nullptr) return tell("No journal - no undo");
    const char* changed = redo ? "Sector changed - not redone" : "Sector changed - not undone";
    FeatureOutcome done;
    Sector sector;
    JournalEntry step;
    DosIdMatch match = DosIdMatch::Same;
    JournalFault fault = JournalFault::None;
    switch (find_journal_step(journal, files.file_handle, redo, &step, &match, &fault)) {
        case JournalStep::Nothing:
            return tell(redo ? "Nothing to redo" : "Nothing to undo");
        case JournalStep::Failed:
            return tell(journal_fault_words(fault).screen);
        case JournalStep::Changed:
            show_sector(step.offset, sector, done);
            return tell(changed, done);
        case JournalStep::PastEnd:
            return tell(redo ? "File truncated - not redone" : "File truncated - not undone");
        case JournalStep::Found:
            break;
    }
    show_sector(step.offset, sector, done);
    mark_changing_bytes(step, sector);
    const bool unconfirmed = match == DosIdMatch::Unconfirmed;
    if (unconfirmed) show_journaled_file(step);
    const bool yes = user_says_yes(redo);
    if (unconfirmed) restore_rect(RECT_SAVED_PLACE);
    if (!yes) return done;
    switch (apply_journal_step(journal, files.file_handle, files.file_path, step, redo)) {
        case StepWrite::Done:
            show_sector(step.offset, sector, done);
            set_cursor(UNDO_WINDOW.question);
            set_rendition(rendition_for(DONE_MESSAGE));
            put_string(redo ? "SECTOR REDONE      " : "SECTOR RESTORED    ");
            set_rendition(RENDITION_NORMAL);
            tell_step_on_line(step, redo);
            press_any_letter();
            return done;
        case StepWrite::Changed:
            return tell(changed, done);
        case StepWrite::NoJournal:
            return tell(redo ? "No journal - not redone" : "No journal - not undone", done);
        case StepWrite::WriteFailed:
            show_write_failure();
            return done;
    }
    return done;
}
