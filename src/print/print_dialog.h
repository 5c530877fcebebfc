// F7: the print dialog and run.
#pragma once
#include <cstdint>

// Asks for the range, starting from the browser's sector field (its number,
// sector, and its text as the field shows it; F6 prints that sector), then the
// paper prompt, and prints.
void print_dialog(int64_t sector, const char* sector_text);
