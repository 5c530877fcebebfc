/*
 * Walks a file's records in order, tests those that start in the sector range against the pattern
 * and passes matches to a lister. The listing variant supplies a lister that turns records into
 * hex lines in a shared buffer and writes it out in large pieces. Walk and buffer are single
 * statics, so a lister must not start another scan.
 */
#include "scan/format_records.h"

#include "dos/dos.h"
#include "platform/backend.h"
#include "scan/hex_digits.h"

namespace {

// The walk and its window live here rather than on the stack.
RecordWalk g_walk;

int32_t read_file(void* context, int64_t offset, uint8_t* buffer, int32_t count) {
    const int16_t handle = *static_cast<const int16_t*>(context);
    return dos_read_at(handle, buffer, static_cast<uint32_t>(count), offset);
}

// The report file's lines, gathered into one buffer and written when it is full.
constexpr int32_t kOutBytes = 1024 * 1024;
constexpr int32_t kLineMax = 2 * kMaxRecordLength + 2;
// hex_run writes up to 14 digits past a line.
char g_out[kOutBytes + kLineMax + 32];

struct FileLines {
    ReportOutput report;
    int32_t used = 0;
    // Empties the buffer even when the write fails, so those bytes are not tried again.
    bool flush() {
        const bool wrote =
            used == 0 || write_report_bytes(report, g_out, static_cast<uint32_t>(used));
        used = 0;
        return wrote;
    }
};

// A line starts below kOutBytes, so the longest one still fits in g_out. The line end goes in
// after hex_run, whose spill past the digits would overwrite it.
bool list_line(void* context, const uint8_t* data, int64_t, int len) {
    FileLines& lines = *static_cast<FileLines*>(context);
    char* out = g_out + lines.used;
    hex_run(data, len, out);
    out[2 * len] = '\r';
    out[2 * len + 1] = '\n';
    lines.used += 2 * len + 2;
    return lines.used < kOutBytes || lines.flush();
}

}  // namespace

FormatScanResult scan_format_records(const RecordFormat& format, int16_t file, int64_t size,
                                     int64_t first, int64_t last, const ScanPattern& pattern,
                                     FormatLister lister) {
    int16_t handle = file;
    g_walk.begin(format, size, {read_file, &handle});
    const int64_t from = first * SECTOR_SIZE;
    // With 256-byte sectors, 2 to 3 give from 512 and to 1024, one past the range. A last whose
    // product would overflow leaves the range open.
    const int64_t to = last < INT64_MAX / SECTOR_SIZE - 1 ? (last + 1) * SECTOR_SIZE : INT64_MAX;
    g_walk.skip_fixed_to(from);
    // A slow file may take a while: the screen is up to date first.
    platform::backend().present();
    FormatScanResult result;
    RecordSpan record;
    for (;;) {
        const WalkStep step = g_walk.next(record);
        if (step == WalkStep::End) return result;
        if (step == WalkStep::Broken) {
            result.end = FormatScanEnd::broken;
            result.fault = g_walk.fault();
            result.fault_at = g_walk.fault_offset();
            return result;
        }
        if (record.start >= to) return result;
        // Records before the range are dropped without fetching their bytes.
        if (record.start < from) continue;
        const uint8_t* data = g_walk.bytes(record.offset, record.length);
        if (data == nullptr) {
            result.end = FormatScanEnd::broken;
            result.fault = ChainFault::ReadFailed;
            result.fault_at = record.start;
            return result;
        }
        if (!record_bytes_match(data, record.length, pattern)) continue;
        // Set before the call, so a match counts as listed even if the lister stops there.
        result.listed = true;
        if (!lister.list(lister.context, data, record.offset, record.length)) {
            result.end = FormatScanEnd::stopped;
            return result;
        }
    }
}

FormatScanResult list_format_records(const RecordFormat& format, int16_t file, int64_t size,
                                     int64_t first, int64_t last, const ScanPattern& pattern,
                                     ReportOutput report) {
    FileLines lines{report};
    FormatScanResult result =
        scan_format_records(format, file, size, first, last, pattern, {list_line, &lines});
    // A broken chain still flushes, which keeps the lines found before the break.
    if (result.end != FormatScanEnd::stopped && !lines.flush()) result.end = FormatScanEnd::stopped;
    return result;
}
