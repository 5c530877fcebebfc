/*
 * Asks for paper in the dialog's box, then overwrites the same two positions with the texts of the
 * running print, unless Esc ends it first.
 */
#include "model/paper_prompt.h"

#include "screen/field.h"
#include "screen/keyboard.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

void put_at(ScreenPos at, const char* text) {
    set_cursor(at);
    put_string(text);
}

}  // namespace

bool paper_prompt(bool wait_for_key, Rendition cancel_rendition) {
    cursor_control(CURSOR_OFF);
    put_at(PAPER_PROMPT.status, "Position the Paper");
    put_at(PAPER_PROMPT.key, "Press a key to continue");
    if (wait_for_key) {
        if (read_key_code() == KEY_ESC) return false;
    }
    discard_pending_keys();
    set_rendition_pair(RENDITION_NORMAL, rendition_for(PRINT_IN_PROGRESS));
    // The trailing blanks here and below bring each text to the length of the one it replaces, 18
    // and 23 characters.
    put_at(PAPER_PROMPT.status, "Print in Progress ");
    set_rendition_pair(RENDITION_NORMAL, cancel_rendition);
    put_at(PAPER_PROMPT.key, "Esc to Cancel Printing ");
    cursor_control(CURSOR_OFF);
    return true;
}
