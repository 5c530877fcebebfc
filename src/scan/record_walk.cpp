#include "scan/record_walk.h"

#include <cstring>

namespace {

bool in_work(int pos) {
    return pos >= 0 && pos < SCAN_WORK_SIZE;
}

void set_ff(ScanWork& work, int from, int to) {
    if (from < 0) from = 0;
    if (to > SCAN_WORK_SIZE - 1) to = SCAN_WORK_SIZE - 1;
    for (int pos = from; pos <= to; ++pos) work.bytes[pos] = 0xFF;
}

// A record as the walk gives it: its length byte at 0 to 254, 1 to 255 data
// bytes.
bool is_walk_record(const Record& rec) {
    return rec.data >= 1 && rec.data <= LAST_LENGTH_POS + 1 && rec.len >= 1 && rec.len <= 255;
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
    std::memset(work.bytes + count, 0, sizeof work.bytes - static_cast<size_t>(count));
}

uint8_t work_byte(const ScanWork& work, int pos) {
    return in_work(pos) ? work.bytes[pos] : 0;
}

bool next_record(const ScanWork& work, int& pos, Record& rec) {
    if (pos < 0 || pos > LAST_LENGTH_POS || work.bytes[pos] == 0) return false;
    rec.len = work.bytes[pos];
    rec.data = pos + 1;
    pos = rec.data + rec.len;
    return true;
}

// Intended: see docs/quirks.md, "The comparison reaches past the record".
bool record_matches(const ScanWork& work, const Record& rec, const ScanPattern& pattern) {
    bool match = true;
    for (int j = 0; j < 4; ++j) {
        uint8_t want = pattern.bytes[j];
        if (want != SCAN_WILDCARD && work_byte(work, rec.data + pattern.offset + j) != want)
            match = false;
    }
    return match;
}

// Intended: see docs/quirks.md, "Report file masks".
void apply_masks(ScanWork& work, const Record& rec) {
    const int d = rec.data;
    const int len = rec.len;
    if (is_walk_record(rec)) {
        apply_walk_masks(work.bytes, d, len);
        return;
    }
    if (work_byte(work, d + len - 3) == 0x55) set_ff(work, d + len - 5, d + len - 1);
    if (work_byte(work, d + 2) == 0x55) set_ff(work, d + 6, d + 7);
    if (work_byte(work, d + 2) == 0x56) set_ff(work, d + 6, d + 7);
    if (work_byte(work, d + 2) == 0x1A) set_ff(work, d + 7, d + 11);
}

namespace {
// The sink of a walk in work, for a RecordSink.
struct WorkSink {
    const ScanWork& work;
    RecordSink& sink;
    bool matched(const uint8_t*, const Record& rec) { return sink.matched(work, rec); }
};
}  // namespace

bool scan_sector(ScanWork& work, const ScanPattern& pattern, bool masked, RecordSink& sink) {
    WorkSink adapter{work, sink};
    return walk_sector(work, pattern, masked, adapter);
}
