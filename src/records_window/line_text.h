// The record window's texts written into fixed room.
#pragma once
#include <cstddef>

// snprintf into out (size bytes): a text too long is cut, a failed format
// leaves it empty.
void format_line(char* out, size_t size, const char* form, ...)
    __attribute__((format(printf, 3, 4)));
