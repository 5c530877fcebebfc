// The file prompt and the open-error report.
#pragma once
#include <cstdint>

// Returns true when a name was accepted, false when the user pressed Esc.
bool choose_file();
void report_open_error();
// The words for a DOS error code after a failed open.
const char* open_error_text(int16_t code);
