// The pieces of the printed headings that the print run (F7) and the scan
// report (F4) share: the viewed file's name and the mode, as the status line
// shows them.
#pragma once
#include <cstddef>

#include "model/char_mode.h"
#include "model/file_state.h"

// The most bytes of a heading's name: NAME_FIELD_LEN characters of UTF-8.
constexpr size_t HEADING_NAME_MAX = 4 * NAME_FIELD_LEN;

// The viewed file's name as a heading prints it, into out (size bytes, at
// least HEADING_NAME_MAX + 1), where no byte can act on a printer. Where names
// are read as UTF-8 (utf8_names), laid out by columns as the status line
// lays it out (name_in_columns), each character it cannot print as '?', and
// filled with blanks to NAME_FIELD_LEN columns when the name keeps its
// field's blanks; else the 37-byte field's bytes (printable_text). Returns out.
const char* heading_name(char* out, size_t size, bool utf8_names);

// The heading's mode as the status line shows it: "EBCDIC" or "ASCII", and
// after a chosen code page's name as the status line's mode and its mark
// read ("EBCDIC IBM273", "ASCII  IBM273"). Returns out.
const char* heading_mode(char* out, size_t size, CharMode mode, const char* code_page);
