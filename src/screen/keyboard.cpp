// Whole keys read from the active back-end.
#include "screen/keyboard.h"

#include "platform/backend.h"
#include "screen/clock.h"

namespace {

// The clock is drawn, and each second ticked, until a key is waiting.
void tick_clock_until_key(platform::Backend& keyboard) {
    while (!keyboard.key_waiting()) {
        show_clock();
        if (keyboard.unattended() || keyboard.wait_key(ms_to_next_clock_tick())) return;
    }
}

}  // namespace

platform::Key wait_key_press(bool show_clock_while_waiting) {
    platform::Backend& keyboard = platform::backend();
    if (show_clock_while_waiting && clock_shown()) {
        tick_clock_until_key(keyboard);
    } else if (!keyboard.unattended()) {
        // The read would block anyway; the wait sleeps with the screen shown.
        keyboard.wait_key(platform::kNoTimeout);
    }
    return keyboard.read_key();
}

void wait_until_key_waiting() {
    platform::Backend& keyboard = platform::backend();
    if (clock_shown()) {
        tick_clock_until_key(keyboard);
        return;
    }
    while (!keyboard.unattended() && !keyboard.wait_key(platform::kNoTimeout)) {
    }
}

KeyCode read_key_code() {
    return key_code(wait_key_press(false));
}

void discard_pending_keys() {
    platform::Backend& keyboard = platform::backend();
    while (keyboard.key_waiting()) keyboard.read_key();
}
