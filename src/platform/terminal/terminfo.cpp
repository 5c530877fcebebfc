// The terminal database of the terminal curses was started on: its strings and
// flags, and a string copied without its padding.
#include "platform/terminal/terminfo.h"

#include <curses.h>

#include <cstring>

namespace platform {

const char* terminfo(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

bool terminfo_flag(const char* name) {
    return tigetflag(const_cast<char*>(name)) == 1;
}

unsigned append_terminfo(char* out, unsigned len, unsigned cap, const char* s) {
    if (!s) return len;
    unsigned n = len;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        if (n + 1 >= cap) return len;
        out[n++] = *p;
    }
    out[n] = 0;
    return n;
}

}  // namespace platform
