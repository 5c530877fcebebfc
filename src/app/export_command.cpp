#include "app/export_command.h"

#include <cstdio>
#include <cstring>

#include "app/command_file.h"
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
constexpr int kOutRoom = 1 << 20;  // written out whenever a line might not fit

void usage_error(const char* what) {
    std::fprintf(stderr,
                 "secview: %s\n"
                 "usage: secview --layout COPYBOOK [--layout-record NAME] [--records FORMAT]\n"
                 "               [--codepage NAME] [--layout-float ibm|ieee] [--keep-blanks]\n"
                 "               [--errors FILE] [-o FILE]\n"
                 "               --export csv|jsonl FILE\n",
                 what);
}

// Where lines go: a handle, and the name its messages give.
struct Sink {
    int16_t handle = -1;
    std::FILE* stream = nullptr;  // standard output, in place of a handle
    const char* name = "standard output";
    bool failed = false;
    char* buffer = nullptr;
    int used = 0;
};

bool flush(Sink& sink) {
    if (sink.stream != nullptr) {
        if (!sink.failed && std::fwrite(sink.buffer, 1, static_cast<size_t>(sink.used),
                                        sink.stream) != static_cast<size_t>(sink.used)) {
            std::fprintf(stderr, "secview: cannot write standard output\n");
            sink.failed = true;
        }
        sink.used = 0;
        return !sink.failed;
    }
    int done = 0;
    while (!sink.failed && done < sink.used) {
        const int32_t put =
            dos_write(sink.handle, sink.buffer + done, static_cast<uint32_t>(sink.used - done));
        if (put <= 0) {
            std::fprintf(stderr, "secview: cannot write %s: %s\n", ShownArgument(sink.name).text(),
                         dos_reader_gone(sink.handle)
                             ? "its reader has gone"
                             : dos_error_words(dos_state.dos_error, dos_state.last_errno));
            sink.failed = true;
        }
        done += put;
    }
    sink.used = 0;
    return !sink.failed;
}

// A file written beside its name and renamed onto it when whole.
struct BesideFile {
    Sink sink;
    char temp[4096] = {};
    char target[4096] = {};
};

bool create_beside(const char* name, BesideFile& file) {
    file.sink.name = name;
    file.sink.handle =
        dos_create_beside(name, file.temp, sizeof file.temp, file.target, sizeof file.target);
    if (file.sink.handle >= 0) return true;
    std::fprintf(stderr, "secview: cannot create %s: %s\n", ShownArgument(name).text(),
                 dos_error_words(dos_state.dos_error, dos_state.last_errno));
    return false;
}

// Syncs, closes and renames the file when all went well, else removes it.
bool finish_beside(BesideFile& file, bool keep) {
    if (file.sink.handle < 0) return true;
    bool good = keep && !file.sink.failed && dos_sync(file.sink.handle) == 0;
    good = dos_close(file.sink.handle) == 0 && good;
    file.sink.handle = -1;
    if (good && dos_rename(file.temp, file.target) == 0) return true;
    if (keep && !file.sink.failed)
        std::fprintf(stderr, "secview: cannot write %s: %s\n", ShownArgument(file.sink.name).text(),
                     dos_error_words(dos_state.dos_error, dos_state.last_errno));
    std::remove(file.temp);
    platform::keep_on_signal(file.temp);
    return false;
}

struct FaultList {
    Sink* sink = nullptr;  // --errors: one line a fault, or none
    int64_t record = 0;    // from 1
    int64_t offset = 0;    // the record's first byte in the file
    int64_t count = 0;
};

void report_fault(void* context, const ExportFault& fault) {
    auto& list = *static_cast<FaultList*>(context);
    ++list.count;
    Sink* sink = list.sink;
    if (sink == nullptr || sink->failed) return;
    if (kOutRoom - sink->used < 4096 + 3 * fault.length && !flush(*sink)) return;
    char* at = sink->buffer + sink->used;
    const int room = kOutRoom - sink->used;
    int n = std::snprintf(at, static_cast<size_t>(room), "%lld\t%lld\t%s\t",
                          static_cast<long long>(list.record),
                          static_cast<long long>(list.offset + fault.offset), fault.name);
    for (int i = 0; i < fault.length && n + 3 < room; ++i) {
        at[n++] = "0123456789ABCDEF"[fault.bytes[i] >> 4];
        at[n++] = "0123456789ABCDEF"[fault.bytes[i] & 0xF];
    }
    n += std::snprintf(at + n, static_cast<size_t>(room - n), "\t%s\n", fault.reason);
    sink->used += n < room ? n : room - 1;
}

int32_t read_at(void* context, int64_t offset, uint8_t* buffer, int32_t count) {
    return dos_read_at(*static_cast<int16_t*>(context), buffer, static_cast<uint32_t>(count),
                       offset);
}

struct Export {
    ExportPlan& plan;
    RecordWalk& walk;
    Sink& out;
    FaultList& faults;
};

