// Test driver: one input field in a box on the real terminal. Every key that
// ends the field is shown with the field's text, and the field starts again;
// Esc ends the driver (exit code 0) with the cursor on line 25.
//
// Screen: row 1 the pid, a magenta box on rows 5-9, columns 10-50, with the
// prompt "Field:" and a ten-character field at row 7, column 12 in yellow on
// blue; row 12 "RESULT #n: code", row 13 "TEXT: [field text]".
#include <unistd.h>

#include "platform/terminal/terminal.h"
#include "screen/field.h"
#include "screen/screen.h"
#include "screen/settings.h"

namespace {

constexpr Rendition kBlueBackground = RENDITION_ON_BLUE;

void draw_form() {
    set_rendition_pair(RENDITION_NORMAL, settings.background_rendition);
    clear_screen();
    set_cursor({1, 2});
    screen_printf("field_driver pid %d: Esc ends", int(getpid()));
    set_rendition(settings.frame_rendition);
    draw_box({5, 10, 9, 50});
    set_rendition_pair(RENDITION_NORMAL, settings.background_rendition);
    set_rendition(settings.prompt_rendition);
    set_cursor({6, 12});
    put_string("Field:");
    set_rendition_pair(RENDITION_NORMAL, settings.background_rendition);
}

}  // namespace

int main() {
    char why[160];
    if (!platform::terminal_start(why, sizeof why)) return 2;
    draw_form();
    char text[11] = "          ";
    for (int n = 1;; ++n) {
        FieldSpec field;
        field.buffer = text;
        field.at = {7, 12};
        field.length = 10;
        field.highlight = kBlueBackground;
        field.extended_exit = true;
        const KeyCode key = field_input(field);
        set_rendition_pair(RENDITION_NORMAL, settings.background_rendition);
        set_cursor({12, 1});
        clear_to_eol();
        screen_printf("RESULT #%d: %d", n, int(key));
        set_cursor({13, 1});
        clear_to_eol();
        screen_printf("TEXT: [%s]", text);
        if (key == KEY_ESC) break;
    }
    set_cursor({25, 1});
    put_string(" ");
    platform::terminal_stop();
    return 0;
}
