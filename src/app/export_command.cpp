/*
 * Exports the records of one file as CSV or JSON Lines to standard output or a named file.
 * run_export_command settles the options and the layout first, builds a plan from them, then opens
 * the input and hands one job to export_records. Named outputs are written under temporary names
 * by create_beside and take their real names in finish_beside when everything before has gone
 * well; good carries that verdict from step to step.
 */
#include "app/export_command.h"

#include <cstdio>
#include <cstring>

#include "app/command_file.h"
#include "app/export_records.h"
#include "app/layout_command.h"
#include "app/records_option.h"
#include "app/shown_argument.h"
#include "dos/dos.h"
#include "model/charset.h"
#include "platform/removed_on_signal.h"
#include "records/record_export.h"
#include "records/record_format.h"

namespace {

constexpr int kExitDone = 0, kExitFaults = 1, kExitError = 2;

void usage_error(const char* what) {
    std::fprintf(stderr,
                 "secview: %s\n"
                 "usage: secview --layout COPYBOOK [--layout-record NAME] [--records FORMAT]\n"
                 "               [--codepage NAME] [--layout-float ibm|ieee]\n"
                 "               [--layout-binary big|little] [--keep-blanks]\n"
                 "               [--errors FILE] [-o FILE] [--first-record N] [--count N]\n"
                 "               --export csv|jsonl FILE\n",
                 what);
}

// A file written beside its name and renamed onto it when whole.
struct BesideFile {
    Sink sink;
    char temp[4096] = {};
    char target[4096] = {};
};

bool create_beside(const char* name, BesideFile& file) {
    file.sink.name = name;
    // sink.handle is the open temporary; temp and target receive the two names that finish_beside
    // renames between.
    file.sink.handle =
        dos_create_beside(name, file.temp, sizeof file.temp, file.target, sizeof file.target);
    if (file.sink.handle >= 0) return true;
    std::fprintf(stderr, "secview: cannot create %s: %s\n", ShownArgument(name).text(),
                 dos_error_words(dos_state.dos_error, dos_state.last_errno));
    return false;
}

// Syncs, closes and renames the file when all went well, else removes it.
bool finish_beside(BesideFile& file, bool keep) {
    // A negative handle means there is nothing to sync, rename or remove, as after a failed
    // create_beside.
    if (file.sink.handle < 0) return true;
    bool good = keep && !file.sink.failed && dos_sync(file.sink.handle) == 0;
    // dos_close stands left of && so that the handle is closed even when good is already false.
    good = dos_close(file.sink.handle) == 0 && good;
    file.sink.handle = -1;
    if (good && dos_rename(file.temp, file.target) == 0) return true;
    // Silent when the caller gave up or the sink had failed before, so the message covers failures
    // of the sync, close or rename alone.
    if (keep && !file.sink.failed)
        std::fprintf(stderr, "secview: cannot write %s: %s\n", ShownArgument(file.sink.name).text(),
                     dos_error_words(dos_state.dos_error, dos_state.last_errno));
    std::remove(file.temp);
    platform::keep_on_signal(file.temp);
    return false;
}

// A count of records from the command line: decimal digits, at least least.
bool parse_records_number(const char* text, int64_t least, int64_t& n) {
    // An option not given leaves n at the caller's default; an empty one is refused.
    if (text == nullptr) return true;
    n = 0;
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text) {
        // The bound leaves room for any next digit: n may be at most 922337203685477579 here, and
        // ten times that plus 9 still fits in int64_t.
        if (*text < '0' || *text > '9' || n > (INT64_MAX - 9) / 10) return false;
        n = n * 10 + (*text - '0');
    }
    return n >= least;
}

// --first-record N (from 1) and --count N as the range of records; false
// after the usage message.
bool take_range(const CommandLine& line, RecordRange& range) {
    int64_t first = 1;
    if (!parse_records_number(line.first_record, 1, first)) {
        usage_error("--first-record takes a record number from 1");
        return false;
    }
    // The range counts records from 0: --first-record 5 gives 4, and no option gives 0.
    range.first = first - 1;
    if (!parse_records_number(line.record_count, 0, range.count)) {
        usage_error("--count takes a number of records");
        return false;
    }
    return true;
}

}  // namespace

