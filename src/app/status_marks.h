// The status line's free columns, right of "MODE: EBCDIC": what the user should
// know about the open file before acting on it.
#pragma once

// From column 61 of the status line, on a line cleared before: "READ-ONLY"
// (red) when the viewed file opened read-only, "NO UNDO" (red) when the journal
// is off, then the chosen EBCDIC code
// page's name (green), cut at column 80. Leaves the rendition at 32.
void write_status_marks();
