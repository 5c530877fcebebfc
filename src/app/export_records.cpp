/*
 * Formats the records of a range into lines for one output sink and lists their faults in a
 * second. Whole fixed-length records go in chunks: make_chunk reads and formats each into a slot,
 * possibly on a worker thread, and take_chunk appends the slots to the sinks in file order.
 * Whatever a slot could not hold goes through export_one, as do the records walk_records finds,
 * which are a short last one or those of the other formats. The slots are static and shared, so
 * one export runs at a time. A sink that has failed stays failed, which ends the work.
 */
#include "app/export_records.h"

#include <cstring>

#include "app/shown_argument.h"
#include "dos/dos.h"
#include "platform/ordered_chunks.h"
#include "platform/progress_clock.h"
#include "platform/workers.h"

ExportSettings export_settings;

void reset_export_state() {
    export_settings = {};
}

namespace {

// A chunk's bytes: as many whole records as fit (at least one).
constexpr int32_t kChunkInBytes = 128 * 1024;
// Keeps kChunkInBytes / length at 1 or more for lengths up to kMaxRecordLength; a chunk of 0
// records would make the chunk count divide by zero.
static_assert(kChunkInBytes >= kMaxRecordLength);
// A chunk's lines and its list of faults: a chunk whose lines do not fit is
// cut there, and the writer formats the rest of it itself.
constexpr int kChunkOutBytes = 1 << 20;
constexpr int kChunkFaultBytes = 128 * 1024;
// Below this many chunks one thread exports.
constexpr int64_t kThreadedChunks = 8;
// The progress line: shown after this long, then this often.
constexpr uint64_t kFirstProgressMs = 500;
constexpr uint64_t kProgressEveryMs = 250;

// One fault's line of --errors: record, offset in the file, field, its bytes
// in hex, reason. Its length, or -1 when room is too small.
int fault_line(char* at, int room, int64_t record, int64_t offset, const ExportFault& fault) {
    const int reason = static_cast<int>(std::strlen(fault.reason));
    const int name = static_cast<int>(std::strlen(fault.name));
    // Each number takes at most 20 characters and a tab, hence 2 * 21; the 8 covers the other
    // separators, the line feed and the terminator snprintf writes. A name of 6, a field of 4
    // bytes and a reason of 10 ask for 42 + 6 + 8 + 10 + 8 = 74.
    if (room < 2 * 21 + name + 2 * fault.length + reason + 8) return -1;
    int n = std::snprintf(at, static_cast<size_t>(room), "%lld\t%lld\t%s\t",
                          static_cast<long long>(record),
                          static_cast<long long>(offset + fault.offset), fault.name);
    for (int i = 0; i < fault.length; ++i) {
        at[n++] = "0123456789ABCDEF"[fault.bytes[i] >> 4];
        at[n++] = "0123456789ABCDEF"[fault.bytes[i] & 0xF];
    }
    at[n++] = '\t';
    std::memcpy(at + n, fault.reason, static_cast<size_t>(reason));
    n += reason;
    at[n++] = '\n';
    return n;
}

// Called back by export_record for each fault while export_one formats a record. The count goes up
// even without a list or after its sink failed, so it does not depend on --errors.
void report_fault(void* context, const ExportFault& fault) {
    auto& list = *static_cast<FaultList*>(context);
    ++list.count;
    Sink* sink = list.sink;
    if (sink == nullptr || sink->failed) return;
    // The second try has the whole buffer, because the flush after the first emptied it.
    for (int tries = 0; tries < 2; ++tries) {
        const int n = fault_line(sink->buffer + sink->used, kExportOutRoom - sink->used,
                                 list.record, list.offset, fault);
        if (n >= 0) {
            sink->used += n;
            return;
        }
        if (!flush(*sink)) return;
    }
}

// Writes n bytes after what the sink holds.
bool put_bytes(Sink& sink, const char* bytes, int n) {
    // A run of bytes may be split across two buffers: with 576 bytes free, 1000 bytes go in as
    // 576, a flush, then 424. The flush waits until more bytes come, so the buffer may be left
    // exactly full.
    while (n > 0 && !sink.failed) {
        if (sink.used == kExportOutRoom && !flush(sink)) return false;
        const int room = kExportOutRoom - sink.used;
        const int take = n < room ? n : room;
        std::memcpy(sink.buffer + sink.used, bytes, static_cast<size_t>(take));
        sink.used += take;
        bytes += take;
        n -= take;
    }
    return !sink.failed;
}

// "secview: exporting FILE: 42%" on stderr, kept up to date, while stderr
// is a terminal and the export takes a while.
struct Progress {
    bool on = false;
    const char* file = nullptr;
    int64_t from = 0, to = 0;  // the bytes the range covers
    uint64_t next_ms = 0;
    bool shown = false;