// line.export_format must not be null, as strcmp reads it at once.
int run_export_command(const CommandLine& line) {
    ExportFormat format;
    if (!std::strcmp(line.export_format, "csv")) {
        format = ExportFormat::Csv;
    } else if (!std::strcmp(line.export_format, "jsonl")) {
        format = ExportFormat::Jsonl;
    } else {
        usage_error("--export takes csv or jsonl");
        return kExitError;
    }
    const char* path = layout_path(line);
    if (path == nullptr) {
        usage_error("--export needs --layout COPYBOOK (or SECVIEW_LAYOUT)");
        return kExitError;
    }
    const char* file = single_file_operand(line, "--export needs FILE", usage_error);
    if (file == nullptr) return kExitError;
    RecordRange range;
    if (!take_range(line, range)) return kExitError;
    // Too big for the stack; filled anew by every call.
    constinit static Layout layout;
    constinit static ExportPlan plan;
    constinit static RecordWalk walk;
    constinit static char out_buffer[kExportOutRoom];
    constinit static char error_buffer[kExportOutRoom];
    constinit static char32_t chars[256];
    const int record = load_layout(path, line.layout_record, layout);
    if (record < 0) return kExitError;
    if (!apply_layout_data_options(line, layout, usage_error)) return kExitError;
    RecordFormat records;
    if (take_layout_records(line, layout.records[record].length, records) >= 0) return kExitError;
    text_field_chars(CharMode::Ebcdic, chars);
    DecodeContext decode;
    decode.code_page = chars;
    decode.trim_blanks = !line.keep_blanks;
    // Comes last because it takes the results of the steps above: the layout after
    // apply_layout_data_options, the filled character table and the blank trimming.
    plan_export(layout, record, format, decode, plan);

    int64_t size = 0;
    const int16_t handle = open_command_file(file, "export", &size);
    if (handle == -1) return kExitError;
    BesideFile output, errors;
    Sink standard;
    standard.stream = stdout;
    Sink* out = &standard;
    bool good = true;
    if (line.output != nullptr) {
        good = create_beside(line.output, output);
        out = &output.sink;
    }
    // Both outputs are created before export_records starts, so a name that cannot be created is
    // reported before any record is exported.
    if (good && line.errors != nullptr) good = create_beside(line.errors, errors);
    FaultList faults;
    if (good) {
        out->buffer = out_buffer;
        errors.sink.buffer = error_buffer;
        if (line.errors != nullptr) faults.sink = &errors.sink;
        // The heading heads the first record: parts of a file exported one by
        // one and put together give the whole file's export.
        if (format == ExportFormat::Csv && range.first == 0) {
            out->used = export_heading(plan, out_buffer, kExportOutRoom);
            if (out->used < 0) {
                std::fprintf(stderr, "secview: the CSV heading is too long\n");
                // Undoes the negative result, so that used is again a valid count of buffered
                // bytes.
                out->used = 0;
                good = false;
            }
        }
        const ExportJob job{plan, walk, *out, faults, records, size, handle, file, range};
        good = good && export_records(job);
        // flush stands left of && so that the fault list is written out even after a failed
        // export.
        good = (faults.sink == nullptr || flush(*faults.sink)) && good;
    }
    dos_close(handle);
    // errors goes first: when it cannot be finished, good turns false and the output's temporary
    // is removed, not renamed.
    good = finish_beside(errors, good) && good;
    good = finish_beside(output, good) && good;
    if (line.output == nullptr && good && std::fflush(stdout) != 0) {
        std::fprintf(stderr, "secview: cannot write standard output\n");
        good = false;
    }
    if (!good) return kExitError;
    // Faults leave the finished output in place, which sets status 1 apart from status 2.
    if (faults.count > 0) {
        std::fprintf(stderr, "secview: %lld field%s of %s did not fit %s picture\n",
                     static_cast<long long>(faults.count), faults.count == 1 ? "" : "s",
                     ShownArgument(file).text(), faults.count == 1 ? "its" : "their");
        return kExitFaults;
    }
    return kExitDone;
}
