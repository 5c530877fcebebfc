// The one FILE that a command-line tool (--find, --inspect) reads.
#pragma once
#include <cstdint>

// Opens file for reading and gives its size. A file without a size that can be
// read all the same (/proc) is read as its bytes were at the open; a truly
// empty file gives size 0. A device, pipe or socket without a size cannot be
// read: then, as after any other failure, -1 after one line on stderr that
// names the file and says what the tool (for example "search") cannot do.
int16_t open_command_file(const char* file, const char* what, int64_t* size);
