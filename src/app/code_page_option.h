// The code page option of the command line, and SECVIEW_CODEPAGE.
#pragma once

// When args[0] is -C NAME, --codepage NAME or --codepage=NAME: sets name and
// returns how many arguments the option takes (1 or 2). Returns 0 when args[0]
// is no code page option, and -1 after a message when the name is missing.
int code_page_option(int nargs, const char* const* args, const char*& name);
// Chooses the EBCDIC code page name; false after a message naming it.
bool use_code_page(const char* name);
// Takes a leading code page option off the arguments, else SECVIEW_CODEPAGE.
// Returns -1 to go on, or the exit status ('list' prints the names: 0).
int take_code_page(int& nargs, const char* const*& args);
