// The copybook reader: a COBOL copybook's text, in fixed or free format, read
// into a Layout (record_layout.h) that the caller owns.
#pragma once
#include "records/copybook_error.h"
#include "records/record_layout.h"

// Reads the copybook at path into layout. False with error set when the file
// cannot be read or the copybook not understood; layout is then incomplete.
bool read_copybook(const char* path, Layout& layout, CopybookError& error);
// The same for copybook text in memory.
bool parse_copybook(const char* text, int size, Layout& layout, CopybookError& error);
