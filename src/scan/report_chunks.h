// The report file's listing of a range in chunks of sectors: each chunk is
// read, walked and formatted into its own buffer, and the calling thread
// writes the buffers in the order of the chunks. A large range is formatted
// by worker threads at once, each on its own chunks, while the calling thread
// writes.
#pragma once
#include <cstdint>

#include "scan/record_walk.h"
#include "scan/report_file.h"

constexpr int REPORT_CHUNK_SECTORS = 1024;

struct ScanSettings {
    // Threads of a report file's listing, the writing thread included: 0
    // chooses from the machine and the size of the range, 1 to
    // platform::kMaxWorkers forces that many (1: the writer formats too).
    int threads = 0;
    // Sectors in a chunk: 0 is REPORT_CHUNK_SECTORS, 1 to REPORT_CHUNK_SECTORS
    // forces that many (small chunks put many chunk edges into a small file).
    int chunk_sectors = 0;
};
extern ScanSettings scan_settings;
void reset_scan_state();

// The threads that list a range of this many sectors into a report file, the
// writing thread included: the formatting threads leave the writer a core.
int report_threads(int64_t sectors);

enum class ReportRun {
    nothing_read,  // the first read gave no bytes or failed; dos_error tells
    write_failed,  // a write came back short; its message was shown
    none_listed,   // ran to its end, nothing matched
    listed,        // ran to its end, records listed
};

// Where the reads of a listing ended short of the range: the sector of the
// first byte not read (-1 when none was missing) and the read's DOS code (0 when
// the file ended there, cut short since its size was taken).
struct ReportCut {
    int64_t sector = -1;
    int16_t error = 0;
    int sys_error = 0;  // the system's errno of the read (0 for none)
};

// Lists the matches of sectors first to last of file into report, with the
// masks. The file position of file is at sector first: the first chunk is read
// from there with dos_read, the others at their offsets. size is the file's
// size when the run started. cut, when given, tells where the reads stopped
// short of the range: before the end of sector last and before size, within
// a short last sector too. A file that has grown since is read to the end of
// sector last, with no cut.
ReportRun list_to_report(ReportOutput report, int16_t file, int64_t first, int64_t last,
                         int64_t size, const ScanPattern& pattern, ReportCut* cut = nullptr);
