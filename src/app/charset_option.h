// The character set option of the command line, and SECVIEW_CHARSET.
#pragma once

// Takes the character set of the ASCII reading from the option (name, or
// nullptr when none was given), else from SECVIEW_CHARSET; neither keeps the
// PC's code page 437. Returns -1 to go on, or 2 after a message naming a set
// that iconv does not know or that is read here not at all.
int take_charset(const char* name);