    void begin(const char* name, int64_t first_byte, int64_t end_byte) {
        on = platform::stderr_is_terminal();
        file = name;
        from = first_byte;
        // At least one byte past the start, or at() would divide by zero for an empty file or a
        // range that begins at its end.
        to = end_byte > first_byte ? end_byte : first_byte + 1;
        next_ms = platform::monotonic_ms() + kFirstProgressMs;
    }
    void at(int64_t offset) {
        if (!on) return;
        const uint64_t now = platform::monotonic_ms();
        if (now < next_ms) return;
        next_ms = now + kProgressEveryMs;
        int64_t percent = (offset - from) * 100 / (to - from);
        // The last chunk can end exactly at the end of the file, which gives 100; the cap also
        // keeps the number two digits wide, so each line covers the one before.
        if (percent > 99) percent = 99;
        std::fprintf(stderr, "\rsecview: exporting %s: %2lld%%", ShownArgument(file).text(),
                     static_cast<long long>(percent));
        std::fflush(stderr);
        shown = true;
    }
    // Takes the line away again, so that messages after it stand alone.
    void end() {
        if (shown) std::fputs("\r\033[K", stderr);
        shown = false;
    }
};

// One record's line into out, its faults into the list.
bool export_one(ExportPlan& plan, const uint8_t* bytes, int length, int64_t number, int64_t offset,
                Sink& out, FaultList& faults, const char* file) {
    // Set before formatting, since report_fault takes the record and its offset from the list.
    // Numbers count from 0 here and from 1 in what is shown.
    faults.record = number + 1;
    faults.offset = offset;
    Sink* errors = faults.sink;
    // Marks to go back to if the line does not fit and the record is formatted again.
    const int errors_used = errors != nullptr ? errors->used : 0;
    const int errors_flushes = errors != nullptr ? errors->flushes : 0;
    const int64_t counted = faults.count;
    for (int tries = 0; tries < 2; ++tries) {
        int line_faults = 0;
        const int n =
            export_record(plan, bytes, length, out.buffer + out.used, kExportOutRoom - out.used,
                          {report_fault, &faults}, line_faults);
        if (n >= 0) {
            out.used += n;
            // Emptying the buffer past its half leaves the next record at least half of it, so a
            // second try is rarely needed.
            return out.used <= kExportOutRoom / 2 || flush(out);
        }
        // Once more into an empty buffer, without the faults told so far.
        faults.count = counted;
        // The lines can be taken back only while they are still in the buffer; after a flush the
        // old mark no longer describes what it holds.
        if (errors != nullptr && errors->flushes == errors_flushes) errors->used = errors_used;
        if (!flush(out)) return false;
    }
    std::fprintf(stderr, "secview: record %lld of %s is too long a line\n",
                 static_cast<long long>(number + 1), ShownArgument(file).text());
    return false;
}

// The walk's way to read the file: context points to the handle that export_records passed to
// begin().
int32_t read_at(void* context, int64_t offset, uint8_t* buffer, int32_t count) {
    return dos_read_at(*static_cast<const int16_t*>(context), buffer, static_cast<uint32_t>(count),
                       offset);
}

// The records of the range along the walk, from where it stands.
bool walk_records(const ExportJob& job, int64_t end, Progress& progress) {
    RecordSpan span;
    WalkStep step;
    while ((step = job.walk.next(span)) == WalkStep::Record) {
        if (span.number >= end) return true;
        // Records before the range still have to be stepped over, as the walk finds each one from
        // the one before.
        if (span.number < job.range.first) continue;
        const uint8_t* bytes = job.walk.bytes(span.offset, span.length);
        if (bytes == nullptr) {
            std::fprintf(stderr, "secview: cannot read %s at %lld\n",
                         ShownArgument(job.file).text(), static_cast<long long>(span.offset));
            return false;
        }
        if (!export_one(job.plan, bytes, span.length, span.number, span.offset, job.out, job.faults,
                        job.file))
            return false;
        // Looks at the clock only once in 4096 records.
        if ((span.number & 4095) == 0) progress.at(span.offset);
    }
    if (step == WalkStep::Broken) {
        std::fprintf(stderr, "secview: %s: the descriptor at %lld breaks the chain: %s\n",
                     ShownArgument(job.file).text(),
                     static_cast<long long>(job.walk.fault_offset()),
                     chain_fault_words(job.walk.fault(), job.format));
        return false;
    }
    return true;
}

// One chunk of fixed records in its slot: read, and formatted as far as
// its buffers hold.
struct Slot {
    int64_t first = 0;  // its first record, from 0
    int count = 0;      // its records
    // When this stays below count, the writer formats records done to count - 1 from the bytes in
    // in.
    int done = 0;       // records formatted into out
    int32_t got = 0;    // bytes read
    int out_len = 0;
    int fault_len = 0;
    int64_t faults = 0;
    bool fault_full = false;
    uint8_t in[kChunkInBytes + 16] = {};
    char out[kChunkOutBytes] = {};
    char fault_text[kChunkFaultBytes] = {};
    // A copy for each slot, so that threads formatting side by side do not share one plan.
    ExportPlan plan;
};
// About 1.25 MB of buffers each, hence static and not on a stack.
constinit Slot g_slots[platform::kMaxWorkers];

// The chunks of the range, as the threads share them.
struct Chunks {
    const ExportJob* job = nullptr;
    int64_t first = 0;  // the range's first record
    int64_t records = 0;
    int per_chunk = 1;
    bool list_faults = false;
    int out_room = kChunkOutBytes;
    int fault_room = kChunkFaultBytes;
    Progress* progress = nullptr;
    // Set by take_chunk alone, and read once the run is over.
    bool failed = false;
};

// What slot_fault needs to know about the record being formatted, as FaultList tells report_fault.
struct SlotFaults {
    Slot* slot;
    bool list;
    int room;
    int64_t record;
    int64_t offset;
};

// Writes into the slot and never into a sink, which belongs to the writer. A line that does not
// fit sets fault_full, and make_chunk then leaves the whole record to the writer.
void slot_fault(void* context, const ExportFault& fault) {
    auto& f = *static_cast<SlotFaults*>(context);
    Slot& s = *f.slot;
    ++s.faults;
    if (!f.list || s.fault_full) return;
    const int n =
        fault_line(s.fault_text + s.fault_len, f.room - s.fault_len, f.record, f.offset, fault);
    if (n < 0)
        s.fault_full = true;
    else
        s.fault_len += n;
}

// May run beside other calls, so it changes nothing but its own slot. With 80-byte records a chunk
// takes 131072 / 80 = 1638, so in a range from record 100 chunk 2 starts at 100 + 2 * 1638 = 3376.
void make_chunk(void* context, int64_t k, int slot) {
    const Chunks& c = *static_cast<const Chunks*>(context);
    const ExportJob& job = *c.job;
    Slot& s = g_slots[slot];
    const int length = job.format.length;
    s.first = c.first + k * c.per_chunk;
    const int64_t left = c.first + c.records - s.first;
    s.count = static_cast<int>(left < c.per_chunk ? left : c.per_chunk);
    s.done = s.out_len = s.fault_len = 0;
    s.faults = 0;
    s.fault_full = false;
    const int64_t at = job.format.start + s.first * length;
    const int32_t want = s.count * length;
    s.got = 0;
    // A read may bring less than asked, so it goes on until the chunk is full or a read gives
    // nothing.
    while (s.got < want) {
        const int32_t n =
            dos_read_at(job.handle, s.in + s.got, static_cast<uint32_t>(want - s.got), at + s.got);
        if (n <= 0) break;
        s.got += n;
    }
    // No message here: take_chunk sees the shortfall and reports it after the chunks before it are
    // written.
    if (s.got < want) return;
    for (; s.done < s.count; ++s.done) {
        const int fault_mark = s.fault_len;
        const int64_t fault_count = s.faults;
        SlotFaults faults{&s, c.list_faults, c.fault_room, s.first + s.done + 1,
                          at + s.done * length};
        int line_faults = 0;
        const int n = export_record(s.plan, s.in + s.done * length, length, s.out + s.out_len,
                                    c.out_room - s.out_len, {slot_fault, &faults}, line_faults);
        // Back to the state before this record, or its faults would be listed and counted twice
        // once export_one repeats it. out_len has not moved yet.
        if (n < 0 || s.fault_full) {
            // The writer formats this record and the rest.
            s.fault_len = fault_mark;
            s.faults = fault_count;
            return;
        }
        s.out_len += n;
    }
}

bool take_chunk(void* context, int64_t, int slot, bool) {
    auto& c = *static_cast<Chunks*>(context);
    const ExportJob& job = *c.job;
    Slot& s = g_slots[slot];
    const int length = job.format.length;
    const int64_t at = job.format.start + s.first * length;
    if (s.got < s.count * length) {
        std::fprintf(stderr, "secview: cannot read %s at %lld\n", ShownArgument(job.file).text(),
                     static_cast<long long>(at + s.got));
        c.failed = true;
        return false;
    }
    if (!put_bytes(job.out, s.out, s.out_len) ||
        (job.faults.sink != nullptr && !put_bytes(*job.faults.sink, s.fault_text, s.fault_len))) {
        c.failed = true;
        return false;
    }
    job.faults.count += s.faults;
    // With 40 of 100 records done, these are 40 to 99, formatted straight into the sinks behind
    // the slot's text, so the order holds.
    for (int i = s.done; i < s.count; ++i) {
        if (!export_one(s.plan, s.in + i * length, length, s.first + i, at + i * length, job.out,
                        job.faults, job.file)) {
            c.failed = true;
            return false;
        }
    }
    if (job.out.used > kExportOutRoom / 2 && !flush(job.out)) {
        c.failed = true;
        return false;
    }
    c.progress->at(at + s.count * length);
    return true;
}

int export_threads(int64_t chunks) {
    const int forced = export_settings.threads;
    // Never more than kMaxWorkers, the number of slots.
    if (forced > 0) return forced < platform::kMaxWorkers ? forced : platform::kMaxWorkers;
    const int hardware = platform::hardware_threads();
    if (hardware < 2 || chunks < kThreadedChunks) return 1;
    // The writer mostly waits for the formatting threads: one thread more
    // than the processors keeps every processor formatting.
    return hardware + 1 < platform::kMaxWorkers ? hardware + 1 : platform::kMaxWorkers;
}

// The whole fixed records of the range in chunks; the walk then stands
// after them, for what follows (a short last record, the end), unless the
// range ended among them (finished).
bool export_fixed_chunks(const ExportJob& job, int64_t end, Progress& progress, bool& finished) {
    const int length = job.format.length;
    // The division drops a short last record: 1000 bytes from offset 0 at 80 each are 12 whole
    // records, and the 40 bytes left are for walk_records.
    const int64_t whole = job.size > job.format.start ? (job.size - job.format.start) / length : 0;
    const int64_t stop = end < whole ? end : whole;
    // Without a count end is INT64_MAX, so this stays false and the walk still looks at what
    // follows the whole records.
    finished = end <= whole;
    Chunks c;
    c.job = &job;
    c.first = job.range.first;
    c.records = stop > c.first ? stop - c.first : 0;
    c.per_chunk =
        export_settings.chunk_records > 0 ? export_settings.chunk_records : kChunkInBytes / length;
    // Multiplied in 64 bits, so a large forced count cannot overflow before it is cut to what the
    // input buffer holds.
    if (c.per_chunk * int64_t{length} > kChunkInBytes) c.per_chunk = kChunkInBytes / length;
    c.list_faults = job.faults.sink != nullptr;
    const int room = export_settings.chunk_room;
    if (room > 0 && room < kChunkOutBytes) c.out_room = room;
    if (room > 0 && room < kChunkFaultBytes) c.fault_room = room;
    c.progress = &progress;
    if (c.records > 0) {
        platform::OrderedRun run;
        // Rounded up: 3300 records at 1638 a chunk make 3 chunks, the last with 24.
        run.chunks = (c.records + c.per_chunk - 1) / c.per_chunk;
        run.threads = export_threads(run.chunks);
        for (int t = 0; t < run.threads; ++t) g_slots[t].plan = job.plan;
        run.make = make_chunk;
        run.take = take_chunk;
        run.context = &c;
        platform::run_ordered(run);
        if (c.failed) return false;
    }
    // A range that starts past the whole records exports nothing here, and the walk is set to its
    // first record.
    const int64_t next = c.records > 0 ? stop : c.first;
    job.walk.skip_fixed_to(job.format.start + next * length);
    return true;
}

}  // namespace

