/*
 * Leads from the dialog's box into the print run: the prompt, an optional wait for a key, then the
 * texts that stand during the run.
 */
#include "model/paper_prompt.h"

#include "screen/field.h"
#include "screen/keyboard.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"

namespace {

void put_at(int16_t row, int16_t col, const char* text) {
    set_cursor(row, col);
    put_string(text);
}

}  // namespace

bool paper_prompt(bool wait_for_key, Rendition cancel_rendition) {
    cursor_control(CURSOR_OFF);
    put_at(14, 28, "Position the Paper");
    put_at(16, 23, "Press a key to continue");
    if (wait_for_key) {
        if (read_key_code() == KEY_ESC) return false;
    }
    discard_pending_keys();
    set_rendition_pair(RENDITION_NORMAL, rendition_for(PRINT_IN_PROGRESS));
    // The blank at the end makes 18 characters, enough to cover the last letter of "Position the
    // Paper".
    put_at(14, 28, "Print in Progress ");
    set_rendition_pair(RENDITION_NORMAL, cancel_rendition);
    put_at(16, 23, "Esc to Cancel Printing ");
    cursor_control(CURSOR_OFF);
    return true;
}
