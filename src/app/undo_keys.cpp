// The undo and redo of a write-back on the main screen.
#include "app/undo_keys.h"

#include "dos/dos.h"
#include "journal/journal_file.h"
#include "journal/journal_state.h"
#include "journal/journal_undo.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/file_state.h"
#include "model/sector.h"
#include "screen/keyboard.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/settings.h"

namespace {

// The write-back found in the journal; too big for the stack of every caller.
JournalEntry g_step;

void tell(const char* text) {
    show_error_message(text, RENDITION_BLINK);
    press_any_letter();
}

void show_sector(int64_t offset) {
    browser.cur_sector = offset / SECTOR_SIZE;
    if (read_sector(browser.cur_sector) == SectorRead::Done)
        dump_sector(browser.sector_buf, browser.cur_sector, DUMP_TO_SCREEN);
}

// The bytes that the step will change, in reverse video over the dump.
void mark_changing_bytes(const JournalEntry& e) {
    const int first = static_cast<int>(e.offset % SECTOR_SIZE);
    const DumpLayout layout = dump_layout(browser.cur_sector);
    set_rendition(rendition_for(UNDO_MARK));
    char line[82];
    for (uint32_t i = 0; i < e.count; ++i) {
        if (e.before[i] == e.after[i]) continue;
        const int b = first + static_cast<int>(i);
        format_dump_line(browser.sector_buf, browser.cur_sector, b / DUMP_BYTES_PER_LINE, line);
        redraw_dump_byte(layout, b, line, browser.sector_buf);
    }
    set_rendition(RENDITION_NORMAL);
}

bool user_says_yes(bool redo) {
    set_rendition_pair(rendition_for(QUESTION), RENDITION_BRIGHT);
    set_cursor(settings.msg_row, settings.msg_col);
    put_string(redo ? "Redo this write? (Y/N)     " : "Undo this write? (Y/N)     ");
    set_rendition(RENDITION_NORMAL);
    const KeyCode key = read_key_code();
    set_cursor(settings.msg_row, settings.msg_col);
    clear_to_eol();
    return key == 'Y' || key == 'y';
}

// Why the journal was not read, as the message area says it.
const char* journal_fault_text(JournalFault fault) {
    switch (fault) {
        case JournalFault::TooLarge:
            return "Journal too large";
        case JournalFault::FolderOpen:
            return "No journal - folder open to others";
        case JournalFault::NotRegular:
            return "Journal not a regular file";
        case JournalFault::NotOwned:
            return "Journal of another user";
        case JournalFault::OpenToOthers:
            return "Journal open to others";
        case JournalFault::HardLinked:
            return "Journal has other names";
        case JournalFault::ForeignLink:
            return "Journal link not your own";
        case JournalFault::None:
        case JournalFault::Failed:
        case JournalFault::NotJournal:
            break;
    }
    return "Journal not readable";
}

void show_write_failure() {
    beep(1);
    set_rendition(rendition_for(FILE_ERROR));
    set_cursor(settings.msg_row, settings.msg_col);
    screen_printf("Error on write %04X",
                  static_cast<unsigned>(static_cast<uint16_t>(dos_state.dos_error)));
    set_rendition(RENDITION_NORMAL);
    press_any_letter();
}

}  // namespace

void undo_write_back(bool redo) {
    if (!journal_on()) return tell("Journal off - no undo");
    const char* journal = journal_path();
    if (journal == nullptr) return tell("No journal - no undo");
    const char* changed = redo ? "Sector changed - not redone" : "Sector changed - not undone";
    JournalFault fault = JournalFault::None;
    switch (find_journal_step(journal, files.file_handle, redo, &g_step, &fault)) {
        case JournalStep::Nothing:
            return tell(redo ? "Nothing to redo" : "Nothing to undo");
        case JournalStep::Failed:
            return tell(journal_fault_text(fault));
        case JournalStep::Changed:
            show_sector(g_step.offset);
            return tell(changed);
        case JournalStep::Found:
            break;
    }
    show_sector(g_step.offset);
    mark_changing_bytes(g_step);
    if (!user_says_yes(redo)) return;
    switch (apply_journal_step(journal, files.file_handle, files.file_path, g_step, redo)) {
        case StepWrite::Done:
            show_sector(g_step.offset);
            set_cursor(settings.msg_row, settings.msg_col);
            set_rendition(rendition_for(DONE_MESSAGE));
            put_string(redo ? "SECTOR REDONE      " : "SECTOR RESTORED    ");
            set_rendition(RENDITION_NORMAL);
            press_any_letter();
            return;
        case StepWrite::Changed:
            return tell(changed);
        case StepWrite::NoJournal:
            return tell(redo ? "No journal - not redone" : "No journal - not undone");
        case StepWrite::WriteFailed:
            return show_write_failure();
    }
}
