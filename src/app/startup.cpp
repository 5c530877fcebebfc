// Start-up and the outer loop: arguments, the open, batch mode or the browser,
// the close, and the exit code.
#include "app/startup.h"

#include <cstdio>
#include <cstring>

#include "app/browser.h"
#include "app/file_select.h"
#include "app/shown_argument.h"
#include "app/start_mode.h"
#include "dos/dos.h"
#include "journal/journal_state.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "model/names.h"
#include "model/sector.h"
#include "platform/backend.h"
#include "platform/locale_charset.h"
#include "platform/printer/printer.h"
#include "scan/report_file.h"
#include "scan/scan_engine.h"
#include "scan/scan_messages.h"
#include "screen/field.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"

namespace {

constexpr uint16_t kOpenReadWrite = 0x8002;  // only the access code 2 counts

void show_empty_file_message() {
    set_cursor(STARTUP.open_error);
    beep(1);
    set_rendition(rendition_for(ERROR_MESSAGE));
    // The open went well: the code is 0000 also for a file without a size, whose
    // seek to its end has failed.
    // Intended: see docs/quirks.md, "Empty-file code 0000".
    screen_printf("Open Error=%04X: ", 0u);
    put_string("File Length is 0 bytes");
    press_any_letter();
    set_cursor(STARTUP.open_error);
    clear_to_eol();
}

// Opens the file named in files.file_path and works out its last sector.
// False when it failed or is empty; the message has been shown.
bool open_viewed_file() {
    int16_t handle = dos_open(files.file_path, kOpenReadWrite);
    if (handle <= 0) {
        report_open_error();
        return false;
    }
    // The journal is shown, never written: a write-back into it would destroy
    // the undo history it holds.
    if (journal_open_on(handle) && !dos_read_only(handle)) {
        dos_close(handle);
        handle = dos_open(files.file_path, DOS_OPEN_READ);
        if (handle <= 0) {
            report_open_error();
            return false;
        }
    }
    browser.cur_sector = 0;
    int64_t size = dos_lseek(handle, 0, DOS_SEEK_END);
    // A file without a size that can be read all the same (/proc, /sys) is
    // shown, read-only, as its bytes were at the open.
    if (size <= 0) {
        const int16_t copy = dos_copy_sizeless(handle);
        if (copy < 0 && dos_state.dos_error != 0) {
            report_open_error();
            dos_close(handle);
            return false;
        }
        if (copy >= 0) {
            handle = copy;
            size = dos_lseek(handle, 0, DOS_SEEK_END);
        }
    }
    files.file_handle = handle;
    files.file_size = size;
    files.last_sector = (size - 1) / SECTOR_SIZE;
    // A size that cannot be had (a pipe, a socket) is shown like an empty file,
    // so nothing ever waits on a read that cannot end.
    if (size <= 0) {
        show_empty_file_message();
        dos_close(handle);
        files.file_handle = -1;
        return false;
    }
    platform::printer_protect_file(handle);
    return true;
}

void close_viewed_file() {
    int16_t rc = dos_close(files.file_handle);
    files.file_handle = -1;
    if (rc == -1) {
        // Intended: see docs/quirks.md, "Close error code".
        screen_printf("\n\rerror closing file. rc = %4X", static_cast<uint16_t>(rc));
        press_any_letter();
    }
}

// Batch mode writes a report only where no file would be lost: a name that
// holds what no report holds is kept, unless forced. False after the message:
// in a terminal on the screen, as Alt-F4 has it, else the line on stderr. The
// viewed file and the journal go on to the scan, which refuses them whatever
// --force says.
bool batch_report_allowed(const char* report_path, bool force, bool unattended) {
    if (force || dos_same_file(files.file_handle, report_path) || names_the_journal(report_path) ||
        report_place(report_path) != ReportPlace::NoReport)
        return true;
    if (!unattended) {
        show_report_not_replaced();
        return false;
    }
    std::fprintf(stderr, "secview: %s holds no report and is kept; --force overwrites it\n",
                 ShownArgument(report_path).text());
    return false;
}

}  // namespace

int run_secview(int argc, const char* const* argv, bool force_report, const RecordFormat* records,
                const LayoutChoice* layout, SectorRange range) {
    charset.utf8 = platform::locale_is_utf8();
    build_ebcdic_table();
    if (argc >= 1) set_viewed_name(argv[0]);
    // The batch job's report, named on the command line after the file: kept as
    // its first NAME_PATH_MAX characters, so that a longer name is refused as the
    // whole would be.
    char report_path[NAME_PATH_MAX + 1] = "";
    bool batch = argc >= 2;
    if (batch) set_path(report_path, argv[1]);
    const bool unattended = platform::backend().unattended();
    bool have_name = argc >= 1;
    for (;;) {
        // Intended: see docs/quirks.md, "Exit 255 at the file prompt".
        if (!have_name && !choose_file()) return 255;
        have_name = false;
        const bool opened = open_viewed_file();
        if (opened) settle_start_mode();
        if (!opened) {
            // Nobody could answer the file prompt: the run ends here.
            if (unattended) return 1;
            // A file chosen at the prompt is viewed: the report named for the
            // file of the command line is not written into.
            batch = false;
            continue;
        }
        settings.frame_rendition = RENDITION_BLUE;
        clear_screen();
        if (batch) {
            if (!batch_report_allowed(report_path, force_report, unattended)) {
                dos_close(files.file_handle);
                files.file_handle = -1;
                return 2;
            }
            char argument[9] = "FFFFFFFF";
            ScanRequest request;
            request.dest = ReportDest::Batch;
            request.report_path = report_path;
            request.first = range.first >= 0 ? range.first : batch_first_sector(records);
            request.records = records;
            request.last =
                range.last >= 0 && range.last < files.last_sector ? range.last : files.last_sector;
            request.argument = argument;
            const bool ran = run_scan(request);
            dos_close(files.file_handle);
            files.file_handle = -1;
            clear_screen();
            return ran ? 0 : 1;
        }
        const KeyCode left_with = browse_sectors(records, layout);
        close_viewed_file();
        if (left_with == KEY_F1) continue;
        // Intended: see docs/quirks.md, "The screen stays at the end".
        set_cursor(STARTUP.last_cursor);
        put_string(" ");
        cursor_control(CURSOR_UNDERLINE);
        return 0;
    }
}
