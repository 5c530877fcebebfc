// The compare from the command line: secview --compare OTHER FILE without a
// terminal on stdout, or with --compare-report.
#pragma once
#include <cstdio>

#include "app/command_line.h"

// True when the command line asks for the report rather than the screen.
bool wants_compare_report(const CommandLine& line, bool stdout_is_terminal);

// Prints one line per run of differing bytes, then the size difference.
// Exit status 0 equal, 1 they differ, 2 after a message on stderr (a file that
// cannot be opened or read, a layout that cannot be read, output that could
// not be written); --quiet prints nothing and only sets the status.
int run_compare_command(const CommandLine& line, std::FILE* out = stdout);

// For the screen: opens OTHER read-only for the session when --compare names
// it. -1 to go on, or 2 after a line on stderr (OTHER cannot be opened).
int take_compare_option(const CommandLine& line);
