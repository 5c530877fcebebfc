// The code page option of the command line, and SECVIEW_CODEPAGE.
#pragma once

// Takes a leading -C NAME, --codepage NAME or --codepage=NAME off the arguments,
// else SECVIEW_CODEPAGE. Returns -1 to go on, or the exit status.
int take_code_page(int& nargs, const char* const*& args);
