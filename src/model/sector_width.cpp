/*
 * Derives the widths of sector fields and dump columns from one count of hex digits, so both grow
 * with files.last_sector.
 */
#include "model/sector_width.h"

#include <cstdio>

#include "model/file_state.h"

namespace {
constexpr int kOffsetColumns = 8;  // offset and blanks before the hex bytes
}  // namespace

int sector_digits(int64_t sector) {
    int digits = 1;
    // Unsigned, so that the shift brings in zeros and the loop ends.
    for (uint64_t v = static_cast<uint64_t>(sector) >> 4; v != 0; v >>= 4) ++digits;
    return digits < SECTOR_DIGITS_MIN ? SECTOR_DIGITS_MIN : digits;
}

int sector_field_width() {
    return sector_digits(files.last_sector);
}

void sector_to_text(int64_t sector, int width, char* text) {
    std::snprintf(text, static_cast<size_t>(width) + 1, "%0*llX", width,
                  static_cast<unsigned long long>(sector));
}

int dump_offset_digits(int64_t sector) {
    return sector_digits(sector > files.last_sector ? sector : files.last_sector) + 2;
}

int dump_column_shift(int64_t sector) {
    const int digits = dump_offset_digits(sector);
    // Nine digits give a shift of 2: offset in columns 1 to 9, a blank, hex from column 11.
    return digits <= kOffsetColumns ? 0 : digits + 1 - kOffsetColumns;
}
