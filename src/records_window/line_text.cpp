/*
 * Formats printf-style text into a caller's buffer, which ends up NUL-ended whenever size is above
 * 0.
 */
#include "records_window/line_text.h"

#include <cstdarg>
#include <cstdio>

void format_line(char* out, size_t size, const char* form, ...) {
    va_list args;
    va_start(args, form);
    if (std::vsnprintf(out, size, form, args) < 0 && size > 0) out[0] = '\0';
    va_end(args);
}
