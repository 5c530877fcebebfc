// EBCDIC code pages from the system's iconv, as the screen shows them.
#pragma once
#include <cstdint>

namespace platform {

// The CP437 byte that shows each code of the EBCDIC code page `name` (any name
// iconv knows), in shown[256]; known[b] tells whether code b has a character of
// its own there. A code whose character is a control, or has no CP437 glyph, gets
// a blank (20h) and known false. False, with the tables untouched, when iconv
// has no such code page or it is no EBCDIC one (40h a blank, C1h an A).
bool ebcdic_code_page(const char* name, uint8_t shown[256], bool known[256]);

// The EBCDIC code pages that work here, by the names to give: calls `each` for
// every one, in order.
void each_ebcdic_code_page(void (*each)(const char* name, void* context), void* context);

}  // namespace platform
