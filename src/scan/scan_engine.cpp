// The scan run: create the report file, read the range, walk every sector's
// records, list the matches to the printer or the report file, and say so when
// nothing matched. The request says where the listing goes.
#include "scan/scan_engine.h"

#include <cstring>

#include "dos/dos.h"
#include "journal/journal_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "model/heading.h"
#include "model/hex_text.h"
#include "model/sector.h"
#include "platform/locale_charset.h"
#include "print/printer_output.h"
#include "scan/format_records.h"
#include "scan/record_walk.h"
#include "scan/report_chunks.h"
#include "scan/report_file.h"
#include "scan/report_format.h"
#include "scan/scan_messages.h"
#include "scan/sector_reader.h"
#include "screen/prompts.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

// A batch report into a regular file is written beside it and renamed over it
// at the end, also one that --force replaces although it holds no report; a
// FIFO or a device is written directly.
bool batch_beside(ReportDest dest, ReportPlace place, const char* name) {
    if (dest != ReportDest::Batch) return false;
    return place == ReportPlace::Beside ||
           (place == ReportPlace::NoReport && dos_file_kind(name) == DosFileKind::Regular);
}

constexpr int kArgumentLen = 8;

// The large buffers live here rather than on the stack.
SectorReader g_reader;
ScanWork g_work;
ReportFile g_report;

// Printer: the header once before the first match, then the record head, one
// piece per data byte and the line end, each sent at once so that Esc works.
class PrinterSink final {
  public:
    // utf8_names: the header's file name is UTF-8 (see print_heading_line).
    PrinterSink(const ReportHeader& header, bool utf8_names)
        : header_(header), utf8_names_(utf8_names) {}
    int64_t sector = 0;  // the sector walked
    bool listed = false;

    bool matched(const uint8_t* b, const Record& rec) {
        if (!heading()) return false;
        return list(b + rec.data, sector * SECTOR_SIZE + rec.data, rec.len);
    }

    // A record of a chosen format: the heading first, then its lines.
    static bool list_format(void* context, const uint8_t* data, int64_t offset, int len) {
        PrinterSink& sink = *static_cast<PrinterSink*>(context);
        return sink.heading() && sink.list(data, offset, len);
    }

  private:
    // The header before the first listed record.
    bool heading() {
        if (listed) return true;
        listed = true;
        char line[PRINT_LINE_SIZE];
        char first_piece[REPORT_HEADER_PIECE_MAX];
        format_header_piece(0, header_, first_piece, sizeof first_piece);
        if (print_heading_line(first_piece, utf8_names_) != 0) return false;
        for (int i = 1; i < REPORT_HEADER_PIECES; ++i) {
            format_header_piece(i, header_, line, sizeof line);
            if (!send(line)) return false;
        }
        return true;
    }

    // The lines of one record: its head, its bytes and the line end.
    bool list(const uint8_t* data, int64_t offset, int len) {
        char line[PRINT_LINE_SIZE];
        format_record_head_at(offset, len, line, sizeof line);
        if (!send(line)) return false;
        for (int k = 0; k < len; ++k) {
            format_data_byte(data[k], line);
            if (!send(line)) return false;
        }
        return send("\r\n");
    }

    // False when the user voided the report.
    static bool send(const char* line) { return print_line(line) == 0; }
    const ReportHeader& header_;
    bool utf8_names_;
};

// Upper-cases the argument text in place (up to 8 characters) and converts
// it; pattern bytes that the text does not give stay 0.
ScanPattern make_pattern(char* argument, int16_t offset) {
    ScanPattern pattern;
    pattern.offset = offset;
    if (argument != nullptr) {
        upcase_text(argument, static_cast<int>(strnlen(argument, kArgumentLen)));
        hex_to_bytes(argument, pattern.bytes, kArgumentLen);
    }
    return pattern;
}

// Walks sectors first to last for the printer, without the masks; returns
// false when the report was voided. A full sector is walked where it was read,
// a short one in the working buffer.
bool walk_range(int64_t first, int64_t last, const ScanPattern& pattern, uint8_t* data, int count,
                PrinterSink& sink) {
    for (int64_t sector = first; sector <= last;) {
        sink.sector = sector;
        bool go_on;
        if (count == SECTOR_SIZE) {
            go_on = walk_sector_in_place(data, g_work, pattern, false, sink);
        } else {
            load_sector(g_work, data, count);
            go_on = walk_sector(g_work, pattern, false, sink);
        }
        if (!go_on) return false;
        count = g_reader.next(&data);
        if (count <= 0) break;
        ++sector;
    }
    return true;
}

// The printed report's header; the file's name goes into shown_name.
ReportHeader printer_header(const ScanRequest& request, char (&shown_name)[HEADING_NAME_MAX + 1],
                            bool utf8_names) {
    ReportHeader header;
    header.file_name = heading_name(shown_name, sizeof shown_name, utf8_names);
    header.char_mode = charset.char_mode;
    header.code_page = charset.code_page;
    header.first = request.first;
    header.last = request.last;
    header.argument = request.argument != nullptr ? request.argument : "";
    header.offset = request.offset;
    return header;
}

