// The scan of the records of a chosen format (F, V, VB) in a range of
// sectors: the walk of the records whose first byte lies in the range, the
// match test on each record's own bytes, and the listing of the report
// file's lines from large buffers. The report's lines are those of the
// records packed into sectors, without the masks, which belong to those.
#pragma once
#include <cstdint>

#include "records/record_format.h"
#include "scan/record_walk.h"
#include "scan/report_file.h"

// Takes a matching record: its bytes, the file offset of its first data byte
// and its length. False stops the scan.
struct FormatLister {
    bool (*list)(void* context, const uint8_t* data, int64_t offset, int len) = nullptr;
    void* context = nullptr;
};

enum class FormatScanEnd {
    done,     // the range's records were walked
    stopped,  // the lister stopped it (a voided report, a failed write)
    broken,   // a descriptor broke the chain, or a read failed: fault and fault_at tell
};

struct FormatScanResult {
    FormatScanEnd end = FormatScanEnd::done;
    bool listed = false;
    ChainFault fault = ChainFault::None;
    int64_t fault_at = -1;
};

// Walks the records of format in file (of size bytes) whose first byte lies
// in sectors first to last, and hands each that matches pattern to lister.
FormatScanResult scan_format_records(const RecordFormat& format, int16_t file, int64_t size,
                                     int64_t first, int64_t last, const ScanPattern& pattern,
                                     FormatLister lister);

// The same into a report file, each record's line as the report file has it.
// A failed write ends it as stopped, its message shown.
FormatScanResult list_format_records(const RecordFormat& format, int16_t file, int64_t size,
                                     int64_t first, int64_t last, const ScanPattern& pattern,
                                     ReportOutput report);
