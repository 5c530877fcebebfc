// Writes to stdout the listing that a print run of a file should send to the
// printer, built by the tests' own formatter (not the program's dump code).
//
//   print_expected_listing FILE NAME FIRST LAST [E|A]
//
// NAME is the file name as the program shows it (padded to its 37-character
// field here); FIRST and LAST are hexadecimal sector numbers; the mode defaults
// to EBCDIC.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../support/print_listing.h"

int main(int argc, char** argv) {
    if (argc < 5 || argc > 6) {
        std::fprintf(stderr, "usage: print_expected_listing FILE NAME FIRST LAST [E|A]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "print_expected_listing: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    int64_t first = std::strtoll(argv[3], nullptr, 16);
    int64_t last = std::strtoll(argv[4], nullptr, 16);
    char mode = argc == 6 ? argv[5][0] : 'E';
    std::string out =
        print_listing::listing(print_listing::name_field(argv[2]), mode, file, first, last);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
