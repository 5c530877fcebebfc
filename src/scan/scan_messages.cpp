/*
 * Puts a scan's failures on the screen and words them for stderr when nobody is at a terminal. The
 * messages with a bare code go through write_message, while the longer ones clear and fill the
 * whole message row themselves. Most then beep and hand press_any_letter their stderr line, or
 * none; two paths report a fixed line themselves when unattended. show_scan_error and
 * show_write_error read the code and errno from dos_state, so call them before another DOS call
 * can change it.
 */
#include "scan/scan_messages.h"

#include <cstdint>
#include <cstdio>

#include "dos/dos.h"
#include "model/file_state.h"
#include "model/names.h"
#include "model/sector_width.h"
#include "platform/backend.h"
#include "platform/locale_charset.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

void write_message(const char* text, int16_t code) {
    set_cursor(MAIN_SCREEN.message);
    set_rendition(rendition_for(FILE_ERROR));
    // The cast to 16 bits comes first so that a negative code stays at four digits: -1 prints
    // FFFF, not FFFFFFFF.
    screen_printf("%s%04X", text, static_cast<unsigned>(static_cast<uint16_t>(code)));
    set_rendition(RENDITION_NORMAL);
}

// The line on stderr for a failure the system reported (err), as the command
// line words it: "secview: FAILED NAME: WORDS", with "AT" after the name
// where given. Null for a message without an errno, which stderr gets as the
// screen shows it.
class SystemLine {
  public:
    SystemLine(const char* failed, const char* name, int err, const char* at = "") {
        // Without an errno there are no system words to give, so given_ stays false and line()
        // returns null.
        if (err == 0 || name == nullptr) return;
        char shown[NAME_PATH_MAX + 1];
        printable_text(name, shown, sizeof shown, platform::locale_is_utf8());
        std::snprintf(line_, sizeof line_, "secview: %s %s%s: %s", failed, shown, at,
                      dos_error_words(0, err));
        given_ = true;
    }
    // Points into this object, so the SystemLine must live until press_any_letter has returned.
    const char* line() const { return given_ ? line_ : nullptr; }

  private:
    char line_[NAME_PATH_MAX + 160];
    bool given_ = false;
};

}  // namespace

void show_scan_error(const char* text, const char* failed, const char* name) {
    // Built before the screen calls, from the errno of the failure being told.
    const SystemLine line(failed, name, dos_state.last_errno);
    write_message(text, dos_state.dos_error);
    beep(1);
    press_any_letter(line.line());
}

void show_write_error(const char* name) {
    const SystemLine line("cannot write", name, dos_state.last_errno);
    beep(1);
    write_message("Error on write ", dos_state.dos_error);
    press_any_letter(line.line());
}

void show_broken_pipe() {
    constexpr int16_t kGeneralFailure = 0x1F;  // what EPIPE is among the DOS codes
    beep(1);
    write_message("Error on write ", kGeneralFailure);
    platform::Backend& backend = platform::backend();
    // Returns after its own line: an unattended run gets the words and no prompt.
    if (backend.unattended()) {
        backend.report("Error on write 001F: broken pipe, the report's reader has quit");
        return;
    }
    press_any_letter();
}

void show_report_not_replaced() {
    write_message("Error Creating File - ", DOS_FILE_EXISTS);
    beep(1);
    press_any_letter();
}

namespace {

// "Error Creating File - 0005"; unattended, line is the stderr line.
void show_report_refused(const char* line) {
    write_message("Error Creating File - ", DOS_ACCESS_DENIED);
    beep(1);
    platform::Backend& backend = platform::backend();
    if (backend.unattended()) {
        backend.report(line);
        return;
    }
    press_any_letter();
}

}  // namespace

void show_report_is_viewed_file() {
    show_report_refused("Error Creating File - 0005: the report would overwrite the viewed file");
}

void show_report_is_journal() {
    show_report_refused("Error Creating File - 0005: the report would overwrite the journal");
}

void show_report_cut(int64_t sector, int16_t code, int err, const char* name) {
    char number[SECTOR_DIGITS_MAX + 1];
    sector_to_text(sector, sector_digits(sector), number);
    char at[SECTOR_DIGITS_MAX + 16];
    // Goes between the name and the system's words, as in "error reading NAME at sector N: WORDS";
    // with err 0 SystemLine gives no line at all.
    std::snprintf(at, sizeof at, " at sector %s", number);
    const SystemLine line("error reading", name, err, at);
    set_cursor(MAIN_SCREEN.message_line);
    clear_to_eol();
    set_rendition(rendition_for(FILE_ERROR));
    // Code 0 means the data ran out without a read error, which picks the "ended early" wording.
    screen_printf("Error Reading File %04X at sector %s - %s",
                  static_cast<unsigned>(static_cast<uint16_t>(code)), number,
                  code == 0 ? "the file ended early" : "the report stops there");
    set_rendition(RENDITION_NORMAL);
    beep(1);
    press_any_letter(line.line());
}

void show_record_chain_broken(int64_t offset, const char* why, const char* name) {
    // Six digits are a minimum: offset 2000 gives 0007D0, and one above FFFFFF takes more.
    char text[96];
    std::snprintf(text, sizeof text, "Bad record at %06llX - %s",
                  static_cast<unsigned long long>(offset), why);
    char shown[NAME_PATH_MAX + 1];
    printable_text(name, shown, sizeof shown, platform::locale_is_utf8());
    char line[NAME_PATH_MAX + 160];
    // Built here rather than by SystemLine, which would give null because a broken chain has no
    // errno.
    std::snprintf(line, sizeof line, "secview: %s: %s; the records before it are listed", shown,
                  text);
    set_cursor(MAIN_SCREEN.message_line);
    clear_to_eol();
    set_rendition(rendition_for(FILE_ERROR));
    put_string(text);
    set_rendition(RENDITION_NORMAL);
    beep(1);
    press_any_letter(line);
}
