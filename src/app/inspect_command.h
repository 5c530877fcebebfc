// secview --inspect OFFSET [--json] [--codepage NAME] FILE: the inspector's
// values for the byte at OFFSET on stdout.
#pragma once
#include <cstdio>

// True when the arguments (after the program name) ask for the inspector from
// the command line: one of them, before or after FILE, is --inspect, or --json,
// which is refused without it (never taken for a file name).
bool is_inspect_command(int argc, const char* const* argv);
// Prints the values, one "name: value" a line or, with --json, one JSON
// object. Exit status 0, or 2 after an error (a message on stderr), among them
// an offset past the end of the file.
int run_inspect_command(int argc, const char* const* argv, std::FILE* out = stdout);
