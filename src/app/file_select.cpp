// The file prompt and the report of a failed open.
#include "app/file_select.h"

#include <cstring>

#include "dos/dos.h"
#include "model/browser_state.h"
#include "model/file_state.h"
#include "model/names.h"
#include "screen/field.h"
#include "screen/prompts.h"
#include "screen/screen.h"
#include "screen/settings.h"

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

bool choose_file() {
    for (;;) {
        settings.msg_row = 1;
        settings.msg_col = 54;
        clear_screen();
        browser.menu_drawn = 0;
        set_rendition(settings.prompt_rendition);
        set_cursor(10, 10);
        put_string("Enter the file to be displayed:");
        char shown[sizeof files.file_name];
        std::memcpy(shown, files.file_name, sizeof shown);
        KeyCode key =
            field_input(files.file_name, 10, 43, NAME_FIELD_LEN, RENDITION_BRIGHT, FIELD_ANY, "");
        browser.last_key = key;
        if (key == KEY_ESC) return false;
        if (files.file_name[0] == ' ') {
            beep(1);
            set_cursor(12, 20);
            put_string("File name must start in position 1");
            press_any_letter();
            continue;
        }
        // The field as it was shown stands for the whole name it shows, which may
        // be longer than the field or hold blanks.
        if (files.file_path[0] != '\0' && std::memcmp(shown, files.file_name, sizeof shown) == 0)
            return true;
        // Intended: see docs/quirks.md, "The file prompt keeps the old name's tail".
        // A typed name ends at its first blank, or at a terminator an earlier
        // name left, and is opened as typed.
        int n = name_length(files.file_name);
        if (n < NAME_FIELD_LEN) files.file_name[n] = '\0';
        std::memcpy(files.file_path, files.file_name, static_cast<size_t>(n));
        files.file_path[n] = '\0';
        return true;
    }
}

void report_open_error() {
    set_cursor(12, 20);
    beep(1);
    set_rendition(settings.error_rendition);
    screen_printf("Open Error=%04X: ", static_cast<uint16_t>(dos_state.dos_error));
    put_string(open_error_text(dos_state.dos_error));
    press_any_letter();
    set_cursor(12, 20);
    clear_to_eol();
}
