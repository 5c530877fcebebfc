// The record layout from the command line: --layout FILE (or SECVIEW_LAYOUT),
// --layout-record NAME, and secview --layout C --layout-table [FILE], which
// prints every field of the chosen record and checks FILE against its length.
#pragma once
#include <cstdio>

#include "app/command_line.h"
#include "records/record_layout.h"
#include "records_window/record_window.h"

// Prints the layout table of the chosen record and, with a FILE, the count of
// its fixed records. Exit status 0, or 2 after one line on stderr (a copybook
// that cannot be read, an unknown record, a FILE that cannot be opened).
int run_layout_command(const CommandLine& line, std::FILE* out = stdout);

// Where no layout command is asked for: reads the layout that --layout or
// SECVIEW_LAYOUT names, so that a copybook that cannot be read stops the
// program with its line (2) rather than being passed over; -1 to go on, with
// the chosen record's length in *record_length (0 without a layout) and the
// layout with that record in *chosen (its layout null without one), its
// numbers read as --layout-float and --layout-binary say.
int check_layout_option(const CommandLine& line, int* record_length, LayoutChoice* chosen);

// The copybook's path: --layout, else SECVIEW_LAYOUT; nullptr for none.
const char* layout_path(const CommandLine& line);
// Reads the copybook at path into layout and picks the record named
// record_name (the first for nullptr): its index, or -1 after the line on stderr.
int load_layout(const char* path, const char* record_name, Layout& layout);
// How the data file wrote its numbers, for every field of layout: COMP-1 and
// COMP-2 as IBM hexadecimal or IEEE (--layout-float ibm|ieee), COMP, BINARY,
// COMP-4 and COMP-5 big-endian or little-endian (--layout-binary big|little,
// else SECVIEW_LAYOUT_BINARY; big by default). False after
// usage_error(what is wrong) for any other word.
bool apply_layout_data_options(const CommandLine& line, Layout& layout,
                               void (*usage_error)(const char* what));
