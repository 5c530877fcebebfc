// The record format options of the command line: --records FORMAT and
// --records-start OFFSET.
#pragma once

#include "app/command_line.h"
#include "records/record_format.h"

// Takes the options into format; chosen tells whether a format was given.
// Returns -1 to go on, or 2 after a message on stderr.
int take_records_options(const CommandLine& line, RecordFormat& format, bool& chosen);
