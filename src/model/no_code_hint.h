// The way out when the built-in EBCDIC table has no code for a character
// typed or given: the character named, and --codepage list, which shows the
// national code pages that may have it.
#pragma once

// The first character of text that the built-in EBCDIC table has no code for
// (the PC set lacking it too), or 0; trailing blanks and NULs left out.
char32_t built_in_lacking(const char32_t* text, int length);
// "No code for c in the built-in table; --codepage list shows the national
// pages" as UTF-8 into out (cap bytes).
void built_in_no_code_text(char32_t c, char* out, int cap);
