// secview --find PATTERN [--text [--ascii]] [--codepage NAME] FILE: every
// match's offset on stdout.
#pragma once

// True when the arguments (after the program name) ask for a search from the
// command line: the first one is --find or --text.
bool is_find_command(int argc, const char* const* argv);
// Runs it. Exit status 0 when something was found, 1 when nothing was, 2 after
// an error (a message on stderr), as grep has them.
int run_find_command(int argc, const char* const* argv);
