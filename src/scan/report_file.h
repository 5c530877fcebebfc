// Writes to the report file. Every write that puts fewer bytes than asked
// shows "Error on write" and stops the report.
#pragma once
#include <cstdint>

// Writes count bytes with one dos_write. Returns true when all were written,
// false after a short or failed write (the message is shown).
bool write_report_bytes(int16_t handle, const void* data, uint32_t count);
