// Writes the demo file, and the demo's record file beside it, to the paths given.
#include <cstdio>

#include "demo_file.h"
#include "demo_records.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: secview_make_demo FILE [RECORD-FILE]\n");
        return 2;
    }
    if (!write_demo_file(argv[1])) {
        std::fprintf(stderr, "secview_make_demo: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && !write_demo_records_file(argv[2])) {
        std::fprintf(stderr, "secview_make_demo: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
