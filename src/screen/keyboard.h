// Whole keys from the active back-end.
#pragma once
#include <cstdint>

#include "platform/backend.h"
#include "screen/key_codes.h"

// Waits until a key is waiting and reads it. With show_clock_while_waiting
// and a clock on the screen, the clock is drawn and the wait wakes each second
// to tick it; otherwise the wait sleeps until the key comes. An unattended
// back-end is not waited for: its answer is taken at once.
platform::Key wait_key_press(bool show_clock_while_waiting);
// Reads one whole key from the keyboard as a KeyCode. Blocks.
KeyCode read_key_code();
// Reads and throws away every key waiting.
void discard_pending_keys();
// Waits the same way (with the clock) until a key is waiting, and leaves it to
// be read.
void wait_until_key_waiting();
