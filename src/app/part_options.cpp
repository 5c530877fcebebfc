#include "app/part_options.h"

#include <cstdio>

#include "app/shown_argument.h"
#include "model/sector_size.h"

namespace {

// The largest sector whose bytes an int64_t offset reaches.
constexpr int64_t kMaxSector = INT64_MAX / SECTOR_SIZE - 1;

// Takes the number of option name into value when text is given. False after
// the message.
bool take_number(const char* name, const char* text, int64_t max, const char* what,
                 int64_t& value) {
    if (text == nullptr) return true;
    if (parse_number_text(text, max, value)) return true;
    std::fprintf(stderr, "secview: %s %s: %s is a decimal number, or hex after 0x\n", name,
                 ShownArgument(text).text(), what);
    return false;
}

}  // namespace

int64_t batch_first_sector(const RecordFormat* records) {
    // A chosen format's records are listed from the start of the file.
    // Intended: see docs/quirks.md, "Scans start at sector 1".
    return records != nullptr ? 0 : 1;
}

int take_sector_range(const CommandLine& line, int64_t default_first, SectorRange& range) {
    if (!take_number("--first", line.first_sector, kMaxSector, "the sector", range.first) ||
        !take_number("--last", line.last_sector, kMaxSector, "the sector", range.last))
        return 2;
    const int64_t first = range.first >= 0 ? range.first : default_first;
    if (range.last >= 0 && range.last < first) {
        std::fprintf(stderr, "secview: --last %s is before the first sector, %lld\n",
                     ShownArgument(line.last_sector).text(), static_cast<long long>(first));
        return 2;
    }
    return -1;
}

int take_offset_range(const CommandLine& line, OffsetRange& range) {
    if (!take_number("--from", line.find_from, INT64_MAX, "the offset", range.from) ||
        !take_number("--to", line.find_to, INT64_MAX, "the offset", range.to))
        return 2;
    if (range.to < range.from) {
        std::fprintf(stderr, "secview: --to %s is before --from %s\n",
                     ShownArgument(line.find_to).text(), ShownArgument(line.find_from).text());
        return 2;
    }
    return -1;
}
