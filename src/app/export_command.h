// secview --layout C [--records FORMAT] --export csv|jsonl FILE: every
// record of FILE as one line of CSV (after a heading line) or of JSON, on
// stdout or into -o FILE (written beside it and renamed when whole), with the
// fields that do not fit their type listed into --errors FILE.
#pragma once
#include "app/command_line.h"

// Exit status 0 when every field fitted, 1 when some did not (their count on
// stderr), 2 after one line on stderr: a copybook or format that cannot be
// used, a file that cannot be read or written, a chain of descriptors broken.
int run_export_command(const CommandLine& line);
