// The journal on the command line: --journal PATH and --no-journal choose it;
// secview --journal-list [FILE] lists its entries and secview --undo FILE [N]
// takes back the last N write-backs of FILE.
#pragma once

#include "app/command_line.h"

// Chooses the journal of --journal PATH or --no-journal, when given. -1 to go
// on, or the exit status after a message (2).
int take_journal_options(const CommandLine& line);
// True when the command line asks for --journal-list or --undo.
bool is_journal_command(const CommandLine& line);
// Runs it. --journal-list: exit 0, or 2 after an error. --undo: 0 when all
// were undone, 1 when one could not be (its sector changed, or nothing was
// left to undo), 2 after an error.
int run_journal_command(const CommandLine& line);
