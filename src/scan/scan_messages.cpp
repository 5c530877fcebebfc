#include "scan/scan_messages.h"

#include <cstdint>

#include "dos/dos.h"
#include "screen/prompts.h"
#include "screen/screen.h"
#include "screen/settings.h"

namespace {

void write_message(const char* text) {
    set_cursor(settings.msg_row, settings.msg_col);
    set_rendition(5);
    screen_printf("%s%04X", text,
                  static_cast<unsigned>(static_cast<uint16_t>(dos_state.dos_error)));
    set_rendition(0);
}

}  // namespace

void show_scan_error(const char* text) {
    write_message(text);
    beep(1);
    press_any_letter();
}

void show_write_error() {
    beep(1);
    write_message("Error on write ");
    press_any_letter();
}
