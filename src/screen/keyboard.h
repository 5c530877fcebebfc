// Key bytes from the active back-end, for the toolkit's own routines.
#pragma once
#include <cstdint>

// Waits until a key byte is waiting, calling show_clock between polls when asked,
// and reads it. An unattended back-end is not waited for: its answer is taken at once.
uint8_t wait_key_byte(bool show_clock_while_waiting);
