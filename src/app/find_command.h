// secview --find PATTERN [--text [--ascii]] [--codepage NAME] FILE: every
// match's offset on stdout.
#pragma once
#include <cstdio>

#include "app/command_line.h"

// Runs the search that line asks for (its find_pattern is set), writing the
// offsets to out. Exit status 0 when something was found, 1 when nothing was,
// 2 after an error (a message on stderr), as grep has them. A failed write to
// out ends the search.
int run_find_command(const CommandLine& line, std::FILE* out = stdout);