// Counts every call, which is how export_one learns that the buffer was emptied meanwhile. The
// buffer is emptied even on failure, and failed keeps the message from coming twice.
bool flush(Sink& sink) {
    ++sink.flushes;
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
    // dos_write may take only part of the bytes, so the rest is offered again until none is left
    // or a write fails.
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

bool export_records(const ExportJob& job) {
    const int16_t handle = job.handle;
    // The walk gets the address of a local variable, so it can read only while this call runs.
    job.walk.begin(job.format, job.size, {read_at, const_cast<int16_t*>(&handle)});
    // One past the last record: first 10 and count 5 give 15.
    const int64_t end = job.range.count < 0 ? INT64_MAX : job.range.first + job.range.count;
    Progress progress;
    // The length test guards the divisions by it in export_fixed_chunks.
    const bool fixed = job.format.kind == RecordKind::Fixed && job.format.length > 0;
    progress.begin(job.file, fixed ? job.format.start + job.range.first * job.format.length : 0,
                   job.size);
    bool good = true;
    bool finished = false;
    if (fixed) good = export_fixed_chunks(job, end, progress, finished);
    good = good && (finished || walk_records(job, end, progress));
    progress.end();
    // Flushes the lines only; the sink of the faults may still hold some when this returns.
    return good && flush(job.out);
}
