// The compare's report: the options, both files, the layout that names the
// records and fields, and the runs written in order through one buffer.
#include "app/compare_command.h"

#include <cstring>

#include "app/command_file.h"
#include "app/layout_command.h"
#include "app/records_option.h"
#include "app/shown_argument.h"
#include "compare/compare_engine.h"
#include "compare/compare_report.h"
#include "compare/compare_view.h"
#include "dos/dos.h"

namespace {

constexpr int kExitEqual = 0, kExitDiffer = 1, kExitError = 2;

void usage_error(const char* what) {
    std::fprintf(stderr,
                 "secview: %s\n"
                 "usage: secview --compare OTHER [--compare-report] [--quiet] [--layout COPYBOOK]\n"
                 "               [--records F[:LENGTH]] [--records-start OFFSET] FILE\n",
                 what);
}

// The lines go out as the workers hand them over; the first failed write
// stops the compare.
class ReportLines final : public CompareLines {
  public:
    ReportLines(int digits, const CompareRecords& records, std::FILE* out, bool quiet)
        : CompareLines(digits, records), out_(out), quiet_(quiet) {}
    // Quiet mode leaves line untouched and returns 0 in place of the base class's result.
    int put_run(const CompareRun& run, char* line) const override {
        return quiet_ ? 0 : CompareLines::put_run(run, line);
    }
    bool take(const char* bytes, size_t count) override {
        // failed is never cleared, so run_compare_command can still see a write failure once
        // compare_files has returned.
        if (std::fwrite(bytes, 1, count, out_) != count) failed = true;
        return !failed;
    }
    bool failed = false;

  private:
    std::FILE* out_;
    bool quiet_;
};

// The layout and the fixed records it names; records.layout stays null
// without a layout. False after a message.
bool take_records(const CommandLine& line, CompareRecords& records) {
    const char* path = layout_path(line);
    if (path == nullptr) return true;
    // Too big for the stack; filled anew by every call.
    constinit static Layout layout;
    const int record = load_layout(path, line.layout_record, layout);
    if (record < 0) return false;
    RecordFormat format;
    // Here 0 or more means stop, while load_layout above signals failure with a negative result.
    if (take_layout_records(line, layout.records[record].length, format) >= 0) return false;
    if (format.kind != RecordKind::Fixed) {
        usage_error("--compare names the fields of fixed records only (F or F:LENGTH)");
        return false;
    }
    // The pointer leads to the static layout and stays good after the return, until another call
    // loads over it.
    records.layout = &layout;
    records.record = record;
    records.length = format.length;
    records.start = format.start;
    return true;
}

void read_error(const char* name, const CompareResult& r) {
    const ShownArgument shown(name);
    // A negative failed_at is shown as offset 0. The format pads to six hex digits, so 496 appears
    // as 0001F0.
    const unsigned long long at =
        static_cast<unsigned long long>(r.failed_at < 0 ? 0 : r.failed_at);
    if (r.error == 0)
        std::fprintf(stderr, "secview: error reading %s at offset %06llX: the file ended there\n",
                     shown.text(), at);
    else
        std::fprintf(stderr, "secview: error reading %s at offset %06llX: %s\n", shown.text(), at,
                     dos_error_words(r.error, r.sys_error));
}

}  // namespace

// Without --compare-report, a stdout that is no terminal is enough, so a piped or redirected
// compare gives the report.
bool wants_compare_report(const CommandLine& line, bool stdout_is_terminal) {
    return line.compare != nullptr && (line.compare_report || !stdout_is_terminal);
}

// Operand and layout are checked before either file is opened, so their errors leave nothing to
// close.
int run_compare_command(const CommandLine& line, std::FILE* out) {
    const char* file = single_file_operand(line, "no FILE to compare", usage_error);
    if (file == nullptr) return kExitError;
    CompareRecords records;
    if (!take_records(line, records)) return kExitError;
    ComparePair pair;
    pair.file = open_command_file(file, "compare", &pair.file_size);
    if (pair.file == -1) return kExitError;
    pair.other = open_command_file(line.compare, "compare", &pair.other_size);
    // The first file is already open here and must be closed before leaving.
    if (pair.other == -1) {
        dos_close(pair.file);
        return kExitError;
    }
    const int digits = compare_offset_digits(pair.file_size, pair.other_size);
    ReportLines lines(digits, records, out, line.quiet);
    const CompareResult r = compare_files(pair, 0, line.quiet, lines);
    dos_close(pair.file);
    dos_close(pair.other);
    if (r.end == CompareEnd::ReadError) {
        // Sends out the lines found so far before the message goes to stderr, which keeps them in
        // order when both reach the same place.
        std::fflush(out);
        read_error(r.in_other ? line.compare : file, r);
        return kExitError;
    }
    if (!line.quiet) {
        char sizes[2 * NAME_PATH_MAX + 64];
        const int n = size_difference_line(ShownArgument(file).text(), pair.file_size,
                                           ShownArgument(line.compare).text(), pair.other_size,
                                           sizes, sizeof sizes);
        if (!lines.failed) lines.take(sizes, static_cast<size_t>(n));
    }
    // fwrite may succeed with the bytes still in the stream's buffer, so a full disk can show up
    // as late as the fflush. Status 0 or 1 is given out after this check has passed.
    if (lines.failed || std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr, "secview: cannot write the compare's report\n");
        return kExitError;
    }
    // Sizes count as well as runs: files of 100 and 120 bytes without a differing run still give
    // 1. The test as a whole is the condition of the ?:, as || binds tighter.
    return r.runs > 0 || pair.file_size != pair.other_size ? kExitDiffer : kExitEqual;
}

int take_compare_option(const CommandLine& line) {
    if (line.compare == nullptr) return -1;
    if (open_compare_other(line.compare)) return -1;
    // The words come from dos_state, so nothing that could change it may run between the failed
    // open and the message.
    std::fprintf(stderr, "secview: cannot open %s: %s\n", ShownArgument(line.compare).text(),
                 dos_error_words(dos_state.dos_error, dos_state.last_errno));
    return kExitError;
}
