/*
 * Loads a sector into the zero-filled working buffer and compares records with the four-byte
 * pattern, either in that buffer or on a record's own bytes.
 */
#include "scan/record_walk.h"

#include <cstring>

namespace {

bool in_work(int pos) {
    return pos >= 0 && pos < SCAN_WORK_SIZE;
}

}  // namespace

void load_sector(ScanWork& work, const uint8_t* data, int count) {
    if (count == SECTOR_SIZE) {
        std::memcpy(work.bytes, data, SECTOR_SIZE);
        std::memset(work.bytes + SECTOR_SIZE, 0, sizeof work.bytes - SECTOR_SIZE);
        return;
    }
    if (count < 0) count = 0;
    if (count > SECTOR_SIZE) count = SECTOR_SIZE;
    if (count > 0) std::memcpy(work.bytes, data, static_cast<size_t>(count));
    // Clears the padding too, so nothing of the previous sector remains: a count of 100 zeros
    // everything from byte 100.
    std::memset(work.bytes + count, 0, sizeof work.bytes - static_cast<size_t>(count));
}

uint8_t work_byte(const ScanWork& work, int pos) {
    return in_work(pos) ? work.bytes[pos] : 0;
}

bool record_matches(const ScanWork& work, const Record& rec, const ScanPattern& pattern) {
    bool match = true;
    for (int j = 0; j < 4; ++j) {
        uint8_t want = pattern.bytes[j];
        if (want != SCAN_WILDCARD && work_byte(work, rec.data + pattern.offset + j) != want)
            match = false;
    }
    return match;
}

bool record_bytes_match(const uint8_t* data, int len, const ScanPattern& pattern) {
    for (int j = 0; j < 4; ++j) {
        const uint8_t want = pattern.bytes[j];
        // Wildcards skip the bounds test: with len 5 and offset 3, the last two pattern bytes must
        // be FF to match.
        if (want == SCAN_WILDCARD) continue;
        const int at = pattern.offset + j;
        if (at < 0 || at >= len || data[at] != want) return false;
    }
    return true;
}
