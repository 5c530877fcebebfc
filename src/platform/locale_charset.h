// The character set of the locale the environment names for LC_CTYPE (LC_ALL,
// LC_CTYPE, LANG), read without changing the program's own locale.
#pragma once

namespace platform {

// Copies the charset's name ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for the C
// locale) into out, cut to size - 1 bytes; "" when the environment names no
// locale the system has.
void locale_charset(char* out, int size);
// The locale's character set is UTF-8.
bool locale_is_utf8();

}  // namespace platform
