// The report file: whether a name may take a report, its creation (beside its
// name for a batch report, renamed at the end), its writes and its end.
#pragma once
#include <cstdint>

#include "model/file_state.h"

// How a report goes into a name.
enum class ReportPlace {
    Beside,    // none there, or a regular file of report lines: written beside, renamed over it
    Direct,    // a FIFO, a device, /dev/stdout: written directly, never read
    NoReport,  // holds what no report holds: left as it is
};
// Looks at what name is, and for a regular file (or a block device) at its
// first 64 KiB: empty, or nothing but lines of upper-case hex digits each
// ended by CR LF, may be replaced.
ReportPlace report_place(const char* name);

struct ReportFile {
    int16_t handle = -1;
    bool beside = false;  // the handle writes temp, to be renamed onto target
    char temp[NAME_PATH_MAX + 1] = "";
    char target[NAME_PATH_MAX + 1] = "";
};
// Creates the report for name: beside it when asked, else directly (which
// empties it). False after "Error Creating File - " and its code.
bool create_report(const char* name, bool beside, ReportFile& report);
// Ends the report: a report written beside is synced and renamed onto its
// name, whether the run went well or not, so that a name only ever holds a
// whole file. False when the close, sync or rename failed; a failed close or
// sync is shown only after a run that went well (ran), a failed rename always;
// name is the report's name as given, for the messages.
bool finish_report(ReportFile& report, bool ran, const char* name);

// Where a report's bytes go: the handle, and the name the messages give it.
struct ReportOutput {
    int16_t handle = -1;
    const char* name = nullptr;
};
// Writes count bytes, again after a short write to a pipe or device. Returns
// true when all were written, false after a short or failed write (the
// message is shown; a pipe whose reader has gone says so in words).
bool write_report_bytes(ReportOutput report, const void* data, uint32_t count);
