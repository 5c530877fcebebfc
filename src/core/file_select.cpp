// The file prompt and the report of a failed open.
#include "core/file_select.h"

#include "core/browser.h"
#include "core/hex_text.h"
#include "core/startup.h"
#include "dos/dos.h"
#include "screen/field.h"
#include "screen/prompts.h"
#include "screen/screen.h"
#include "screen/settings.h"

// Takes both positive DOS codes and negative critical-error values, so -3 gives "Drive Not Ready";
// a code without a case gets the general text.
const char* open_error_text(int16_t code) {
    switch (code) {
        case DOS_FILE_NOT_FOUND:
            return "File Not Found";
        case DOS_PATH_NOT_FOUND:
            return "Path Not Found";
        case DOS_TOO_MANY_FILES:
            return "Too Many Files Open";
        case DOS_ACCESS_DENIED:
            return "Access Denied";
        case CRIT_DRIVE_NOT_READY:
            return "Drive Not Ready";
        default:
            return "General Error";
    }
}

// Loops until the name starts with something other than a blank. Esc returns false before the name
// is checked, cut or put in upper case.
bool choose_file() {
    for (;;) {
        settings.msg_row = 1;
        settings.msg_col = 54;
        clear_screen();
        browser.menu_drawn = 0;
        set_rendition(settings.prompt_rendition);
        set_cursor(10, 10);
        put_string("Enter the file to be displayed:");
        KeyCode key = field_input(files.file_name, 10, 43, NAME_FIELD_LEN, 1, FIELD_ANY, "");
        browser.last_key = key;
        if (key == KEY_ESC) return false;
        if (files.file_name[0] == ' ') {
            beep(1);
            set_cursor(12, 20);
            put_string("File name must start in position 1");
            press_any_letter();
            continue;
        }
        // The name ends at its first blank, or at a terminator an earlier name left.
        int n = name_length(files.file_name);
        // "A.TXT" followed by blanks gets its NUL at index 5; a name of all 37 characters relies
        // on the NUL already at index 37.
        if (n < NAME_FIELD_LEN) files.file_name[n] = '\0';
        upcase_text(files.file_name, n);
        return true;
    }
}

// Call it before any other file service, since each of those overwrites the dos_error shown here.
void report_open_error() {
    set_cursor(12, 20);
    beep(1);
    set_rendition(settings.error_rendition);
    // The cast keeps a negative value to four digits: -3 prints as FFFD, not FFFFFFFD.
    screen_printf("Open Error=%04X: ", static_cast<uint16_t>(dos_state.dos_error));
    put_string(open_error_text(dos_state.dos_error));
    press_any_letter();
    set_cursor(12, 20);
    clear_to_eol();
}
