// How many cells a terminal gives a character.
#pragma once

namespace platform {

// True when a UTF-8 terminal draws c in exactly one cell, by the system's
// Unicode tables whatever the program's own locale: false for wide characters
// (CJK), combining marks, controls and code points outside the BMP.
bool one_cell_char(char32_t c);

}  // namespace platform
