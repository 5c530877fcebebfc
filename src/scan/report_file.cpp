/*
 * Decides whether a name may take a report, then creates, writes and ends that report. The look at
 * the name only reads; create_report opens the handle, write_report_bytes sends bytes to it, and
 * finish_report closes it and, for a report written beside, renames the temporary file onto its
 * target. ReportFile carries the handle and both paths from creation to the end.
 */
#include "scan/report_file.h"

#include <cstring>

#include "dos/dos.h"
#include "scan/scan_messages.h"

namespace {

// The buffer has one byte more than this, so a full buffer shows that the file goes on past the
// part checked.
constexpr uint32_t kLookedAt = 64 * 1024;

// Names that stand for a stream the program was given (its own stdout): never
// read, never replaced.
bool names_own_stream(const char* name) {
    static const char* const kPrefixes[] = {"/dev/stdout", "/dev/stderr", "/dev/fd/", "/proc/"};
    for (const char* p : kPrefixes) {
        if (!std::strncmp(name, p, std::strlen(p))) return true;
    }
    return false;
}

// Lower-case digits are refused, so a file holding them is not taken for a report.
bool hex_digit(uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// True when bytes (the first count of a file of more bytes when cut) are lines
// of upper-case hex digits, each ended by CR LF; only a cut file may end inside
// a line.
bool only_report_lines(const uint8_t* bytes, uint32_t count, bool cut) {
    for (uint32_t i = 0; i < count; ++i) {
        if (hex_digit(bytes[i])) continue;
        if (bytes[i] != '\r') return false;
        // A CR as the last byte looked at is accepted only when its LF may lie beyond the cut.
        if (i + 1 == count) return cut;
        if (bytes[++i] != '\n') return false;
    }
    return count == 0 || bytes[count - 1] == '\n' || cut;
}

bool holds_only_report_lines(const char* name) {
    static uint8_t head[kLookedAt + 1];
    // The look answers with yes or no, so the error code it may leave is put back afterwards.
    const int16_t saved = dos_state.dos_error;
    const int16_t h = dos_open(name, DOS_OPEN_READ);
    bool report = false;
    if (h >= 0) {
        uint32_t got = 0;
        int32_t n;
        while (got < sizeof head && (n = dos_read(h, head + got, sizeof head - got)) > 0)
            got += static_cast<uint32_t>(n);
        // A read error refuses the file even if the bytes before it were good. With 65536 bytes
        // the whole file is checked as complete; with 65537 the last is dropped and cut is true.
        report =
            n >= 0 && only_report_lines(head, got > kLookedAt ? kLookedAt : got, got > kLookedAt);
        dos_close(h);
    }
    dos_state.dos_error = saved;
    return report;
}

}  // namespace

ReportPlace report_place(const char* name) {
    // Tested before the kind, so such a name is not opened here whatever it leads to.
    if (names_own_stream(name)) return ReportPlace::Direct;
    switch (dos_file_kind(name)) {
        case DosFileKind::Missing:
            return ReportPlace::Beside;
        case DosFileKind::Regular:
            return holds_only_report_lines(name) ? ReportPlace::Beside : ReportPlace::NoReport;
        case DosFileKind::BlockDevice:
            return holds_only_report_lines(name) ? ReportPlace::Direct : ReportPlace::NoReport;
        case DosFileKind::Stream:
        case DosFileKind::Other:
            break;
    }
    return ReportPlace::Direct;
}

bool create_report(const char* name, bool beside, ReportFile& report) {
    report.beside = beside;
    report.handle = beside ? dos_create_beside(name, report.temp, sizeof report.temp, report.target,
                                               sizeof report.target)
                           : dos_create(name);
    if (report.handle >= 0) return true;
    show_scan_error("Error Creating File - ", "cannot create", name);
    return false;
}

bool finish_report(ReportFile& report, bool ran, const char* name) {
    if (report.handle < 0) return true;
    const bool synced = !report.beside || dos_sync(report.handle) == 0;
    // The close may overwrite dos_state, so the sync's error is kept for the message.
    const DosState sync_state = dos_state;
    const bool closed = dos_close(report.handle) == 0;
    // A second call now returns at once.
    report.handle = -1;
    if ((!synced || !closed) && ran) {
        if (!synced) dos_state = sync_state;
        show_write_error(report.beside ? report.target : name);
    }
    if (report.beside && dos_rename(report.temp, report.target) != 0) {
        show_scan_error("Error Creating File - ", "cannot create", report.target);
        return false;
    }
    return synced && closed;
}

bool write_report_bytes(ReportOutput report, const void* data, uint32_t count) {
    const int16_t handle = report.handle;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t put = dos_write(handle, bytes, count);
    // A pipe takes a long write in pieces; a regular file's short write is a
    // full disk.
    while (put > 0 && static_cast<uint32_t>(put) < count && !dos_regular_file(handle)) {
        // After 60 of 100 bytes, the next write starts at byte 60 with 40 left.
        bytes += put;
        count -= static_cast<uint32_t>(put);
        put = dos_write(handle, bytes, count);
    }
    // The sign is tested first: -1 cast to unsigned would pass as a huge count. Zero bytes put for
    // a nonzero count is a failure too.
    if (put < 0 || static_cast<uint32_t>(put) < count) {
        if (dos_reader_gone(handle)) {
            show_broken_pipe();
        } else {
            show_write_error(report.name);
        }
        return false;
    }
    return true;
}