// Shows the nothing-found message over "Print in Progress ".
void show_no_records() {
    set_cursor(PAPER_PROMPT.status);
    put_string("No Records found  ");
    beep(1);
    press_any_letter();
}

// The scan of a chosen format's records, once the report file, if any, is
// there (report, or -1 for the printer); pattern is made. Returns what
// scan_and_list returns.
bool scan_format(const ScanRequest& request, int16_t report, const ScanPattern& pattern) {
    const RecordFormat& format = *request.records;
    FormatScanResult result;
    if (report >= 0) {
        result = list_format_records(format, files.file_handle, files.file_size, request.first,
                                     request.last, pattern, {report, request.report_path});
    } else {
        char shown_name[HEADING_NAME_MAX + 1];
        const bool utf8_names = platform::locale_is_utf8();
        const ReportHeader header = printer_header(request, shown_name, utf8_names);
        PrinterSink sink(header, utf8_names);
        result = scan_format_records(format, files.file_handle, files.file_size, request.first,
                                     request.last, pattern, {PrinterSink::list_format, &sink});
    }
    if (result.end == FormatScanEnd::stopped) return false;
    if (result.end == FormatScanEnd::broken) {
        show_record_chain_broken(result.fault_at, chain_fault_words(result.fault, format),
                                 files.file_path);
        return false;
    }
    if (!result.listed) show_no_records();
    return true;
}

// The run once the report file, if any, is there (report, or -1 for the
// printer). Returns true when it ran to its end, false after a message or a
// voided report.
bool scan_and_list(const ScanRequest& request, int16_t report) {
    const int64_t first = request.first, last = request.last;
    char* const argument = request.argument;
    const int16_t offset = request.offset;
    const ScanPattern pattern = make_pattern(argument, offset);
    if (request.records != nullptr) return scan_format(request, report, pattern);
    // The scan reads into its own buffers; the browser's sector stays as it is.
    if (dos_lseek(files.file_handle, first * SECTOR_SIZE, DOS_SEEK_SET) < 0) {
        show_scan_error("Error Reading File -lseek:", "error reading", files.file_path);
        return false;
    }
    bool listed = false;
    if (report >= 0) {
        ReportCut cut;
        const ReportRun run = list_to_report({report, request.report_path}, files.file_handle,
                                             first, last, files.file_size, pattern, &cut);
        if (run == ReportRun::nothing_read) {
            show_scan_error("Error Reading File ", "error reading", files.file_path);
            return false;
        }
        if (run == ReportRun::write_failed) return false;
        // A batch job's report cut short is a failure that its caller must see;
        // on the screen the listing ends quietly where the reads ended.
        if (cut.sector >= 0 && request.dest == ReportDest::Batch) {
            show_report_cut(cut.sector, cut.error, cut.sys_error, files.file_path);
            return false;
        }
        listed = run == ReportRun::listed;
    } else {
        g_reader.begin(files.file_handle, last - first + 1);
        uint8_t* data = nullptr;
        const int count = g_reader.next(&data);
        if (count <= 0) {
            show_scan_error("Error Reading File ", "error reading", files.file_path);
            return false;
        }
        char shown_name[HEADING_NAME_MAX + 1];
        const bool utf8_names = platform::locale_is_utf8();
        const ReportHeader header = printer_header(request, shown_name, utf8_names);
        PrinterSink sink(header, utf8_names);
        if (!walk_range(first, last, pattern, data, count, sink)) return false;
        listed = sink.listed;
    }
    if (!listed) show_no_records();
    return true;
}

}  // namespace

bool run_scan(const ScanRequest& request) {
    const bool to_file = request.dest != ReportDest::Printer;
    const char* const name = request.report_path;
    bool ran = false;
    const ReportPlace place = to_file ? report_place(name) : ReportPlace::Direct;
    // Creating the report empties it: a name that is the viewed file (itself, or
    // a link to it) would empty the file being scanned, and one that is the
    // journal the undo history, so nothing is created.
    // A file that is no report is kept too; batch mode has asked about it (and
    // heeded --force) before the run.
    if (to_file && dos_same_file(files.file_handle, name)) {
        show_report_is_viewed_file();
    } else if (to_file && names_the_journal(name)) {
        show_report_is_journal();
    } else if (request.dest == ReportDest::File && place == ReportPlace::NoReport) {
        show_report_not_replaced();
    } else if (!to_file || create_report(name, batch_beside(request.dest, place, name), g_report)) {
        ran = scan_and_list(request, g_report.handle);
    }
    if (!finish_report(g_report, ran, name)) ran = false;
    if (!to_file) end_print_job();
    return ran;
}
