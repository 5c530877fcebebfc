// secview --find PATTERN [--text [--ascii]] [--codepage NAME] FILE: every
// match's offset on stdout.
#pragma once
#include <cstdio>

// True when the arguments (after the program name) ask for a search from the
// command line: one of them, before or after FILE, is --find.
bool is_find_command(int argc, const char* const* argv);
// Runs it, writing the offsets to out. Exit status 0 when something was found,
// 1 when nothing was, 2 after an error (a message on stderr), as grep has them.
// A failed write to out ends the search.
int run_find_command(int argc, const char* const* argv, std::FILE* out = stdout);
