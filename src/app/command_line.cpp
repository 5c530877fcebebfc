// The command line of the browser and of batch mode.
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

bool plain_arguments_ok(int nargs, const char* const* args) {
    for (int i = 0; i < nargs; ++i) {
        if (!std::strcmp(args[i], "--text") || !std::strcmp(args[i], "--ascii")) {
            std::fprintf(stderr, "secview: %s goes with --find PATTERN only\n", args[i]);
            return false;
        }
    }
    if (nargs > 2) {
        std::fprintf(stderr,
                     "secview: %s: more than FILE and REPORT\n"
                     "usage: secview [--codepage NAME] [FILE [REPORT]]\n",
                     args[2]);
        return false;
    }
    return true;
}
