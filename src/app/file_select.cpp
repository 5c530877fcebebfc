// The file prompt and the report of a failed open.
#include "app/file_select.h"

#include <cstdio>
#include <cstring>

#include "app/shown_argument.h"
#include "dos/dos.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "model/names.h"
#include "screen/field.h"
#include "screen/overdrawn.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/text_chars.h"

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
        case DOS_NOT_ENOUGH_MEMORY:
            return "Insufficient Memory";
        case CRIT_DRIVE_NOT_READY:
            return "Drive Not Ready";
        default:
            return "General Error";
    }
}

namespace {

void refuse_blank_start() {
    beep(1);
    set_cursor(FILE_PROMPT.refusal);
    put_string("File name must start in position 1");
    press_any_letter();
}

enum class NameAnswer { Esc, Name, Blank };

// The name field of the prompt on buffer, with its characters in chars where
// names are read as UTF-8.
FieldSpec name_field(char* buffer, char32_t* chars) {
    FieldSpec field;
    field.buffer = buffer;
    field.at = FILE_PROMPT.name_field;
    field.message = FILE_PROMPT.message;
    field.length = NAME_FIELD_LEN;
    field.chars = chars;
    return field;
}

// The prompt where names are read as UTF-8: the field holds characters, and a
// typed name opens as the UTF-8 bytes they spell.
NameAnswer ask_utf8_name() {
    char32_t chars[NAME_FIELD_LEN];
    char32_t shown[NAME_FIELD_LEN];
    std::memcpy(chars, files.file_name_chars, sizeof chars);
    for (char32_t& c : chars)
        if (c == 0) c = ' ';
    std::memcpy(shown, chars, sizeof shown);
    char field[NAME_FIELD_LEN + 1];
    for (int i = 0; i < NAME_FIELD_LEN; ++i) field[i] = static_cast<char>(stand_in_byte(chars[i]));
    field[NAME_FIELD_LEN] = '\0';
    const KeyCode key = field_input(name_field(field, chars));
    if (key == KEY_ESC) return NameAnswer::Esc;
    if (chars[0] == ' ' || chars[0] == 0) return NameAnswer::Blank;
    // The field as it was shown stands for the whole name it shows.
    if (files.file_path[0] != '\0' && std::memcmp(shown, chars, sizeof shown) == 0)
        return NameAnswer::Name;
    const int n = name_length(chars);
    char path[4 * NAME_FIELD_LEN + 1];
    const int len = encode_utf8(chars, n, path, sizeof path);
    if (len < 0) return NameAnswer::Blank;
    // As in the PC's field: the typed name ends at its terminator.
    set_viewed_name(path);
    if (len < NAME_FIELD_LEN) files.file_name[len] = '\0';
    files.file_name_filled = false;
    return NameAnswer::Name;
}

}  // namespace

bool choose_file() {
    for (;;) {
        clear_screen();
        mark_rows_overdrawn(WHOLE_SCREEN.top, WHOLE_SCREEN.bottom);
        set_rendition(rendition_for(DIALOG_PROMPT));
        set_cursor(FILE_PROMPT.prompt);
        put_string("Enter the file to be displayed:");
        if (charset.utf8) {
            switch (ask_utf8_name()) {
                case NameAnswer::Esc:
                    return false;
                case NameAnswer::Name:
                    return true;
                case NameAnswer::Blank:
                    break;
            }
            refuse_blank_start();
            continue;
        }
        char shown[sizeof files.file_name];
        std::memcpy(shown, files.file_name, sizeof shown);
        const KeyCode key = field_input(name_field(files.file_name, nullptr));
        if (key == KEY_ESC) return false;
        if (files.file_name[0] == ' ') {
            refuse_blank_start();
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
        files.file_name_filled = n == NAME_FIELD_LEN;
        std::memcpy(files.file_path, files.file_name, static_cast<size_t>(n));
        files.file_path[n] = '\0';
        return true;
    }
}

void report_open_error() {
    // Without a terminal, a failure the system reported is told as the
    // command line tells it.
    char line[NAME_PATH_MAX + 160];
    const bool system_failure = dos_state.last_errno != 0;
    if (system_failure)
        std::snprintf(line, sizeof line, "secview: cannot open %s: %s",
                      ShownArgument(files.file_path).text(),
                      dos_error_words(dos_state.dos_error, dos_state.last_errno));
    set_cursor(STARTUP.open_error);
    beep(1);
    set_rendition(rendition_for(ERROR_MESSAGE));
    screen_printf("Open Error=%04X: ", static_cast<uint16_t>(dos_state.dos_error));
    put_string(open_error_text(dos_state.dos_error));
    press_any_letter(system_failure ? line : nullptr);
    set_cursor(STARTUP.open_error);
    clear_to_eol();
}
