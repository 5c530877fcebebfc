// The scan engine: walks the records of a sector range, matches a four-byte
// pattern with FF wildcards, lists matches to the printer or the report file.
#pragma once
#include <cstdint>

#include "records/record_format.h"

// Where a scan lists its matches: the printer (F4), a report file from the
// screen (Alt-F4) or a batch job's report file.
enum class ReportDest { Printer, File, Batch };

// One scan: where it lists, the report file's name (for File and Batch), the
// sectors first to last, the argument text (up to 8 hex digits, upper-cased in
// place; null for none), the offset in the record, and the records' format:
// null for the records packed into each sector, else the format's records
// whose first byte lies in the range.
struct ScanRequest {
    ReportDest dest = ReportDest::Printer;
    const char* report_path = nullptr;
    int64_t first = 0;
    int64_t last = 0;
    char* argument = nullptr;
    int16_t offset = 0;
    const RecordFormat* records = nullptr;
};

// Returns true when the scan ran to its end (records listed or "No Records
// found"), false when it ended with an error message or was voided.
bool run_scan(const ScanRequest& request);
