// The report's line of a run is written by hand: the 1% case has millions.
#include "compare/compare_report.h"

#include <cstdio>
#include <cstring>

#include "model/hex_text.h"
#include "model/sector_size.h"
#include "model/sector_width.h"

namespace {

// Collects the digits lowest first, then writes them out reversed, with no NUL. The zeros added to
// the reversed text therefore end up in front: 1A3h in 6 digits gives 0001A3. A value that needs
// more than `digits` is written whole; `digits` may be at most 16, the size of text.
int put_hex(uint64_t value, int digits, char* out) {
    char text[16];
    int n = 0;
    do {
        text[n++] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    } while (value != 0);
    while (n < digits) text[n++] = '0';
    for (int k = 0; k < n; ++k) out[k] = text[n - 1 - k];
    return n;
}

int put_decimal(uint64_t value, char* out) {
    // Twenty characters hold the largest 64-bit value, 18446744073709551615.
    char text[20];
    int n = 0;
    do {
        text[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int k = 0; k < n; ++k) out[k] = text[n - 1 - k];
    return n;
}

int put_bytes(const uint8_t* bytes, int shown, bool more, char* out) {
    int n = 0;
    for (int k = 0; k < shown; ++k, n += 2) std::memcpy(out + n, kHexPairs.pair[bytes[k]], 2);
    if (more) {
        std::memcpy(out + n, "...", 3);
        n += 3;
    }
    return n;
}

}  // namespace

int CompareLines::put_run(const CompareRun& run, char* out) const {
    int n = put_hex(static_cast<uint64_t>(run.offset), digits_, out);
    out[n++] = ' ';
    n += put_decimal(static_cast<uint64_t>(run.length), out + n);
    out[n++] = ' ';
    // One test serves both files, since a run has one length and one count of bytes shown.
    const bool more = run.length > run.shown;
    n += put_bytes(run.file_bytes, run.shown, more, out + n);
    out[n++] = ' ';
    n += put_bytes(run.other_bytes, run.shown, more, out + n);
    // What is left of the room, less the line end.
    n += name_run_fields(records_, run.offset, run.length, out + n, kCompareRunRoom - n - 1);
    out[n++] = '\n';
    return n;
}

int compare_offset_digits(int64_t file_size, int64_t other_size) {
    const int64_t longer = file_size > other_size ? file_size : other_size;
    // Taking 1 off first keeps a file that ends exactly on a sector boundary from counting one
    // sector too many; two empty files give sector 0.
    const int64_t last_sector = longer > 0 ? (longer - 1) / SECTOR_SIZE : 0;
    return sector_digits(last_sector) + 2;
}

int size_difference_line(const char* file_name, int64_t file_size, const char* other_name,
                         int64_t other_size, char* out, int room) {
    out[0] = '\0';
    if (file_size == other_size) return 0;
    const bool file_longer = file_size > other_size;
    const long long more = file_longer ? file_size - other_size : other_size - file_size;
    const int n = std::snprintf(out, static_cast<size_t>(room), "%s is %lld byte%s longer\n",
                                file_longer ? file_name : other_name, more, more == 1 ? "" : "s");
    // snprintf returns the length the whole text would have had, so for a cut line the count is
    // room - 1, what stands before the NUL.
    return n < room ? n : room - 1;
}
