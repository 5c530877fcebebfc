// The code page option of the command line, and SECVIEW_CODEPAGE.
#pragma once

// Chooses the EBCDIC code page name; false after a message naming it.
bool use_code_page(const char* name);
// Takes the code page of the option (name, or nullptr when none was given),
// else of SECVIEW_CODEPAGE. Returns -1 to go on, or the exit status ('list'
// prints the names: 0, or 2 when they could not be written).
int take_code_page(const char* name);