// Every record through the plan into out; false after a message (a broken
// chain, a write that failed).
bool export_records(Export& e, const RecordFormat& format, int64_t size, int16_t handle,
                    const char* file) {
    int16_t h = handle;
    e.walk.begin(format, size, {read_at, &h});
    RecordSpan span;
    WalkStep step;
    while ((step = e.walk.next(span)) == WalkStep::Record) {
        const uint8_t* bytes = e.walk.bytes(span.offset, span.length);
        if (bytes == nullptr) {
            std::fprintf(stderr, "secview: cannot read %s at %lld\n", ShownArgument(file).text(),
                         static_cast<long long>(span.offset));
            return false;
        }
        e.faults.record = span.number + 1;
        e.faults.offset = span.offset;
        int n = -1;
        int line_faults = 0;
        for (int tries = 0; tries < 2 && n < 0; ++tries) {
            n = export_record(e.plan, bytes, span.length, e.out.buffer + e.out.used,
                              kOutRoom - e.out.used, {report_fault, &e.faults}, line_faults);
            if (n < 0) {
                e.faults.count -= line_faults;
                if (!flush(e.out)) return false;
            }
        }
        if (n < 0) {
            std::fprintf(stderr, "secview: record %lld of %s is too long a line\n",
                         static_cast<long long>(span.number + 1), ShownArgument(file).text());
            return false;
        }
        e.out.used += n;
        if (e.out.used > kOutRoom / 2 && !flush(e.out)) return false;
    }
    if (step == WalkStep::Broken) {
        std::fprintf(stderr, "secview: %s: the descriptor at %lld breaks the chain: %s\n",
                     ShownArgument(file).text(), static_cast<long long>(e.walk.fault_offset()),
                     chain_fault_words(e.walk.fault(), format));
        return false;
    }
    return flush(e.out);
}

}  // namespace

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
    FloatFormat floats = FloatFormat::IbmHex;
    if (line.layout_float != nullptr) {
        if (!std::strcmp(line.layout_float, "ieee")) {
            floats = FloatFormat::Ieee;
        } else if (std::strcmp(line.layout_float, "ibm") != 0) {
            usage_error("--layout-float takes ibm or ieee");
            return kExitError;
        }
    }
    const char* path = layout_path(line);
    if (path == nullptr) {
        usage_error("--export needs --layout COPYBOOK (or SECVIEW_LAYOUT)");
        return kExitError;
    }
    const char* file = single_file_operand(line, "--export needs FILE", usage_error);
    if (file == nullptr) return kExitError;
    // Too big for the stack; filled anew by every call.
    constinit static Layout layout;
    constinit static ExportPlan plan;
    constinit static RecordWalk walk;
    constinit static char out_buffer[kOutRoom];
    constinit static char error_buffer[kOutRoom];
    constinit static char32_t chars[256];
    const int record = load_layout(path, line.layout_record, layout);
    if (record < 0) return kExitError;
    // COMP-1 and COMP-2 as the file was written: IBM hexadecimal, or IEEE.
    for (int i = 0; i < layout.field_count; ++i) layout.fields[i].type.float_format = floats;
    RecordFormat records;
    bool chosen = false;
    CommandLine with_format = line;
    if (with_format.records == nullptr) with_format.records = "F";
    if (take_records_options(with_format, layout.records[record].length, records, chosen) >= 0)
        return kExitError;
    text_field_chars(CharMode::Ebcdic, chars);
    DecodeContext decode;
    decode.code_page = chars;
    decode.trim_blanks = !line.keep_blanks;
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
    if (good && line.errors != nullptr) good = create_beside(line.errors, errors);
    FaultList faults;
    if (good) {
        out->buffer = out_buffer;
        errors.sink.buffer = error_buffer;
        if (line.errors != nullptr) faults.sink = &errors.sink;
        if (format == ExportFormat::Csv) {
            out->used = export_heading(plan, out_buffer, kOutRoom);
            if (out->used < 0) {
                std::fprintf(stderr, "secview: the CSV heading is too long\n");
                out->used = 0;
                good = false;
            }
        }
        Export e{plan, walk, *out, faults};
        good = good && export_records(e, records, size, handle, file);
        good = (faults.sink == nullptr || flush(*faults.sink)) && good;
    }
    dos_close(handle);
    good = finish_beside(errors, good) && good;
    good = finish_beside(output, good) && good;
    if (line.output == nullptr && good && std::fflush(stdout) != 0) {
        std::fprintf(stderr, "secview: cannot write standard output\n");
        good = false;
    }
    if (!good) return kExitError;
    if (faults.count > 0) {
        std::fprintf(stderr, "secview: %lld field%s of %s did not fit %s picture\n",
                     static_cast<long long>(faults.count), faults.count == 1 ? "" : "s",
                     ShownArgument(file).text(), faults.count == 1 ? "its" : "their");
        return kExitFaults;
    }
    return kExitDone;
}
