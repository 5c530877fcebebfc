// secview --inspect OFFSET [--json] [--codepage NAME] FILE: the inspector's
// values for the byte at OFFSET on stdout.
#pragma once
#include <cstdio>

#include "app/command_line.h"

// True after the message on stderr (exit status 2) when --json stands without
// --inspect: it is refused rather than leave FILE to be taken as a REPORT.
bool json_without_inspect(const CommandLine& line);
// Prints the values for line.inspect_offset in line.operands[0], one
// "name: value" a line or, with --json, one JSON object. Exit status 0, or 2
// after an error (a message on stderr), among them an offset past the end.
int run_inspect_command(const CommandLine& line, std::FILE* out = stdout);
