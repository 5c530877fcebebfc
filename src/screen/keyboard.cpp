// Whole keys and key bytes read from the active back-end.
#include "screen/keyboard.h"

#include "platform/backend.h"
#include "screen/prompts.h"

uint8_t wait_key_byte(bool show_clock_while_waiting) {
    platform::Backend& keyboard = platform::backend();
    while (!keyboard.key_waiting()) {
        if (show_clock_while_waiting) show_clock();
        if (keyboard.unattended()) break;
    }
    return keyboard.read_key();
}

void wait_until_key_waiting() {
    platform::Backend& keyboard = platform::backend();
    while (!keyboard.key_waiting()) {
        show_clock();
        if (keyboard.unattended()) return;
    }
}

KeyCode read_key_code() {
    const uint8_t first = wait_key_byte(false);
    if (first != 0) return first;
    return static_cast<KeyCode>(1000 + platform::backend().read_key());
}

void discard_pending_keys() {
    platform::Backend& keyboard = platform::backend();
    while (keyboard.key_waiting()) keyboard.read_key();
}
