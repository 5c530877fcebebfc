// Writes the demo file to the path given.
#include <cstdio>

#include "demo_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: secview_make_demo FILE\n");
        return 2;
    }
    if (!write_demo_file(argv[1])) {
        std::fprintf(stderr, "secview_make_demo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
