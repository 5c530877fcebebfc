// The report file's listing of a range in chunks of sectors: each chunk is
// read, walked and formatted into its own buffer, and the calling thread
// writes the buffers in the order of the chunks. A large range is formatted
// by several worker threads at once, each on its own chunks.
#pragma once
#include <cstdint>

#include "scan/record_walk.h"

constexpr int REPORT_CHUNK_SECTORS = 1024;

struct ScanSettings {
    // Worker threads of a report file's listing: 0 chooses from the machine
    // and the size of the range, 1 to platform::kMaxWorkers forces that many.
    int threads = 0;
};
extern ScanSettings scan_settings;
void reset_scan_state();

// The threads that list a range of this many sectors into a report file.
int report_threads(int64_t sectors);

enum class ReportRun {
    nothing_read,  // the first read gave no bytes or failed; dos_error tells
    write_failed,  // a write came back short; its message was shown
    none_listed,   // ran to its end, nothing matched
    listed,        // ran to its end, records listed
};

// Lists the matches of sectors first to last of file into report, with the
// masks. The file position of file is at sector first: the first chunk is read
// from there with dos_read, the others at their offsets.
ReportRun list_to_report(int16_t report, int16_t file, int64_t first, int64_t last,
                         const ScanPattern& pattern);
