// The record format options of the command line: --records FORMAT and
// --records-start OFFSET.
#pragma once

#include "app/command_line.h"
#include "records/record_format.h"

// Takes the options into format; chosen tells whether a format was given.
// Plain F takes layout_length, the record length of the layout (0 without one).
// Returns -1 to go on, or 2 after a message on stderr.
int take_records_options(const CommandLine& line, int layout_length, RecordFormat& format,
                         bool& chosen);

// The records of a layout's file: the options as above, plain F (the layout's
// length) where --records is not given. -1 to go on, or 2 after a message.
int take_layout_records(const CommandLine& line, int layout_length, RecordFormat& format);
